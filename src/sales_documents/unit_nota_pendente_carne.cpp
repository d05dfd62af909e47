/*
 * Collects the term of a pending payment and writes it as one note for the customer. The caller
 * fills Hint, the amount and, where needed, the order key before showing the dialog; the customer
 * comes from the shared Delivery() state. The term drives the read-only due date, which is worked
 * out again on Enter, on leaving the field and on confirming. A successful write is kept in
 * resultado_, which closes the dialog and blocks a second write.
 */
#include "sales_documents/unit_nota_pendente_carne.h"

#include "people_purchases/procurar_clientes.h"
#include "sales_documents/pedido_venda.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
} // namespace

Tform_nota_pendente_carne::Tform_nota_pendente_carne(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_nota_pendente_carne"));
    setWindowTitle(QStringLiteral("Nota Pendente"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector names this class, so the background and border do not spread to the child
    // widgets as an unqualified rule would.
    setStyleSheet(QStringLiteral("Tform_nota_pendente_carne { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }"));
    resize(460, 260);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Cliente nota pendente:"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(titulo);
    lb_cliente = new QLabel(this);
    lb_cliente->setObjectName(QStringLiteral("lb_cliente"));
    lb_cliente->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(192, 57, 43);"));
    v->addWidget(lb_cliente);
    auto *g = new QGridLayout;
    edit_prazo = new QLineEdit(QStringLiteral("30"), this);
    edit_prazo->setObjectName(QStringLiteral("edit_prazo"));
    edit_vencimento = new QLineEdit(this);
    edit_vencimento->setObjectName(QStringLiteral("edit_vencimento"));
    // Read-only and outside the focus order: the date follows from the term and the amount belongs
    // to the caller, so the term is the one field the operator types in.
    edit_vencimento->setReadOnly(true);
    edit_vencimento->setFocusPolicy(Qt::NoFocus);
    edit_valor = new QLineEdit(this);
    edit_valor->setObjectName(QStringLiteral("edit_valor"));
    edit_valor->setReadOnly(true);
    edit_valor->setFocusPolicy(Qt::NoFocus);
    edit_valor->setAlignment(Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Prazo:"), this), 0, 0);
    g->addWidget(edit_prazo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("dias"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Vencimento:"), this), 1, 0);
    g->addWidget(edit_vencimento, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor R$"), this), 2, 0);
    g->addWidget(edit_valor, 2, 1);
    v->addLayout(g);
    auto *h = new QHBoxLayout;
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F6)"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar (ESC)"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton *b : {bt_confirmar, bt_cancelar}) {
        // Without this QDialog could treat a button as the default and press it on Enter, which
        // here should just recalculate the due date.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(36);
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(52, 73, 94); color: white; }"));
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_confirmarClick(); }); });
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    edit_prazo->installEventFilter(this);
}

void Tform_nota_pendente_carne::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Placement and initial values apply to the first show only; showing the dialog again keeps
    // its position and what was typed.
    if (mostrada_) return;
    mostrada_ = true;
    if (QWidget *tela = parentWidget() ? parentWidget()->window() : nullptr) move(tela->geometry().center() - rect().center());
    // A valid due date already set by the caller is kept here; otherwise it starts at today plus
    // 30 days, matching the initial term.
    if (!Data_Valida(edit_vencimento->text())) edit_vencimento->setText(QDate::currentDate().addDays(30).toString(kFormato));
    edit_prazo->setFocus();
    edit_prazo->selectAll();
}

void Tform_nota_pendente_carne::edit_prazoExit() {
    // A term such as "abc" or an empty one is replaced by 30 in the field itself, so the operator
    // sees the value the due date is based on.
    if (!E_Numero(edit_prazo->text().trimmed())) edit_prazo->setText(QStringLiteral("30"));
    edit_vencimento->setText(Vencimento_Nota_Pendente(edit_prazo->text(), QDate::currentDate()).toString(kFormato));
}

void Tform_nota_pendente_carne::bt_confirmarClick() {
    // Once a note has been written, another click or F6 does nothing, so one dialog cannot write
    // two notes.
    if (resultado_) return;
    // The buttons take no focus, so a click or F6 can arrive while the term is still being edited.
    // Recalculating here keeps the stored due date in step with the typed term.
    edit_prazoExit();
    if (!Hint_Nota_Pendente_Valido(Hint)) {
        dialogos().aviso(QStringLiteral("Nota pendente sem área de venda: nada foi gravado."));
        return;
    }
    TNotaPendente n;
    n.hint = Hint;
    n.cliente = Delivery().Cliente_Nome_Selecionado.trimmed();
    n.codigo_cliente = Delivery().Cliente_Codigo_Selecionado.trimmed();
    n.valor = Valor_Pedido(edit_valor->text());
    n.emissao = QDate::currentDate();
    n.vencimento = Texto_Para_Data(edit_vencimento->text()).value_or(QDate::currentDate().addDays(30));
    Preencher_Area_Nota_Pendente(n);
    // Must follow Preencher_Area_Nota_Pendente: a key handed over by the caller takes precedence
    // over whatever that call put in the note, and 0 leaves it alone.
    if (Cd_Pedido_Comanda != 0) n.cd_pedido_comanda = Cd_Pedido_Comanda;
    resultado_ = Gravar_Nota_Pendente(n);
    // An empty result leaves the dialog open with its data, and the guard at the top still lets
    // the operator confirm again.
    if (resultado_) accept();
}

void Tform_nota_pendente_carne::keyPressEvent(QKeyEvent *k) {
    if (k->key() == Qt::Key_F6) {
        // Going through click() keeps F6 on the same guarded path as the mouse.
        if (bt_confirmar->isEnabled()) bt_confirmar->click();
        return;
    }
    if (k->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(k);
}

bool Tform_nota_pendente_carne::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == edit_prazo && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Both keys are handed to the dialog's own handler and then consumed, so they are not
        // processed a second time on their way up from the field.
        if (k->key() == Qt::Key_F6 || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        // Enter refreshes the due date and selects the term for retyping; consuming it keeps it
        // from reaching the dialog, so it never confirms.
        if (enter(k)) {
            edit_prazoExit();
            edit_prazo->selectAll();
            return true;
        }
    } else if (objeto == edit_prazo && Saida_Pelo_Operador(*evento)) {
        // Leaving the field also refreshes the date, but the event goes on to normal processing
        // because the line edit still needs it.
        edit_prazoExit();
    }
    return QDialog::eventFilter(objeto, evento);
}
