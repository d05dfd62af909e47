/*
 * Shows a small frameless notice with the number of waiting app orders and offers a jump to the
 * order board. The number is fixed when the window is built. Both ways out, the button and Escape,
 * pass through done(), which is why the scheduler's minute counter is reset there.
 */
#include "online_orders/unit_novo_pedido.h"

#include "online_orders/agendador.h"
#include "order_board/unit_pedidos.h"
#include "shell/banco/dm2.h"
#include "shell/controles/unit_sombra.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Only exactly 1 takes the singular; 0 would read as plural.
QString Mensagem_Novo_Pedido(int total) {
    return total == 1 ? QStringLiteral("novo pedido aguardando confirmação") : QStringLiteral("novos pedidos aguardando confirmação");
}

Tform_tela_NOVO_PEDIDO::Tform_tela_NOVO_PEDIDO(int total, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tform_tela_NOVO_PEDIDO"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog{background:white;}"));
    resize(760, 420);
    // The brackets and the number are two labels with the same rectangle, font and alignment, so
    // the red number falls into the gap. Move or resize them together.
    auto *colchetes = new QLabel(QStringLiteral("(      ) "), this);
    colchetes->setGeometry(0, 40, 760, 110);
    colchetes->setAlignment(Qt::AlignCenter);
    colchetes->setStyleSheet(QStringLiteral("font: bold 64px 'Liberation Sans';"));
    lb_numero = new QLabel(QString::number(total), this);
    lb_numero->setObjectName(QStringLiteral("lb_numero"));
    lb_numero->setGeometry(0, 40, 760, 110);
    lb_numero->setAlignment(Qt::AlignCenter);
    lb_numero->setStyleSheet(QStringLiteral("font: bold 64px 'Liberation Sans'; color: red;"));
    lb_msg = new QLabel(Mensagem_Novo_Pedido(total), this);
    lb_msg->setObjectName(QStringLiteral("lb_msg"));
    lb_msg->setGeometry(0, 170, 760, 60);
    lb_msg->setAlignment(Qt::AlignCenter);
    lb_msg->setStyleSheet(QStringLiteral("font: 35px 'Liberation Sans';"));
    Button1 = new QPushButton(QStringLiteral("verificar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(255, 290, 250, 80);
    Button1->setStyleSheet(QStringLiteral("font: 32px 'Liberation Sans';"));
    connect(Button1, &QPushButton::clicked, this, &Tform_tela_NOVO_PEDIDO::Verificar);
}

void Tform_tela_NOVO_PEDIDO::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Button1->setFocus();
}

void Tform_tela_NOVO_PEDIDO::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// QDialog's accept() and reject() both end here, so one reset covers each way of closing.
void Tform_tela_NOVO_PEDIDO::done(int r) {
    Agendador_Vars().Minutos_Pedidos_App = 0;
    QDialog::done(r);
}

void Tform_tela_NOVO_PEDIDO::Verificar() {
    // Closes first, so the pop-up is gone and the counter reset before the board opens. Nothing of
    // this object is used afterwards.
    accept();
    auto q = Abrir_Consulta(QStringLiteral("select * from parametros"));
    // Without a parameter row, or with any status other than ABERTO, the board stays closed.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("caixa_status")).AsString().trimmed() != QLatin1String("ABERTO")) return;
    // Sombra may give null, hence both checks. The shade is hidden once Abrir_Quadro_Pedidos
    // returns.
    Tform_sombra *sombra = Sombra(1);
    if (sombra) sombra->show();
    Abrir_Quadro_Pedidos(nullptr, QStringLiteral("8"));
    if (sombra) sombra->hide();
}
