/*
 * Reprints a delivery order from its code, as the customer receipt or as the kitchen tickets,
 * behind a small frameless dialog with two options. The dialog just collects the choice: Enter or
 * a left click on the label runs bt_imprimirClick, which hands Hint and the selected option to
 * Reimprimir_Entrega. That function checks the code, picks the printing routine and reports what
 * it sent, and the dialog turns the report into accepted or rejected. Hint has to be set before
 * the operator confirms, because it is read at that moment.
 */
#include "delivery/unit_delivery_imprimir.h"

#include "printing/conta_mesa.h"
#include "printing/recibo_pedido.h"
#include "printing/tickets_setor.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

ReimpressaoEntrega Reimprimir_Entrega(const QString &Hint, bool comandas) {
    if (!E_Numero(Hint)) return ReimpressaoEntrega::Nada;
    const auto valor = Texto_Para_Moeda(Hint);
    // Zero is tested on the parsed amount, not on the text, so the different spellings of zero are
    // turned away alike.
    if (!valor || valor->isZero()) return ReimpressaoEntrega::Nada;
    const QString codigo = Tirar_Pontos_Valor(Hint.trimmed());
    if (!comandas) {
        // The setting 40 alone selects Impressao_Pedido; an empty or different value falls to the
        // 32 routine.
        if (Ler_Ini(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO).trimmed() == QLatin1String("40"))
            Impressao_Pedido(codigo, QStringLiteral("0"), Variaveis_Conta());
        else
            Impressao_Pedido_32(codigo, QStringLiteral("0"), Variaveis_Conta());
        return ReimpressaoEntrega::Recibo;
    }
    bool inteiro = false;
    // The conversion also fails on a number beyond 64 bits, which is then treated like a code with
    // decimals.
    const qint64 cd_entrega = codigo.toLongLong(&inteiro);
    // A code with decimals names no order: no ticket can match it.
    if (!inteiro) return ReimpressaoEntrega::Nada;
    VariaveisTicket v;
    v.IP_Estacao = Variaveis().principal.IP_Estacao;
    // The text is rebuilt from the number, which drops leading zeros: a Hint of 000123 goes on as
    // "123" and 123.
    Imprimir_Comandas_Entrega(QString::number(cd_entrega), cd_entrega, v);
    return ReimpressaoEntrega::Comandas;
}

Tform_delivery_imprimir::Tform_delivery_imprimir(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_delivery_imprimir"));
    setWindowTitle(QStringLiteral("Imprimir"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(289, 159);
    setStyleSheet(QStringLiteral("QDialog#form_delivery_imprimir{background:white;border:1px solid #505050;}"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 16, 0, 0);
    auto *opcoes = new QVBoxLayout;
    opcoes->setContentsMargins(24, 0, 12, 0);
    op_pedido = new QRadioButton(QStringLiteral("Imprimir pedido"), this);
    op_pedido->setObjectName(QStringLiteral("op_pedido"));
    op_comandas = new QRadioButton(QStringLiteral("Imprimir comandas interna"), this);
    op_comandas->setObjectName(QStringLiteral("op_comandas"));
    for (QRadioButton *r : {op_pedido, op_comandas}) {
        r->setStyleSheet(QStringLiteral("font-size:12pt;"));
        opcoes->addWidget(r);
    }
    op_pedido->setChecked(true);
    v->addLayout(opcoes);
    v->addStretch();
    bt_imprimir = new QLabel(QStringLiteral("Imprimir"), this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    bt_imprimir->setAlignment(Qt::AlignCenter);
    bt_imprimir->setMinimumHeight(44);
    bt_imprimir->setCursor(Qt::PointingHandCursor);
    bt_imprimir->setStyleSheet(QStringLiteral("background:#1f5f9f;color:white;font-weight:bold;font-size:13pt;"));
    // A QLabel has no clicked signal, so its mouse release is caught in eventFilter.
    bt_imprimir->installEventFilter(this);
    v->addWidget(bt_imprimir);
}

void Tform_delivery_imprimir::bt_imprimirClick() {
    resultado_ = Reimprimir_Entrega(Hint, op_comandas->isChecked());
    // Closing as rejected lets the opener tell from the result of exec that nothing was printed.
    if (resultado_ == ReimpressaoEntrega::Nada) reject();
    else accept();
}

void Tform_delivery_imprimir::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    op_pedido->setFocus();
}

void Tform_delivery_imprimir::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: bt_imprimirClick(); return;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(e);
    }
}

bool Tform_delivery_imprimir::eventFilter(QObject *alvo, QEvent *e) {
    if (alvo == bt_imprimir && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        bt_imprimirClick();
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}
