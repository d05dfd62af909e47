#pragma once
// The receipt of an order of the store's own ordering app that is still waiting for
// confirmation, read from the cloud database (app_pedidos, app_pedidos_descricao with their
// options and extras, app_pedidos_recebimento) and shown as a preview on the 40-column form;
// the operator prints from the preview. Everything is read from the cloud before the receipt is
// laid out, so a connection that drops afterwards cannot break the preview.
//
// The cloud order key is a number and reaches the cloud only as a bound parameter. A cloud
// connection that is down, or that fails while the order is read, is reported to the operator
// with "Conexão com banco de dados app caiu, verifique se o computador está com internet." and
// nothing is shown.

#include "printing/recibo_pedido.h"

// The filled app receipt (every step but the printer and the preview).
ReciboMontado Montar_Recibo_App(const QString &ORDERID, const DadosEmpresaRecibo &empresa);

ResultadoRecibo Impressao_Pedido_App(const QString &ORDERID, const DadosEmpresaRecibo &empresa);

// The message shown when the cloud database cannot be read.
inline const QString kMensagemNuvemCaiu =
    QStringLiteral("Conexão com banco de dados app caiu, verifique se o computador está com internet.");
