#pragma once
// Order-pad stock reservations and the item delete of the order-pad and counter screens.
//
// The counter sale's buffer and the order pads' reservations used to share PDV_DESCRICAO_TEMP
// under one workstation address, so a counter sale sold and cleared the pads' reservations of its
// workstation. The reservations now live in a table of their own, COMANDA_RESERVA, keyed by the
// pad item's CD_DESC (with CD_PEDIDO, the pad's key): PDV_DESCRICAO_TEMP holds the counter
// buffers only, and whatever the counter does by its address never reaches a reservation. The
// free stock of a product counts both tables.

#include "base/currency.h"

#include <QString>

inline const QString kTabelaReservaComanda = QStringLiteral("COMANDA_RESERVA");

// Quantity of a product held by every pad reservation and every counter buffer of every
// workstation.
Currency Quantidade_Reservada(const QString &codigo);

// A typed product code as the item delete looks it up: a number gets six digits ("12" ->
// "000012"; a bar code stays as it is), any other text is upper-cased.
QString Codigo_Produto_Busca(const QString &texto);

struct TExclusaoItem {
    bool excluido = false;
    bool comandaEncerrada = false;  // the pad lost its last item and is gone
};

// Deletes one item of pad `cdPedido`, by item number (a text of at most two characters) or by
// product code (the first item of that code): its production-monitor rows, its extras, its stock
// reservation and its combo rows not yet printed go with it. When the pad has no item left,
// nothing of it remains (header, reservations, waiting combo rows). All in one unit of work.
TExclusaoItem Excluir_Item_Comanda(qint64 cdPedido, const QString &texto);

// Deletes one row of this workstation's counter buffer (`ipEstacao`), by item number or by
// product code, the same way. Other workstations' buffers and the pad reservations are never
// touched. False when nothing matched.
bool Excluir_Item_Balcao(const QString &ipEstacao, const QString &texto);
