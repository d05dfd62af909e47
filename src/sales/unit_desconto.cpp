/*
 * Asks for a discount or surcharge as a percentage or an amount and returns it as money. The
 * dialog's Hint carries the base in and the result out: Pedir_Ajuste sets it, done replaces it
 * through Calcular_Ajuste, and Pedir_Ajuste reads it back. The event filter keeps a single field
 * in force by zeroing the one the operator leaves, and makes Enter confirm or move on. Since done
 * overwrites Hint and removes the filters, a dialog object serves one run.
 */
#include "sales/unit_desconto.h"

#include "sales/pagamento.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <memory>

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// A percentage above zero wins and the amount is ignored: base "200,00" with "10" and "5,00" gives
// 200 × 10 / 100 = 20,00. With a zero, negative or unreadable percentage the amount counts, and an
// unreadable amount gives "0".
QString Calcular_Ajuste(const QString &base, const QString &porcento, const QString &real) {
    const Currency p = Valor_Texto(porcento).value_or(Currency());
    if (p > Currency()) {
        const Currency b = Valor_Texto(base).value_or(Currency());
        // Rounded to cents by the text, as the screens show it.
        return Texto_Valor(b * p / 100);
    }
    const auto r = Valor_Texto(real);
    return r ? Texto_Valor(*r) : QStringLiteral("0");
}

TDialogoAjuste::TDialogoAjuste(const QString &palavra, QWidget *pai) : QDialog(pai) {
    setWindowTitle(palavra);
    // Its own colours: the closing screens it opens over colour every dialog and label beneath
    // them, and their dark text on this dark blue could not be read.
    setStyleSheet(QStringLiteral("TDialogoAjuste { background: #0b2a5b; } QLabel { color: white; font-weight: bold; }"));
    auto *g = new QGridLayout(this);
    painel_ = new QLabel(palavra, this);
    painel_->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    // A label takes no focus by default; teclado needs this one as a place to park it.
    painel_->setFocusPolicy(Qt::StrongFocus);
    painel_->setAlignment(Qt::AlignCenter);
    g->addWidget(painel_, 0, 0, 1, 3);
    g->addWidget(new QLabel(palavra + QStringLiteral(" %"), this), 1, 0);
    edit_desconto_porcento = new QLineEdit(QStringLiteral("0"), this);
    g->addWidget(edit_desconto_porcento, 1, 1);
    bt_porcento = new QPushButton(QStringLiteral("..."), this);
    g->addWidget(bt_porcento, 1, 2);
    g->addWidget(new QLabel(palavra + QStringLiteral(" R$"), this), 2, 0);
    edit_desconto_real = new QLineEdit(QStringLiteral("0,00"), this);
    g->addWidget(edit_desconto_real, 2, 1);
    bt_real = new QPushButton(QStringLiteral("..."), this);
    g->addWidget(bt_real, 2, 2);
    bt_limpar = new QPushButton(QStringLiteral("Confirmar"), this);
    SpeedButton13 = new QPushButton(QStringLiteral("Voltar"), this);
    g->addWidget(bt_limpar, 3, 1);
    g->addWidget(SpeedButton13, 3, 2);
    for (QPushButton *b : {bt_porcento, bt_real, bt_limpar, SpeedButton13}) {
        b->setAutoDefault(false);
        // Pressing a button must not take the focus from the field being typed in, as losing it
        // would zero that field before the value is confirmed.
        b->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit *e : {edit_desconto_porcento, edit_desconto_real}) e->installEventFilter(this);
    connect(bt_limpar, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton13, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_porcento, &QPushButton::clicked, this, [this] { teclado(edit_desconto_porcento, QStringLiteral("0")); });
    connect(bt_real, &QPushButton::clicked, this, [this] { teclado(edit_desconto_real, QStringLiteral("0,00")); });
    edit_desconto_porcento->setFocus();
}

void TDialogoAjuste::teclado(QLineEdit *campo, const QString &vazio) {
    // The focus waits on the title while the keypad is open and returns to the field once its new
    // text is set.
    painel_->setFocus();
    Tform_teclado_alfa t(this);
    t.Hint = QStringLiteral("NUMERICO");
    t.pn_teclado_abc->hide();
    t.pn_fechar->hide();
    t.exec();
    // The keypad leaves its text in the shared Canais(). Anything that is no number is replaced
    // there too, so the field and the shared text agree.
    if (!E_Numero(Canais().Texto_Teclado)) Canais().Texto_Teclado = vazio;
    campo->setText(Canais().Texto_Teclado);
    campo->setFocus();
}

bool TDialogoAjuste::eventFilter(QObject *alvo, QEvent *e) {
    auto *campo = qobject_cast<QLineEdit *>(alvo);
    if (!campo) return QDialog::eventFilter(alvo, e);
    const bool porcento = campo == edit_desconto_porcento;
    switch (e->type()) {
    case QEvent::FocusIn:
        // The selection is put off to the next turn of the event loop, because the mouse press
        // that gives the focus would otherwise undo it.
        if (!Caixa_Devolvida(campo)) QTimer::singleShot(0, campo, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        // Only the field the operator stays in carries a value.
        if (!isVisible() || !Saida_Pelo_Operador(*e)) break;
        // With 10 typed as the percentage, moving to the amount sets the percentage back to 0, so
        // Calcular_Ajuste goes on to use the amount.
        campo->setText(porcento ? QStringLiteral("0") : QStringLiteral("0,00"));
        break;
    }
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) break;
        // An unreadable value is refused on the spot, and returning true keeps the Enter from
        // reaching the dialog.
        if (Recusar_Valor_Invalido({{campo, painel_->text() + (porcento ? QStringLiteral(" %") : QStringLiteral(" R$"))}},
                                   [](const QString &t) { return Valor_Texto(t).has_value(); }))
            return true;
        if (porcento) {
            // Enter on a non-zero percentage confirms at once; on zero it moves to the amount,
            // where Enter confirms.
            const auto v = Valor_Texto(campo->text());
            if (v && *v != Currency())
                accept();
            else
                edit_desconto_real->setFocus();
        } else {
            accept();
        }
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(alvo, e);
}

void TDialogoAjuste::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // Both fields are zeroed before the reject because done computes Hint from them whatever
        // the result is; Esc therefore yields zero.
        edit_desconto_porcento->setText(QStringLiteral("0"));
        edit_desconto_real->setText(QStringLiteral("0"));
        reject();
        return;
    }
    if (e->key() == Qt::Key_F4) return;
    QDialog::keyPressEvent(e);
}

// Accept and reject both pass through here, so the result is computed in this one place, before
// the dialog closes.
void TDialogoAjuste::done(int resultado) {
    // A confirmed discount or surcharge that is no number is refused by name, the dialog stays.
    if (resultado == QDialog::Accepted &&
        Recusar_Valor_Invalido({{edit_desconto_porcento, painel_->text() + QStringLiteral(" %")},
                                {edit_desconto_real, painel_->text() + QStringLiteral(" R$")}}))
        return;
    for (QLineEdit *c : {edit_desconto_porcento, edit_desconto_real})
        if (!E_Numero(c->text())) c->setText(QStringLiteral("0"));
    // Hint still holds the base when it is passed in and holds the adjustment afterwards; running
    // this twice would take the first result as the base.
    Hint = Calcular_Ajuste(Hint, edit_desconto_porcento->text(), edit_desconto_real->text());
    // The focus leaving a field as the dialog hides must not clear it first.
    for (QLineEdit *c : {edit_desconto_porcento, edit_desconto_real}) c->removeEventFilter(this);
    QDialog::done(resultado);
}

Currency Pedir_Ajuste(QWidget *pai, bool desconto, const QString &base, const std::function<bool(QDialog &)> &exibir) {
    std::unique_ptr<TDialogoAjuste> d;
    if (desconto)
        d = std::make_unique<Tform_desconto>(pai);
    else
        d = std::make_unique<Tform_acrescimo>(pai);
    d->Hint = base;
    // The dialog has to run to its end inside exibir, as Hint holds the base until done replaces
    // it. The returned bool is not used.
    exibir(*d);
    return Valor_Texto(d->Hint).value_or(Currency());
}
