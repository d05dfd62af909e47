#pragma once
// The report forms of the delivery and take-out orders, on which the delivery receipts and
// kitchen tickets print: the customer receipt, the app-order receipt and the kitchen ticket, on
// 73 mm (40 columns) and 58 mm (32 columns) paper.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"
#include "printing/textos_calculados.h"

#include <functional>
#include <vector>

class Tform_imprimir_pedido {
public:
    Tform_imprimir_pedido() : Tform_imprimir_pedido(true) {}
    virtual ~Tform_imprimir_pedido() = default;
    Tform_imprimir_pedido(const Tform_imprimir_pedido &) = delete;
    Tform_imprimir_pedido &operator=(const Tform_imprimir_pedido &) = delete;

    bool quarentaColunas() const { return quarenta_; }

    // Set by the generator: the receipt is printed from the iFood confirmation dialog (the
    // receipt items then carry the product's description while IMPRIMIR_DESCRICAO_PRODUTOS is
    // "1"), and the delivery screen's product-description switch (32-column kitchen ticket).
    bool impressaoConfirmacaoIfood = false;
    bool descricaoProdutosTela = false;

    // ---- RLReport1, the customer receipt; one print per row of Qy_Principal (the order).
    ConsultaRelatorio Qy_Principal;
    // The item texts are cut at their field's length: 550 characters at 40 columns and 500 at 32
    // for the receipt's lines and pizzas, 500 for merged lines; the kitchen ticket's lines the
    // other way round (500 at 40, 550 at 32).
    // DS_Descricao: QTD, autoDescricao, autoTotal (the row's total).
    ConsultaRelatorio Query_Descricao;
    // Merged item lines: name and note only, autoTotal the summed total.
    ConsultaRelatorio Query_Descricao_Agrupado{QStringLiteral("autoDescricao"), 500};
    // DS_Pizza: QUANTIDADE, autoDescricao, TOTAL.
    ConsultaRelatorio Query_Pizza;
    // The settings row: LOGO_40COL and MSG_40COL.
    ConsultaRelatorio tb_Parametros;
    // Slots: lb_numero_entrega, lb_tipo_entrega, lb_fantasia, img_logo, lb_data_deli and
    // lb_taxa_deli (40 columns only), lb_numero_pedido, lb_data_hora, RLLabel5, lb_endereco,
    // lb_cliente, lb_sub, lb_tx_entrega, lb_acrescimo, lb_desconto, lb_total, lb_troco,
    // lb_forma_pagamento, lb_msg, img_qrcode.
    Relatorio RLReport1;
    // Points the receipt's item lines at the merged query (or back at Query_Descricao).
    void DS_Descricao(ConsultaRelatorio &consulta);

    // ---- RLReport_App, the app-order receipt: the same parts with the suffix _app. Its items
    // come from the cloud copy; the generator fills Query_Descricao_My's rows (nome, obs, qtd,
    // total, adicionais, codigo, cd_desc) and gives the options and extras of an item key.
    ConsultaRelatorio Query_Descricao_My{QStringLiteral("autoDescricao"), 550};
    std::function<std::vector<AdicionalApp>(const QVariant &cd_desc)> adicionaisApp;
    Relatorio RLReport_App;
    // Calculates the app items once their rows are in Query_Descricao_My.dados.
    void Calcular_Descricao_My();

    // ---- Rpt_Comanda_Interna, the kitchen ticket; DS_Comanda points at Query_Comanda.
    ConsultaRelatorio Query_Comanda;
    ConsultaRelatorio Query_Comanda_Agrupado{QStringLiteral("autoDescricao"), 500};
    // Bands: the sector (lb_impressao, lb_modulo), the order (lb_numero_entrega_02,
    // lb_numero_pedido_02, lb_tipo_entrega_02), the date and heading (lb_data_hora_02), the items,
    // then the customer (lb_cliente_comanda1 at 40 columns or the fixed RLLabel1 at 32, and
    // lb_cliente_comanda).
    Relatorio Rpt_Comanda_Interna;
    void DS_Comanda(ConsultaRelatorio &consulta);

    QString Query_ComandaCalcFields(const LinhaDados &linha);
    QString Query_Comanda_AgrupadoCalcFields(const LinhaDados &linha);
    QString Query_DescricaoCalcFields(const LinhaDados &linha);
    QString Query_Descricao_AgrupadoCalcFields(const LinhaDados &linha);
    QString Query_PizzaCalcFields(const LinhaDados &linha);
    QString Query_Descricao_MyCalcFields(const LinhaDados &linha);

protected:
    explicit Tform_imprimir_pedido(bool quarenta);

private:
    bool quarenta_;
};

class Tform_imprimir_pedido_32 : public Tform_imprimir_pedido {
public:
    Tform_imprimir_pedido_32() : Tform_imprimir_pedido(false) {}
};
