/*
 * Lets the operator print the pre-bill or the kitchen tickets of the table held in Salao(). Two
 * paths lead to the same print methods: the button prints the checked option, and Enter, caught by
 * eventFilter, prints the focused one. Neither closes the dialog, so both papers can be printed in
 * one visit.
 */
#include "floor/unit_mesas_imprimir.h"

#include "sales/salao.h"
#include "printing/conta_mesa.h"
#include "printing/tickets_setor.h"
#include "shell/comum/variaveis_globais.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tform_mesas_imprimir::Tform_mesas_imprimir(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_mesas_imprimir"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(289, 159);
    setStyleSheet(QStringLiteral("QDialog#form_mesas_imprimir{background:white;border:1px solid #555;}"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 0);
    QFont f = font();
    f.setPixelSize(19);
    op_pedido = new QRadioButton(QStringLiteral("Imprimir pré-conta"), this);
    op_pedido->setObjectName(QStringLiteral("op_pedido"));
    op_pedido->setFont(f);
    op_pedido->setChecked(true);
    op_comandas = new QRadioButton(QStringLiteral("Imprimir comandas interna"), this);
    op_comandas->setObjectName(QStringLiteral("op_comandas"));
    op_comandas->setFont(f);
    l->addWidget(op_pedido);
    l->addWidget(op_comandas);
    l->addStretch(1);
    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    bt_imprimir->setCursor(Qt::PointingHandCursor);
    // Without focus the button leaves it on the chosen option, which is where eventFilter reads
    // Enter.
    bt_imprimir->setFocusPolicy(Qt::NoFocus);
    bt_imprimir->setMinimumHeight(40);
    bt_imprimir->setStyleSheet(QStringLiteral("QPushButton{background:#3c6382;color:white;font-weight:bold;border:none;}"));
    connect(bt_imprimir, &QPushButton::clicked, this, &Tform_mesas_imprimir::bt_imprimirClick);
    l->addWidget(bt_imprimir);
    // The options receive keys before the form does, and the form ignores Enter, so printing by
    // keyboard depends on these filters.
    op_pedido->installEventFilter(this);
    op_comandas->installEventFilter(this);
}

void Tform_mesas_imprimir::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    op_pedido->setFocus();
}

void Tform_mesas_imprimir::bt_imprimirClick() {
    if (op_pedido->isChecked()) Imprimir_Pre_Conta();
    else Imprimir_Comandas();
}

void Tform_mesas_imprimir::Imprimir_Pre_Conta() {
    // A reference to the shared bill variables: the flag and the table label set here remain after
    // printing.
    VariaveisConta &v = Variaveis_Conta();
    v.Imprimir_Sem_Perguntar = true;
    v.Rotulo_Mesa = Salao().Rotulo_Mesa;
    const QString pedido = QString::number(Salao().Cd_Pedido_Mesa);
    // The layout follows the printer's paper width, 40 or 32 columns; both take the same
    // arguments.
    if (tickets::Quarenta_Colunas()) imprimir_pedido_MESA(pedido, QStringLiteral("1"), v);
    else imprimir_pedido_MESA_32(pedido, QStringLiteral("1"), v);
}

void Tform_mesas_imprimir::Imprimir_Comandas() {
    // A local set of ticket variables, so nothing shared changes on this path.
    VariaveisTicket v;
    v.IP_Estacao = Variaveis().principal.IP_Estacao;
    v.Rotulo_Mesa = Salao().Rotulo_Mesa;
    Imprimir_Comandas_Mesa(Salao().Cd_Pedido_Mesa, v, true);
}

bool Tform_mesas_imprimir::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter prints the choice that has the focus, as the button would.
            if (o == op_pedido) Imprimir_Pre_Conta();
            else if (o == op_comandas) Imprimir_Comandas();
            // Consumed so that Enter does not travel on to the form.
            return true;
        }
        if (k == Qt::Key_Escape) {
            // Esc is handled here because the focus normally rests on one of the two options;
            // keyPressEvent covers the other cases.
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tform_mesas_imprimir::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter on the form itself does not close it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}
