/*
 * Sets up the printed list of products sold: seven columns, one of them a computed profit, and a
 * closing band with three totals. The constructor does layout and wiring only. It neither sets SQL
 * nor opens the query, and it gives the period and the totals no figures, so the user of the form
 * does that before printing.
 */
#include "cash_finance/form_rdp_produtos_vendidos.h"

#include "printing/campos_calculados.h"
#include "printing/layout_a4.h"

Tform_rdp_produtos_vendidos::Tform_rdp_produtos_vendidos()
    : RLReport1(QStringLiteral("Produtos Vendidos"), Papel::A4()) {
    using C = ColunaA4;
    // The name given here must stay equal to the field name of the "Lucro" column below, which is
    // how the column reaches the computed value.
    Qy_Produtos_Vendidos.adicionarCalculado(QStringLiteral("Lucro"),
                                            [](const LinhaDados &l) -> QVariant { return Calc_Lucro(l).toSqlQ(); });
    Montar_Lista_A4(RLReport1, QStringLiteral("_01"), QStringLiteral("lb_titulo_01"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"),
                    QStringLiteral("lb_periodo"),
                    {C{QStringLiteral("CODIGO"), QStringLiteral("Código:"), 1.2},
                     C{QStringLiteral("NOME"), QStringLiteral("Produto:"), 4, FormatoCampo::Texto, Alinhamento::Esquerda, true},
                     C{QStringLiteral("TOT_QUANT"), QStringLiteral("Quantidade:"), 1.3, FormatoCampo::NumeroSimples, Alinhamento::Direita},
                     C{QStringLiteral("TOT_CUSTO"), QStringLiteral("Tot. Custo R$"), 1.4, FormatoCampo::Moeda, Alinhamento::Direita},
                     C{QStringLiteral("TOT_VENDA"), QStringLiteral("Tot. Venda R$"), 1.4, FormatoCampo::Moeda, Alinhamento::Direita},
                     C{QStringLiteral("Lucro"), QStringLiteral("Lucro R$"), 1.3, FormatoCampo::Moeda, Alinhamento::Direita},
                     C{QStringLiteral("EST_ATUAL"), QStringLiteral("Estoque"), 1, FormatoCampo::NumeroSimples, Alinhamento::Direita}});
    Adicionar_Totais_A4(RLReport1, TipoBanda::Sumario, QStringLiteral("RLBand_totais_01"),
                        {{QStringLiteral("lb_tot_venda"), QStringLiteral("Total Venda R$")},
                         {QStringLiteral("lb_tot_custo"), QStringLiteral("Total Custo R$")},
                         {QStringLiteral("lb_tot_lucro"), QStringLiteral("Total Lucro R$")}});
    // The report receives the address of a dataset inside this same object, so the form must stay
    // alive and in place while the report is used.
    RLReport1.definirDadosPrincipais(&Qy_Produtos_Vendidos.dados);
}
