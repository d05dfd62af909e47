#pragma once
// Pizza tickets: pizza items are not routed by product group; an item is a pizza when its code
// is "PIZZA" or one of the codes of PIZZA_CODIGOS, and it prints on the pizza printer
// (porta_pizza) on a ticket of its own. Every pizza ticket lists every pizza code, at both
// widths.

#include "printing/tickets_comum.h"

// Delivery order (with the customer's data). Width by IMPRESSAO_TAMANHO: "40" or "32"; any other
// value prints nothing.
ResultadoTicket Impressao_Comanda_Interna_PIZZA(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                                const VariaveisTicket &v);
// A table batch (under the run's filter). "40" prints the table pizza ticket; any other width
// the 32-column ticket.
ResultadoTicket Impressao_Comanda_Interna_PIZZA_MESA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
// Pizza items queued by an electronic order pad (Ecomanda_Pedido, Ecomanda_Itens); 40 columns.
ResultadoTicket Impressao_Comanda_Interna_PIZZA_MESA_ecomanda(const QString &Destino, const VariaveisTicket &v);
// Every pizza item of a table (the table print dialog). Width by IMPRESSAO_TAMANHO: "40" or
// "32"; any other value prints nothing.
ResultadoTicket Impressao_Comanda_Interna_MESA_PIZZA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
