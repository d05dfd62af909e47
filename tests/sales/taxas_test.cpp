// The charges of a table bill: the service charge cut to cents per unit, the weekday word of the
// cover rows and the cover window as the floor has always tested it.
#include "sales/taxas.h"
#include "sales/apoio_salao.h"

#include <gtest/gtest.h>

namespace {

Currency m(const char *t) { return *Currency::parse(t); }

TEST(TaxaServico, CortadaEmCentavosPorUnidadeAntesDaQuantidade) {
    struct Caso {
        const char *unitario, *adicional, *quantidade;
        bool cobra;
        const char *taxa;
    };
    const Caso casos[] = {
        {"12,35", "0", "3", true, "3,69"},     // 1,2350 cut to 1,23, then × 3
        {"12,99", "0", "1", true, "1,29"},     // 1,2990: cut, not rounded
        {"0,05", "0", "1", true, "0"},         // 0,0050 gives nothing
        {"10", "2,55", "1", true, "1,25"},     // extras per unit count in the base
        {"10", "2,55", "2", true, "2,50"},
        {"12,35", "0", "1,5", true, "1,85"},   // 1,5 × 1,23 = 1,845, rounded to cents
        {"12,35", "0", "0,333", true, "0,41"}, // 0,40959
        {"50", "0", "2", false, "0"},          // exempt product
        {"9,999", "0", "1", true, "0,99"},     // 0,9999
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Taxa_Servico_Item(m(c.unitario), m(c.adicional), m(c.quantidade), c.cobra), m(c.taxa))
            << c.unitario << " + " << c.adicional << " x " << c.quantidade;
}

TEST(TaxaServico, ProdutoIsentoPeloCadastro) {
    BancoSalao b;
    b.executar(QStringLiteral("insert into produtos (codigo, nome, COBRAR_TAXA_SERVICO) values ('000001', 'AGUA', 0)"));
    b.executar(QStringLiteral("insert into produtos (codigo, nome, COBRAR_TAXA_SERVICO) values ('000002', 'PRATO', 1)"));
    EXPECT_FALSE(Produto_Cobra_Taxa_Servico(QStringLiteral("000001")));
    EXPECT_TRUE(Produto_Cobra_Taxa_Servico(QStringLiteral("000002")));
}

TEST(Couvert, PalavraDoDiaDaSemana) {
    const std::pair<QDate, const char *> casos[] = {
        {QDate(2024, 6, 3), "segunda"}, {QDate(2024, 6, 4), "terca"},  {QDate(2024, 6, 5), "quarta"},
        {QDate(2024, 6, 6), "quinta"},  {QDate(2024, 6, 7), "sexta"},  {QDate(2024, 6, 8), "sabado"},
        {QDate(2024, 6, 9), "domingo"}, {QDate(), ""},
    };
    for (const auto &[data, palavra] : casos) EXPECT_EQ(Dia_Semana_Couvert(data), QLatin1String(palavra)) << data.toString().toStdString();
}

TEST(Couvert, JanelaComoSempreFoiTestada) {
    struct Caso {
        QTime agora, inicio, fim;
        bool vale;
    };
    const Caso casos[] = {
        {QTime(23, 59, 30), QTime(20, 0), QTime(2, 0), false},  // past 23:59:00
        {QTime(23, 59, 0), QTime(20, 0), QTime(2, 0), true},
        {QTime(0, 30), QTime(20, 0), QTime(2, 0), true},        // after midnight, before the end
        {QTime(0, 0, 0), QTime(20, 0), QTime(2, 0), false},     // before 00:00:01
        {QTime(2, 0, 1), QTime(20, 0), QTime(2, 0), false},
        {QTime(19, 59), QTime(20, 0), QTime(2, 0), false},
        {QTime(18, 0), QTime(12, 0), QTime(15, 0), true},       // a start before the end holds all day
        {QTime(3, 0), QTime(12, 0), QTime(15, 0), true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Janela_Couvert(c.agora, c.inicio, c.fim), c.vale) << c.agora.toString().toStdString();
}

TEST(Couvert, DataDoMovimentoNaAberturaERelogioNoCouvertManual) {
    BancoSalao b;
    b.executar(QStringLiteral("insert into couvert (dia, hora_ini, hora_fim, valor, ativo) values ('sexta', '18:00', '23:00', 12.5, 1)"));
    b.executar(QStringLiteral("insert into couvert (dia, hora_ini, hora_fim, valor, ativo) values ('sabado', '20:00', '02:00', 15, 1)"));
    const QDate sexta(2024, 6, 7), sabado(2024, 6, 8), domingo(2024, 6, 9);
    // Friday's business day going on after midnight: Friday's row at opening (00:30 <= 23:00).
    EXPECT_EQ(Couvert_Abertura_Mesa(sexta, QTime(0, 30)), m("12,5"));
    // Saturday's row: no cover at 23:59:30, one at 00:30 while the business date is Saturday.
    EXPECT_FALSE(Couvert_Abertura_Mesa(sabado, QTime(23, 59, 30)).has_value());
    EXPECT_EQ(Couvert_Abertura_Mesa(sabado, QTime(0, 30)), m("15"));
    EXPECT_FALSE(Couvert_Abertura_Mesa(sabado, QTime(10, 0)).has_value());
    EXPECT_FALSE(Couvert_Abertura_Mesa(domingo, QTime(21, 0)).has_value());  // no row that day
    // The manual entry takes the clock's date, without the window.
    EXPECT_EQ(Couvert_Manual(sabado), m("15"));
    EXPECT_FALSE(Couvert_Manual(domingo).has_value());
}

} // namespace
