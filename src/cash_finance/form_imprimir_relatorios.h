#pragma once
// The 40-column layout form of the cash register's own reports: the cash movement report
// (RLReport1) and the cash count printed by the blind closing (RLReport4). Both print once, from
// the labels and memos their generators fill; nothing in them reads a dataset.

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
};
