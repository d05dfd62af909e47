#pragma once
// The report forms of the table orders: the bill and pre-bill on 73 mm (40 columns) and 58 mm
// (32 columns) roll paper, and on the 40-column form also the cancellation ticket, the table
// pizza ticket, the counter queue ticket and the counter-sale kitchen ticket; on the 32-column
// form the table, order-pad and counter-sale ticket. A form lives for one print: the generator
// creates it, opens its datasets, fills its slots, prints and discards it.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

// The bill and pre-bill report with its datasets, shared by both widths.
class TRelatorioContaMesa {
public:
    explicit TRelatorioContaMesa(bool quarenta);
    virtual ~TRelatorioContaMesa() = default;
    TRelatorioContaMesa(const TRelatorioContaMesa &) = delete;
    TRelatorioContaMesa &operator=(const TRelatorioContaMesa &) = delete;

    bool quarentaColunas() const { return quarenta_; }

    // One row (the order), so the bill prints once per order.
    ConsultaRelatorio Qy_Principal;
    // Item lines (options and extras under each item) and pizza lines (flavours and extras).
    ConsultaRelatorio Query_Descricao{QStringLiteral("autoDescricao"), 550};
    ConsultaRelatorio Query_Pizza{QStringLiteral("autoDescricao"), 550};
    // The settings row: LOGO_40COL and MSG_MESA.
    ConsultaRelatorio tb_Parametros;

    // Slots: lb_numero_pedido, img_logo, lb_fantasia, lb_endereco, lb_data_hora, RLLabel5,
    // lb_sub, lb_taxa, lb_desconto, lb_acrescimo, lb_couvert with lb_couvert_valor,
    // RLLabel_pagto_parcial with lb_pagto_parcial, lb_total, lb_troco, lb_forma_pagto,
    // lb_forma_pagamento, lb_msg, img_qrcode.
    Relatorio RLReport1;

    // The calculation handlers of the two item datasets.
    QString Query_DescricaoCalcFields(const LinhaDados &linha);
    QString Query_PizzaCalcFields(const LinhaDados &linha);

private:
    bool quarenta_;
};

class Tform_imprimir_MESA : public TRelatorioContaMesa {
public:
    Tform_imprimir_MESA();

    // Cancellation ticket of a deleted item (and, with other captions, the cash vouchers).
    // Slots: lb_impressao_C, LB_titulo_C, lb_garcom_C, lb_data_hora_C, lb_titulo1, lb_titulo2,
    // memo_motivo.
    ConsultaRelatorio qy_Cancelamento;
    Relatorio RL_Cancelamento;

    // Pizza kitchen ticket of table orders. Slots: lb_impressao_pizza, LB_titulo_pizza,
    // lb_numero_entrega_pizza (the waiter of the last row calculated), lb_data_hora_pizza.
    ConsultaRelatorio Query_Comanda_Pizza{QStringLiteral("autoDescricao"), 400};
    Relatorio RLReport_Pizza;

    // Counter queue ticket. Slots: lb_pizza_data_hora, lb_senha.
    ConsultaRelatorio Qy_Parametros;
    Relatorio RL_pizza;

    // 40-column kitchen ticket of counter sales. Slots: lb_impressao, LB_titulo, lb_senha_02,
    // lb_numero_entrega_02, lb_data_hora_02, lb_cliente_comanda1, lb_cliente_comanda.
    ConsultaRelatorio Query_Comanda{QStringLiteral("autoNome"), 500};
    Relatorio Rpt_Comanda_Interna;

    QString Query_ComandaCalcFields(const LinhaDados &linha);
    QString Query_Comanda_PizzaCalcFields(const LinhaDados &linha);
};

class Tform_imprimir_MESA_32 : public TRelatorioContaMesa {
public:
    Tform_imprimir_MESA_32();

    // 32-column table, electronic order-pad and counter-sale ticket, one row per launch.
    // Slots: lb_impressao, lb_modulo, lb_senha_02, lb_numero_entrega_02, lb_data_hora_02,
    // lb_cliente (hidden), lb_cliente_comanda.
    ConsultaRelatorio Query_Comanda{QStringLiteral("autoNome"), 400};
    Relatorio Rpt_Comanda_Interna;

    QString Query_ComandaCalcFields(const LinhaDados &linha);
};
