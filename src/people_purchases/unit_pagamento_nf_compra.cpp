/*
 * Collects the instalments of a purchase invoice, one Enter-driven entry at a time, and closes as
 * accepted once their sum covers the invoice total. Definir_Total has to run before the user
 * enters anything, because the total is kept only as text in the tooltip of lb_total and parsed
 * back for each comparison; the launched sum lives the same way in the tooltip of p_lancado.
 * Instalments go into the shared Nota_Compra() list as they are added, while the observation is
 * stored only by bt_finalizarClick. Each showing rebuilds the window from that shared state.
 */
#include "people_purchases/unit_pagamento_nf_compra.h"

#include "people_purchases/nota_compra.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_valor_invalido.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString moedaTexto(Currency c) { return c.formatQ(2); }

// A money box left: "##,##0.00" of a number, "0,00" when empty; a mistyped amount stays as typed
// for the instalment's Enter to refuse.
void formatarValor(QLineEdit *e) {
    const QString t = e->text().trimmed();
    // An empty box becomes zero rather than staying blank, so Adicionar_Parcela answers it with
    // "Informe o valor." like any other zero.
    if (t.isEmpty()) e->setText(QStringLiteral("0,00"));
    else if (E_Numero(t)) e->setText(moedaTexto(Texto_Para_Moeda(t).value_or(Currency())));
}

QLabel *painel(const QString &nome, const QString &texto, QWidget *pai) {
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(36);
    l->setStyleSheet(QStringLiteral("QLabel { background: rgb(52, 73, 94); color: white; font-weight: bold; font-size: 14pt; }"));
    return l;
}

} // namespace

// Builds the window and sets the keyboard path: the event filter installed at the end on the four
// input fields carries Enter from payment word to amount to due date. The buttons take no focus,
// so the cursor stays in the fields while they are clicked.
Tform_pagamento_nf_compra::Tform_pagamento_nf_compra(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_pagamento_nf_compra"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Forma de pagamento"));
    setFixedSize(560, 520);
    setStyleSheet(QStringLiteral("Tform_pagamento_nf_compra { background: white; border: 2px solid rgb(52, 73, 94); }"));
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("FORMA DE PAGAMENTO DA NOTA"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold;"));
    v->addWidget(titulo);
    lb_total = painel(QStringLiteral("lb_total"), QStringLiteral("TOTAL DA NOTA R$ 0,00"), this);
    v->addWidget(lb_total);

    auto *g = new QGridLayout;
    combo_fpagto = new QComboBox(this);
    combo_fpagto->setObjectName(QStringLiteral("combo_fpagto"));
    combo_fpagto->addItems({QStringLiteral("AVISTA"), QStringLiteral("TRANSFERÊNCIA"), QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("OUTROS")});
    combo_fpagto->setCurrentIndex(0);
    edit_valor = new QLineEdit(QStringLiteral("0,00"), this);
    edit_valor->setObjectName(QStringLiteral("edit_valor"));
    edit_valor->setAlignment(Qt::AlignRight);
    Filtrar_Teclas(edit_valor);
    mask_vecimento = new QLineEdit(this);
    mask_vecimento->setObjectName(QStringLiteral("mask_vecimento"));
    // With this mask an untouched box still returns its separators ("//") from text(), so a
    // missing date is recognised through Data_Valida and not by testing for an empty string.
    mask_vecimento->setInputMask(QStringLiteral("99/99/9999;_"));
    g->addWidget(new QLabel(QStringLiteral("Forma de pagamento"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Valor R$"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Vencimento"), this), 0, 2);
    g->addWidget(combo_fpagto, 1, 0);
    g->addWidget(edit_valor, 1, 1);
    g->addWidget(mask_vecimento, 1, 2);
    v->addLayout(g);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Linha_Parcela lines up its columns with padding spaces, which only works in a fixed-width
    // font.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(Memo1, 2);
    p_lancado = painel(QStringLiteral("p_lancado"), QStringLiteral("TOTAL LANÇADO R$ 0,00"), this);
    // This tooltip is working data, not just a hint: Adicionar_Parcela and bt_finalizarClick read
    // the launched sum from it, since the caption has words around the number.
    p_lancado->setToolTip(QStringLiteral("0,00"));
    v->addWidget(p_lancado);
    memo_obs = new QPlainTextEdit(QStringLiteral("Observação da nota:"), this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    memo_obs->setMaximumHeight(80);
    v->addWidget(memo_obs);

    auto *h = new QHBoxLayout;
    bt_reiniciar = new QPushButton(QStringLiteral("Reiniciar pagamento"), this);
    bt_finalizar = new QPushButton(QStringLiteral("Finalizar"), this);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    for (QPushButton *b : {bt_reiniciar, bt_finalizar, bt_cancelar}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then press one of them while the user is moving between fields.
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_reiniciar, &QPushButton::clicked, this, &Tform_pagamento_nf_compra::bt_reiniciarClick);
    connect(bt_finalizar, &QPushButton::clicked, this, &Tform_pagamento_nf_compra::bt_finalizarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    for (QWidget *w : {static_cast<QWidget *>(combo_fpagto), static_cast<QWidget *>(edit_valor), static_cast<QWidget *>(mask_vecimento),
                       static_cast<QWidget *>(memo_obs)})
        w->installEventFilter(this);
}

// The tooltip keeps the bare amount for later parsing, so the text must be in a form
// Texto_Para_Moeda reads; one it cannot read counts as zero.
void Tform_pagamento_nf_compra::Definir_Total(const QString &total) {
    lb_total->setText(QStringLiteral("TOTAL DA NOTA R$ ") + total);
    lb_total->setToolTip(total);
}

// The longest payment word offered, "BOLETO BANCÁRIO", has 15 characters, so a width of 17 leaves
// two spaces before "R$ ". A longer word added to combo_fpagto needs this width checked again.
QString Tform_pagamento_nf_compra::Linha_Parcela(const QString &fpagto, const QString &valor, const QString &vencimento) {
    QString l = Alinhar_Esquerda(fpagto, 17) + Alinhar_Esquerda(QStringLiteral("R$ ") + valor, 14);
    if (!vencimento.isEmpty()) l += Alinhar_Esquerda(vencimento, 10);
    return l;
}

void Tform_pagamento_nf_compra::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (QScreen *s = screen()) move(s->geometry().center() - rect().center());
    // The same window can be shown more than once, and without this clearing the lines from the
    // list would be appended below those of the previous showing.
    Memo1->clear();
    memo_obs->setPlainText(Nota_Compra().Obs_Nota_Compra);
    for (const TParcelaCompra &p : Nota_Compra().ClientDataSet_nf_compra)
        Memo1->appendPlainText(Linha_Parcela(p.fpagto, moedaTexto(p.valor),
                                             p.vencimento && p.vencimento->isValid() ? p.vencimento->toString(QStringLiteral("dd/MM/yyyy"))
                                                                                     : QString()));
    // Must follow every load or change of the list, because the tooltip read by the total checks
    // is refreshed only here.
    Calcular_Lancado();
    combo_fpagto->setFocus();
}

// Adds up the whole list from zero instead of keeping a running sum, so the result is right after
// an addition, a restart or a reopening alike.
void Tform_pagamento_nf_compra::Calcular_Lancado() {
    Currency soma;
    for (const TParcelaCompra &p : Nota_Compra().ClientDataSet_nf_compra) soma += p.valor;
    p_lancado->setText(QStringLiteral("TOTAL LANÇADO R$ ") + moedaTexto(soma));
    p_lancado->setToolTip(moedaTexto(soma));
}

// Turns the three boxes into one instalment, run by Enter on the due date. A refused, zero or
// negative amount ends it before the list is touched.
void Tform_pagamento_nf_compra::Adicionar_Parcela() {
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor R$")}})) return;
    if (edit_valor->text().trimmed().isEmpty()) edit_valor->setText(QStringLiteral("0,00"));
    const Currency valor = Texto_Para_Moeda(edit_valor->text()).value_or(Currency());
    if (!(valor > Currency())) {
        dialogos().informacao(QStringLiteral("Informe o valor."));
        edit_valor->setFocus();
        return;
    }
    TParcelaCompra p;
    p.fpagto = combo_fpagto->currentText().trimmed();
    p.valor = valor;
    // The due date is optional: when Data_Valida rejects the box, p.vencimento stays unset, the
    // printed line has no date column, and the instalment is still added.
    QString data;
    if (Data_Valida(mask_vecimento->text())) {
        p.vencimento = Texto_Para_Data(mask_vecimento->text());
        data = p.vencimento->toString(QStringLiteral("dd/MM/yyyy"));
    }
    Nota_Compra().ClientDataSet_nf_compra.push_back(p);
    Memo1->appendPlainText(Linha_Parcela(p.fpagto, moedaTexto(valor), data));
    combo_fpagto->setFocus();
    // Has to come after the push_back and before the comparison below, which takes the launched
    // sum from the tooltip written here.
    Calcular_Lancado();
    const Currency total = Texto_Para_Moeda(lb_total->toolTip()).value_or(Currency());
    const Currency lancado = Texto_Para_Moeda(p_lancado->toolTip()).value_or(Currency());
    // With a total of 1.000,00, a first instalment of 600,00 leaves 1.000,00 > 600,00 and nothing
    // is asked; a second of 400,00 makes both equal and the question appears. Launching more than
    // the total asks as well. Answering no keeps the window open, for instance to write the
    // observation.
    if (!(total > lancado) && dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja finalizar pagamento?"))) bt_finalizarClick();
}

// Accepts when the launched sum is equal to or above the total, so an invoice of zero passes with
// no instalments. The observation is stored before the check and is therefore kept even when the
// payment is still incomplete.
void Tform_pagamento_nf_compra::bt_finalizarClick() {
    Calcular_Lancado();
    Nota_Compra().Obs_Nota_Compra = memo_obs->toPlainText();
    const Currency total = Texto_Para_Moeda(lb_total->toolTip()).value_or(Currency());
    const Currency lancado = Texto_Para_Moeda(p_lancado->toolTip()).value_or(Currency());
    if (total > lancado) {
        dialogos().informacao(QStringLiteral("Pagamento incompleto"));
        combo_fpagto->setFocus();
        return;
    }
    accept();
}

// Empties the shared list itself, not only its display, and recalculates so the tooltip returns to
// zero. The observation is left as typed.
void Tform_pagamento_nf_compra::bt_reiniciarClick() {
    Nota_Compra().ClientDataSet_nf_compra.clear();
    Memo1->clear();
    mask_vecimento->clear();
    edit_valor->setText(QStringLiteral("0,00"));
    Calcular_Lancado();
    combo_fpagto->setFocus();
}

// Receives the keys the fields did not consume. Ctrl+Enter is tested before plain Enter, which is
// swallowed so that QDialog never sees it.
void Tform_pagamento_nf_compra::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        combo_fpagto->setFocus();
        return;
    }
    // Enter never presses a button of this window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// Returning true stops the key from reaching the field, so each Enter handled here has one effect.
// Plain Enter in memo_obs is not caught and starts a new line there.
bool Tform_pagamento_nf_compra::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Goes before the per-field tests because `enter` is also true with Ctrl held; placed
        // later, Ctrl+Enter on the due date would add an instalment instead of returning to the
        // payment word.
        if (enter && (k->modifiers() & Qt::ControlModifier)) {
            combo_fpagto->setFocus();
            return true;
        }
        if (enter && objeto == combo_fpagto) {
            edit_valor->setFocus();
            edit_valor->selectAll();
            return true;
        }
        if (enter && objeto == edit_valor) {
            formatarValor(edit_valor);
            mask_vecimento->setFocus();
            return true;
        }
        if (enter && objeto == mask_vecimento) {
            Adicionar_Parcela();
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == edit_valor) {
        // Covers leaving by Tab or mouse, which the Enter branch does not see. The event still
        // goes on to the base class, so the box handles its loss of focus normally.
        formatarValor(edit_valor);
    } else if (evento->type() == QEvent::FocusIn && objeto == memo_obs) {
        memo_obs->selectAll();
    }
    return QDialog::eventFilter(objeto, evento);
}
