#include "order_board/telas.h"

#include "delivery/unit_delivery.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "order_board/unit_menu_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "order_board/unit_status_pedido.h"
#include "shell/principal/registro_telas.h"

#include <QLineEdit>

void Registrar_Telas_Quadro_Pedidos() {
    // The day close marks the orders still out for delivery delivered: their receipts as the
    // board's delivered step posts them.
    Servicos_Dia().Lancar_Recebimentos_Entrega = [](qint64 cd_entrega) { Lancar_Recebimentos_Entregue(cd_entrega); };
    // A new board per opening; it hands the order to edit back through Pedido_Reabrir when it
    // closes and is freed afterwards.
    Registro_Telas().Registrar(QStringLiteral("Tform_pedidos"), [](QWidget *pai) { return Abrir_Quadro_Pedidos(pai); });
    Registro_Telas().Registrar(QStringLiteral("Tform_menu_pedidos"), [](QWidget *pai) {
        Tform_menu_pedidos menu(pai);
        return menu.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_status_pedido"), [](QWidget *pai) { return Abrir_Status_Pedido(pai); });
    // The delivery screen's "Pedidos": the history of the customer in its box.
    Registro_Telas().Registrar(QStringLiteral("Tform_pedidos_cliente"), [](QWidget *pai) {
        const Tform_delivery *d = Form_Delivery();
        return Abrir_Pedidos_Cliente(pai, d && d->edit_cliente ? d->edit_cliente->text() : QString());
    });
}

void Reiniciar_Telas_Quadro_Pedidos() { Reiniciar_Quadro_Pedidos(); }
