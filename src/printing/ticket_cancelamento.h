#pragma once
// The cancellation ticket of an item taken off an open table: the table, the waiter, the removed
// quantity and item, and the reason, from the item's ITENS_EXCLUIDOS row, on the cancellation
// printer (porta_cancelamento), always on the 40-column form.

#include "printing/tickets_setor.h"

// `ORDERID` is the removed item's `cd_desc`; `var_label_mesa` the table word ("MESA" or
// "CARTÃO"). No row for the key prints nothing.
ResultadoTicket Impressao_Cancelamento(qint64 ORDERID, const QString &var_label_mesa, const VariaveisTicket &v);
