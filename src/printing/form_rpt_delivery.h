#pragma once
// The delivery report form of the report picker (73 mm paper): the listing of the delivery
// orders of a period (also the cancelled orders and the deliveries per courier) and the listing
// of the pizza sizes sold. The picker fills titles, period, totals, logo and the datasets; the
// form owns the layout and the order listing's calculated fields.

#include "base/currency.h"
#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

#include <QString>

// auto_status: "*** " + the trimmed status from its fourth character on, trimmed again, + " ***"
// ("1 - ABERTO" -> "*** ABERTO ***"); the cut is by position, not at the dash. At most 50
// characters, the field's size.
QString Status_Relatorio_Entrega(const QString &status);
// auto_cliente: the customer's name, a CR, then street, number, complement, city and telephone,
// each trimmed and joined by " - " even when empty. At most 500 characters.
QString Cliente_Relatorio_Entrega(const QString &cliente, const QString &rua, const QString &numero,
                                  const QString &complemento, const QString &cidade, const QString &telefone);
// auto_tot: the order's subtotal with its delivery fee.
Currency Total_Relatorio_Entrega(Currency subtotal, Currency taxaEntrega);

class Tform_rpt_delivery {
public:
    Tform_rpt_delivery();
    Tform_rpt_delivery(const Tform_rpt_delivery &) = delete;
    Tform_rpt_delivery &operator=(const Tform_rpt_delivery &) = delete;

    // Rows of pedidos or pedidos_mov: STATUS, CLIENTE, RUA, NUMERO, COMPLEMENTO, CIDADE,
    // TELEFONE, SUBTOTAL, TX_ENTREGA, NUMERO_ENTREGA, DATA, ENTREGADOR_NOME; calculated
    // auto_cliente, auto_status and auto_tot.
    ConsultaRelatorio Qy_Pedidos;
    // Slots: img_logo, lb_fantasia, lb_Titulo, lb_data, lb_tot_entregas, lb_total_taxa,
    // lb_total_geral.
    Relatorio RLReport1;

    // Pizzas sold by size and day: QUANTIDADE, NOME, DATA, TOTAL.
    ConsultaRelatorio qy_Pizza_Tamanho;
    // Slots: img_logo_02, lb_fantasia_02, lb_Titulo_02, lb_data_02, lb_total_geral_02.
    Relatorio RLReport2;

    QString Qy_PedidosCalcFields(const LinhaDados &linha);
};
