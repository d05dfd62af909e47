#pragma once
// The 40-column layout form: the cash movement report (RLReport1) and the cash count printed by
// the blind closing (RLReport4), which print once from the labels and memos their generators
// fill, and the report lists of products sold, cancelled items and commissions, which run over
// the rows of their queries (the generator sets the SQL and opens it).

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

// The stored logo (LOGO_40COL) in the slot; a logo that cannot be read leaves the slot empty and
// hidden, so the report still prints.
void Colocar_Logo_Caixa(Relatorio &relatorio, const QString &slot);

class Tform_imprimir_relatorios {
public:
    Tform_imprimir_relatorios();

    // Cash movement, 73 mm roll with a 4 mm left margin. Slots: img_logo_mov, memo_fantasia_mov,
    // memo_endereco_mov, lb_operador_mov, lb_periodo_mov, lb_dinheiro_mov, lb_cartao_mov,
    // lb_aplicativos_mov, lb_pix_mov, lb_ifood_cartao_mov, lb_cortesia_mov, memo_formas,
    // memo_despesas, memo_modulos, lb_total_geral, memo_operadores, memo_fundo, memo_suprimento,
    // memo_vendas, memo_total_despesas, memo_sangria, lb_saldo.
    Relatorio RLReport1;

    // Cash count, 73 mm roll with a 6 mm left margin. Slots: img_logo, memo_fantasia,
    // memo_endereco, lb_operador, lb_data_movimento, memo_operador, memo_sistema, lb_diferenca,
    // memo_obs.
    Relatorio RLReport4;

    // Products sold: img_logo_02, lb_fantasia_02, lb_periodo_02; summary lb_tot_venda,
    // lb_tot_custo, lb_tot_lucro. Rows TOT_QUANT, TOT_VENDA, EST_ATUAL; auto_Quantidade,
    // auto_Estoque.
    ConsultaRelatorio Qy_Produtos_Vendidos{QStringLiteral("auto_Quantidade"), 200};
    Relatorio Rpt_Produtos_Vendidos;
    // Cancelled items: img_logo_03, lb_fantasia_03, lb_periodo_03; auto_Nome.
    ConsultaRelatorio Qy_Itens_Excluidos{QStringLiteral("auto_Nome"), 200};
    Relatorio RLReport2;
    // Waiters: img_logo_04, lb_fantasia_04, lb_periodo_04; summary lb_total_comissao_garcom;
    // autoComissao.
    ConsultaRelatorio Qy_Comissao_Garcom;
    Relatorio RLReport3;
    // One waiter in detail: img_logo_05, RLMemo2, RLLabel26; summary lb_comi_total,
    // lb_comi_comissao, lb_comi_reais.
    ConsultaRelatorio Qy_Comissao_Garcom_Detalhado;
    Relatorio RLReport5;
    // Couriers: img_logo_06, RLMemo3, RLLabel40; summary lb_total; Valor_Comissao.
    ConsultaRelatorio Qy_Comissao_Entregador;
    Relatorio RLReport6;
};
