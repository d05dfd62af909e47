// The calculated fields of the report layouts, each from a table of cases: the texts of every
// layout and the amounts in fixed point.

#include "printing/campos_calculados.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// Amounts read in a failure message.
void PrintTo(const Currency &c, std::ostream *os) { *os << c.toSql(); }

namespace {

// One row of the given columns and values, with nothing calculated.
LinhaDados linhaDe(ConjuntoDados &c, const QStringList &colunas, const QVariantList &valores) {
    // Values go to columns by position, so the columns are defined before the row is added. The
    // row handed back is number 0, so c is expected to come in empty, as it does from verificar.
    c.definirColunas(colunas);
    c.adicionarLinha(valores);
    return c.linha(0);
}

// A calculated field over one row of the given columns, and what it must give.
template <class Valor> struct Caso {
    const char *nome;
    // Pairs up with valores by position. valores may be empty or hold null variants, which is how
    // the cases reach the handling of missing data.
    QStringList colunas;
    QVariantList valores;
    std::function<Valor(const LinhaDados &)> calculo;
    Valor esperado;
};

// Valor has to be named in the call, as in verificar<QString>, because the compiler cannot deduce
// it from a braced list.
template <class Valor> void verificar(const std::vector<Caso<Valor>> &casos) {
    for (const Caso<Valor> &c : casos) {
        // A new dataset for each case, so no columns or rows carry over; it stays alive until the
        // comparison has read its row.
        ConjuntoDados d;
        // A mismatch is recorded under the case's name and the loop goes on, so one run reports
        // every wrong row.
        EXPECT_EQ(c.calculo(linhaDe(d, c.colunas, c.valores)), c.esperado) << c.nome;
    }
}

TEST(CamposCalculados, TextosDeCadaLayout) {
    const QStringList endereco{QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("BAIRRO"),
                               QStringLiteral("CIDADE"),   QStringLiteral("UF"),     QStringLiteral("TELEFONE")};
    // Separators stay when the parts are blank: an address without values is two spaces, then " -
    // " four times, the last running into "Telefone: ". Quantities drop trailing zeros (2.5000
    // gives 2,5), while money keeps two decimals and a thousands point (1234.5000 gives 1.234,50).
    // A null profit leaves the bare percent sign.
    verificar<QString>({
        {"endereco aparado", endereco,
         {QStringLiteral(" RUA DAS FLORES "), QStringLiteral("10 "), QStringLiteral("AP 2"), QStringLiteral("CENTRO "),
          QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral(" 19 3333-4444")},
         Calc_Endereco, QStringLiteral("RUA DAS FLORES 10 AP 2 - CENTRO - CAMPINAS - SP - Telefone: 19 3333-4444")},
        {"endereco vazio", endereco, {}, Calc_Endereco, QStringLiteral("   -  -  -  - Telefone: ")},
        {"fornecedor em duas linhas", {QStringLiteral("NOME"), QStringLiteral("CNPJ"), QStringLiteral("IE")},
         {QStringLiteral("ACME LTDA "), QStringLiteral(" 11.222.333/0001-81"), QStringLiteral("ISENTO ")},
         Calc_Nome_Fornecedor, QStringLiteral("ACME LTDA\r\nCNPJ: 11.222.333/0001-81 - IE: ISENTO")},
        {"lucro inteiro", {QStringLiteral("LUCRO")}, {QStringLiteral("35.0000")}, Calc_Lucro_Percentual, QStringLiteral("35%")},
        {"lucro com decimais", {QStringLiteral("LUCRO")}, {QStringLiteral("12.5000")}, Calc_Lucro_Percentual, QStringLiteral("12,5%")},
        {"lucro vazio", {QStringLiteral("LUCRO")}, {QVariant()}, Calc_Lucro_Percentual, QStringLiteral("%")},
        {"quantidade vendida", {QStringLiteral("TOT_QUANT"), QStringLiteral("TOT_VENDA")}, {QStringLiteral("2.5000"), QStringLiteral("1234.5000")},
         Calc_Quantidade_Vendida, QStringLiteral("Quant.: 2,5 x R$ 1.234,50")},
        {"quantidade inteira", {QStringLiteral("TOT_QUANT"), QStringLiteral("TOT_VENDA")}, {QStringLiteral("3"), QStringLiteral("0")},
         Calc_Quantidade_Vendida, QStringLiteral("Quant.: 3 x R$ 0,00")},
        {"estoque", {QStringLiteral("EST_ATUAL")}, {QStringLiteral("-1.2500")}, Calc_Estoque_Atual, QStringLiteral("Est. Atual: -1,25")},
        {"item cancelado", {QStringLiteral("QUANT"), QStringLiteral("NOME")}, {QStringLiteral("2.0000"), QStringLiteral(" PIZZA GRANDE ")},
         Calc_Item_Cancelado, QStringLiteral("2 - PIZZA GRANDE")},
    });
}

TEST(CamposCalculados, ValoresEmPontoFixo) {
    // Profit is sale minus cost: 150.00 - 100.25 = 49.75, and 10.00 - 12.50 stays negative at
    // -2.50. A null cost counts as zero.
    const QStringList venda{QStringLiteral("TOT_VENDA"), QStringLiteral("TOT_CUSTO")};
    // The commission is a tenth: 0.05 gives 0.0050, which is raw 50 because a raw unit is a
    // ten-thousandth.
    const QStringList garcom{QStringLiteral("TOTAL")};
    // COMISSAO is a percentage of SUB: 33.33 x 7.5 / 100 = 2.49975, rounded at the fourth decimal
    // to 2.4998, raw 24998. A null percentage gives zero.
    const QStringList entregador{QStringLiteral("SUB"), QStringLiteral("COMISSAO")};
    verificar<Currency>({
        {"lucro", venda, {QStringLiteral("150.0000"), QStringLiteral("100.2500")}, Calc_Lucro, Currency::fromCents(4975)},
        {"prejuizo", venda, {QStringLiteral("10.0000"), QStringLiteral("12.5000")}, Calc_Lucro, -Currency::fromCents(250)},
        {"lucro sem custo", venda, {QStringLiteral("10.0000"), QVariant()}, Calc_Lucro, Currency::fromUnits(10)},
        {"garcom 150", garcom, {QStringLiteral("150.0000")}, Calc_Comissao_Garcom, Currency::fromUnits(15)},
        {"garcom centavos", garcom, {QStringLiteral("0.0500")}, Calc_Comissao_Garcom, Currency::fromRaw(50)},
        {"garcom arredonda na quarta casa", garcom, {QStringLiteral("0.0015")}, Calc_Comissao_Garcom, Currency::fromRaw(0)},
        {"garcom vazio", garcom, {QVariant()}, Calc_Comissao_Garcom, Currency()},
        {"entregador 5%", entregador, {QStringLiteral("200.0000"), QStringLiteral("5.0000")}, Calc_Comissao_Entregador, Currency::fromUnits(10)},
        {"entregador fracionado", entregador, {QStringLiteral("33.3300"), QStringLiteral("7.5000")}, Calc_Comissao_Entregador,
         Currency::fromRaw(24998)},
        {"entregador sem percentual", entregador, {QStringLiteral("80.0000"), QVariant()}, Calc_Comissao_Entregador, Currency()},
    });
}

} // namespace
