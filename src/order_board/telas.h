#pragma once
// The order board's screens in the screen registry: "Pedidos (5)", "PEDIDOS DELIVERY" and the
// day close open the board by its class name.

void Registrar_Telas_Quadro_Pedidos();
// The board's program-wide values back to their start (the tests' reset).
void Reiniciar_Telas_Quadro_Pedidos();
