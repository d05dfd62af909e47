#pragma once
// The 40-column (73 mm) kitchen tickets of tables, electronic order pads and combo components,
// and the combo-component ticket of delivery orders.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

class Tform_rpt_comanda {
public:
    Tform_rpt_comanda();
    Tform_rpt_comanda(const Tform_rpt_comanda &) = delete;
    Tform_rpt_comanda &operator=(const Tform_rpt_comanda &) = delete;

    // Rows grouped by item (no key column) and one row per launch (with CD_DESC, so options and
    // extras print under each item). Columns QTD, NOME, TOTAL, OBS; calculated autoDescricao.
    ConsultaRelatorio Query_Comanda{QStringLiteral("autoDescricao"), 550};
    ConsultaRelatorio Query_Comanda_02{QStringLiteral("autoDescricao"), 550};
    // Slots: lb_impressao, LB_titulo, lb_numero_entrega_02, lb_data_hora_02,
    // lb_cliente_comanda1, lb_cliente_comanda. Its items come from the query DS_Comanda points at
    // (Query_Comanda_02 until told otherwise).
    Relatorio Rpt_Comanda_Interna;
    void DS_Comanda(ConsultaRelatorio &consulta);

    // Combo components of delivery orders: QTD, NOME, TOTAL, OBS; calculated autoDescricao.
    ConsultaRelatorio Query_Comanda_03{QStringLiteral("autoDescricao"), 550};
    // Slots: lb_impressao_03, LB_titulo_03, lb_numero_entrega_03, lb_data_hora_03,
    // lb_cliente_comanda_03, lb_cliente_memo_03.
    Relatorio Rpt_Comanda_Interna_03;

    QString Query_ComandaCalcFields(const LinhaDados &linha);
    QString Query_Comanda_02CalcFields(const LinhaDados &linha);
    QString Query_Comanda_03CalcFields(const LinhaDados &linha);
};
