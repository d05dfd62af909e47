/*
 * Lays out four title lists through one helper, which builds the columns, heading and page-foot
 * totals and then ties the report to its query. The constructor calls it once per report, with the
 * party's field, a suffix for the element names and a flag for settled titles. Only the
 * receivables get an extra line afterwards. Nothing here opens a query or works out a total.
 */
#include "cash_finance/form_rdp_relatorios_financeiro.h"

#include "printing/layout_a4.h"

namespace {

using C = ColunaA4;

// Number, party and document; then the due date and face value of an open title, or the
// payment date, face value and amount settled of a settled one.
void montar(Relatorio &r, ConsultaRelatorio &q, const QString &sufixo, const QString &titulo, const QString &parte,
            const QString &legendaParte, bool liquidado, const std::vector<TotalA4> &totais) {
    std::vector<C> colunas{C{QStringLiteral("NUMERO"), QStringLiteral("Número:"), 1.2},
                           C{parte, legendaParte, 3.5, FormatoCampo::Texto, Alinhamento::Esquerda, true},
                           C{QStringLiteral("F_PAGTO"), QStringLiteral("Documento:"), 1.8}};
    // A settled list ends up with six columns and an open one with five. Paid and received titles
    // share this branch, so both queries must supply RECEBIDO_DATA and RECEBIDO_VALOR.
    if (liquidado) {
        // The column binds to the name Exibir_Data returns, not to RECEBIDO_DATA directly. The
        // query passed here must be the one tied to the report at the end.
        colunas.push_back(C{Exibir_Data(q, QStringLiteral("RECEBIDO_DATA")), QStringLiteral("Dt. Pagto"), 1.2});
        colunas.push_back(C{QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor R$"), 1.3, FormatoCampo::Moeda, Alinhamento::Direita});
        colunas.push_back(C{QStringLiteral("RECEBIDO_VALOR"), QStringLiteral("Pago R$"), 1.3, FormatoCampo::Moeda, Alinhamento::Direita});
    } else {
        colunas.push_back(C{Exibir_Data(q, QStringLiteral("DATA_VENCIMENTO")), QStringLiteral("Vencimento:"), 1.2});
        colunas.push_back(C{QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor R$"), 1.3, FormatoCampo::Moeda, Alinhamento::Direita});
    }
    // The suffix completes the element names: "_02" gives lb_titulo_02, lb_periodo_02 and, below,
    // RLBand_totais_02. The total labels arrive with full names, because some of them, such as
    // lb_total_geral, carry no suffix.
    Montar_Lista_A4(r, sufixo, QStringLiteral("lb_titulo") + sufixo, titulo, QStringLiteral("lb_periodo") + sufixo, colunas);
    Adicionar_Totais_A4(r, TipoBanda::RodapePagina, QStringLiteral("RLBand_totais") + sufixo, totais);
    r.definirDadosPrincipais(&q.dados);
}

} // namespace

Tform_rdp_relatorios_financeiro::Tform_rdp_relatorios_financeiro()
    : RLReport1(QStringLiteral("Contas a Receber"), Papel::A4()),
      RLReport2(QStringLiteral("Contas Pagas"), Papel::A4()),
      RLReport3(QStringLiteral("Contas a Pagar"), Papel::A4()),
      RLReport4(QStringLiteral("Contas Recebidas"), Papel::A4()) {
    // This call must come before the customer line is added, since the code below looks up a title
    // band by name and extends it.
    montar(RLReport1, Qy_Contas_Receber, QStringLiteral("_01"), QStringLiteral("RELATÓRIO DE CONTAS A RECEBER"),
           QStringLiteral("CLIENTE"), QStringLiteral("Cliente:"), false, {{QStringLiteral("lb_total_01"), QStringLiteral("TOTAL R$")}});
    // The customer line sits under the period line of the receivables.
    Banda &titulo = RLReport1.banda(QStringLiteral("RLBand_titulo_01"));
    // The label's top is the band's current height, so it starts where the band used to end. With
    // a height of 60 it sits at 60 and the band then grows to 80; growing the band first would put
    // the label at 80, below the band's edge.
    titulo.rotulo(QStringLiteral("lb_cliente_01"), 0, titulo.altura, RLReport1.papel.larguraUtilPx(), QStringLiteral("Cliente:"),
                  FonteRelatorio::px(12), Alinhamento::Centro);
    titulo.altura += 20;
    RLReport1.elemento(QStringLiteral("lb_cliente_01")).definirTexto(QString());

    // The numbering does not pair by party: reports 1 and 4 list customers, 2 and 3 list
    // suppliers.
    montar(RLReport2, Qy_Contas_Pagas, QStringLiteral("_02"), QStringLiteral("RELATÓRIO DE CONTAS PAGAS"),
           QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor:"), true,
           {{QStringLiteral("lb_total_geral"), QStringLiteral("TOTAL GERAL R$")}, {QStringLiteral("lb_total_pago"), QStringLiteral("TOTAL PAGO R$")}});
    montar(RLReport3, Qy_Contas_Pagar, QStringLiteral("_03"), QStringLiteral("RELATÓRIO DE CONTAS A PAGAR"),
           QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor:"), false, {{QStringLiteral("lb_total"), QStringLiteral("TOTAL R$")}});
    montar(RLReport4, Qy_Contas_Recebidas, QStringLiteral("_04"), QStringLiteral("RELATÓRIO DE CONTAS RECEBIDAS"),
           QStringLiteral("CLIENTE"), QStringLiteral("Cliente:"), true,
           {{QStringLiteral("lb_total_04"), QStringLiteral("TOTAL GERAL R$")}, {QStringLiteral("lb_recebido_04"), QStringLiteral("TOTAL RECEBIDO R$")}});
}
