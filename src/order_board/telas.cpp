#include "order_board/telas.h"

#include "order_board/quadro_pedidos.h"
#include "order_board/unit_menu_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Quadro_Pedidos() {
    // A new board per opening; it hands the order to edit back through Pedido_Reabrir when it
    // closes and is freed afterwards.
    Registro_Telas().Registrar(QStringLiteral("Tform_pedidos"), [](QWidget *pai) { return Abrir_Quadro_Pedidos(pai); });
    Registro_Telas().Registrar(QStringLiteral("Tform_menu_pedidos"), [](QWidget *pai) {
        Tform_menu_pedidos menu(pai);
        return menu.exec();
    });
}

void Reiniciar_Telas_Quadro_Pedidos() { Reiniciar_Quadro_Pedidos(); }
