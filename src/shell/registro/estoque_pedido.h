#pragma once
// The stock of a delivery order, as one place for every save that takes it and every cancellation
// or change that gives it back.
//
// A store-made delivery takes its items out of stock at its save, and giving them back means its
// items. An order imported from the ordering app or from iFood takes its items at its import, and
// keeps a note of what it took (ESTOQUE_PEDIDO, this store's own bookkeeping, never copied to the
// cloud): an item whose code the catalogue lacks took nothing, and an order imported by a build
// that moved no stock took nothing at all. Giving back such an order gives back that note, and the
// note goes with it, so a second cancellation (another workstation's included) gives back nothing.

#include "base/currency.h"

#include <QString>

// FEITO_POR of an order imported from the ordering app or from iFood.
bool Pedido_Importado(const QString &feito_por);

// Takes one item of an imported order out of stock as a delivery's save does (a combo moves its
// components) and notes it under the order's key. Inside the import's unit of work. A code the
// catalogue lacks moves and notes nothing. Throws ErroEstoque / ErroBanco as the stock routines.
void Estoque_Saida_Pedido_Importado(qint64 cd_entrega, const QString &codigo, const Currency &quantidade);

// Puts back into stock what the order took, inside the caller's unit: an imported order what its
// note holds (and the note goes), any other its items as they stand in PEDIDOS_DESCRICAO. An order
// that is not in PEDIDOS gives back nothing.
void Devolver_Estoque_Pedido(qint64 cd_entrega);
