#pragma once
// The A4 layout form of the finance reports: open and settled receivables and payables, each
// with its totals at the foot of every page. The generators set each query's SQL and open it.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

class Tform_rdp_relatorios_financeiro {
public:
    Tform_rdp_relatorios_financeiro();

    // Receivables: lb_periodo_01, lb_cliente_01 (emptied here; the generator writes it);
    // page foot lb_total_01.
    ConsultaRelatorio Qy_Contas_Receber;
    Relatorio RLReport1;
    // Paid: lb_periodo_02; page foot lb_total_geral, lb_total_pago.
    ConsultaRelatorio Qy_Contas_Pagas;
    Relatorio RLReport2;
    // Payables: lb_periodo_03; page foot lb_total.
    ConsultaRelatorio Qy_Contas_Pagar;
    Relatorio RLReport3;
    // Received: lb_periodo_04; page foot lb_total_04, lb_recebido_04.
    ConsultaRelatorio Qy_Contas_Recebidas;
    Relatorio RLReport4;
};
