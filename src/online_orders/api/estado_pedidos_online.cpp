/*
 * Keeps the one program-wide instance and resets it to defaults.
 */
#include "online_orders/api/estado_pedidos_online.h"

namespace {
TVarPedidosOnline vars;
}

TVarPedidosOnline &Pedidos_Online_Vars() { return vars; }
void Reiniciar_Pedidos_Online_Vars() { vars = TVarPedidosOnline{}; }
