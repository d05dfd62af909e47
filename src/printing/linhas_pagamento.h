#pragma once
// The payment lines of a customer receipt: one line per payment row of the order,
// "<method> <brand> R$ <amount>", separated by a single CR (none after the last). Each call
// also leaves the sum of the order's "PIX" payments in Valor_Pix_Pagamentos, which the bill
// and the counter receipt read right away for their Pix QR code: a method written otherwise
// ("Pix") is listed but not summed.
//
// ORDERID is the order's numeric key as text. A key that is not a number is an error thrown as
// ErroBanco, as a database error would be; an order without payments gives an empty text and a
// Pix sum of zero.

#include "base/currency.h"

#include <QString>

class TDM2;

// Delivery orders (PEDIDOS_RECEBIMENTO by cd_entrega).
QString BUSCAR_FPAGTO(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm = nullptr);
// Table orders (mesas_recebimento by cd_pedido).
QString BUSCAR_FPAGTO_MESA(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm = nullptr);
// Order pads (comanda_recebimento by cd_pedido).
QString BUSCAR_FPAGTO_COMANDA(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm = nullptr);
// Counter sales (pdv_recebimento by cd_pedido).
QString BUSCAR_FPAGTO_PDV(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm = nullptr);

// The order key of a print routine as a number; throws ErroBanco when it is none.
qint64 Chave_Pedido(const QString &texto);
