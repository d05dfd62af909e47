#include "order_board/telas.h"

#include "order_board/quadro_pedidos.h"
#include "order_board/unit_menu_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "order_board/unit_status_pedido.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Quadro_Pedidos() {
    // A new board per opening; it hands the order to edit back through Pedido_Reabrir when it
    // closes and is freed afterwards.
    Registro_Telas().Registrar(QStringLiteral("Tform_pedidos"), [](QWidget *pai) { return Abrir_Quadro_Pedidos(pai); });
    Registro_Telas().Registrar(QStringLiteral("Tform_menu_pedidos"), [](QWidget *pai) {
        Tform_menu_pedidos menu(pai);
        return menu.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_status_pedido"), [](QWidget *pai) { return Abrir_Status_Pedido(pai); });
    // Opened by the delivery screen's "Pedidos" with its customer box through Abrir_Pedidos_Cliente;
    // by name alone it opens empty.
    Registro_Telas().Registrar(QStringLiteral("Tform_pedidos_cliente"), [](QWidget *pai) { return Abrir_Pedidos_Cliente(pai, QString()); });
}

void Reiniciar_Telas_Quadro_Pedidos() { Reiniciar_Quadro_Pedidos(); }
