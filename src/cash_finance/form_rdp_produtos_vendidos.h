#pragma once
// The A4 layout form of the products-sold report, with the profit of each row worked out as
// it is read (sales total less cost total) and the three totals after the last row.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

class Tform_rdp_produtos_vendidos {
public:
    Tform_rdp_produtos_vendidos();

    // Rows grouped by product: CODIGO, NOME, TOT_QUANT, TOT_CUSTO, TOT_VENDA, EST_ATUAL; Lucro.
    ConsultaRelatorio Qy_Produtos_Vendidos;
    // lb_periodo; summary lb_tot_venda, lb_tot_custo, lb_tot_lucro.
    Relatorio RLReport1;
};
