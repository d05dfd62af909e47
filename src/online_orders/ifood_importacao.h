#pragma once
// The copy of a stored iFood order into the delivery orders, and the confirmation of the waiting
// ones. The copy runs as one unit of the record writer: the order PEDIDOS "1 - ABERTO" with its
// items, options, payment line, the cash receipt (FEITO_POR "IFOOD", local only), the sold items,
// the item counts and the production-monitor rows land together with the iFood row's
// "2 - CONFIRMADO", or none of them does.

#include <QString>

// Copies the iFood order (IFOOD_PEDIDOS and its items) into the delivery tables and marks it
// "2 - CONFIRMADO". Throws ErroGravacao (nothing written) for an order that is not stored, that
// PEDIDOS already holds, or whose copy could not be written whole; ErroBanco for a database
// failure (also nothing written). The callers that confirm with iFood send the request first.
void Gravar_Pedido_iFood(const QString &orderid);

// Every "1 - ABERTO" iFood order, in the order read: the confirm request, then the copy. A refused
// request (ErroIfood) or a failed copy stops the run there: the orders before it are imported, the
// rest stay waiting. No request at all when nothing waits.
void Confirmar_Pedidos_iFood();

// The product code an imported item carries: a code of digits only, zero-filled to six digits
// ("123" -> "000123"); any other code unchanged.
QString Codigo_Produto_Ifood(const QString &codigo);
