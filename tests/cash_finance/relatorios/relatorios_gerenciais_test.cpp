// The management reports on a store with two closed days and an open one: each generator's
// rows, headers and totals on the text of its preview's PDF, the live and history tables read
// together, the commission figures, the NFC-e gathering, empty periods and a start after the end,
// hostile names, and an unreadable logo.

#include "cash_finance/relatorios/apoio_relatorios.h"

#include "shell/comum/canais_dialogos.h"

#include <QProcess>
#include <QRegularExpression>

#include <map>

namespace {

// The body is empty because the store and the `previas` the tests read come from RelatoriosTeste.
// GoogleTest builds a new fixture object for each TEST_F, but within one test every report sees
// the rows the test added or changed before it, so the order of inserts, deletes and reports
// inside a test matters.
class Relatorios : public RelatoriosTeste {};

// A plain substring search over the whole text of a preview, so a bare amount is satisfied
// wherever it appears and "10,00" is also found inside "110,00". Where the place of an amount
// matters, the caption goes into the expected string too, as in "Total Comissão R$ 10,00". EXPECT
// keeps the loop going, so one run lists every missing piece.
void contem(const QString &texto, const QStringList &esperados, const char *nome = "") {
    for (const QString &e : esperados)
        EXPECT_TRUE(texto.contains(e)) << nome << ": falta [" << e.toStdString() << "]\n" << texto.toStdString();
}
// An absence is also true of an empty text or of the wrong report, so this check needs a `contem`
// or a count of previews beside it to show that the expected report was made. As the search is by
// substring, a prefix rules out a whole family: "CLIENTE 1" excludes CLIENTE 11 to CLIENTE 14.
void naoContem(const QString &texto, const QStringList &ausentes, const char *nome = "") {
    for (const QString &e : ausentes)
        EXPECT_FALSE(texto.contains(e)) << nome << ": sobra [" << e.toStdString() << "]\n" << texto.toStdString();
}

} // namespace

// The two dates lie in different centuries. A reading that kept only "99" and "26" and put the
// same century before both would get one of them wrong.
TEST_F(Relatorios, DatasDoDialogoViramDatasSemAnoDeDoisDigitos) {
    Canais().Relatorio_Data_Inicial = QStringLiteral("28/02/1999");
    Canais().Relatorio_Data_Final = QStringLiteral("05/03/2026");
    Canais().Relatorio_Parametro1 = QStringLiteral("ANA");
    const auto p = Periodo_Dos_Parametros();
    // The optional must hold a value before the lines below dereference it, so this is an ASSERT
    // and not an EXPECT.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->inicio, QDate(1999, 2, 28));
    // This also ties the fixture's constant to 05/03/2026, the date the other tests write out
    // literally in their expected headers.
    EXPECT_EQ(p->fim, kAberto);
    EXPECT_EQ(p->parametro, QStringLiteral("ANA"));
    // February has no 31st. The final date is still the good one set above, so the empty result
    // comes from the initial date alone.
    Canais().Relatorio_Data_Inicial = QStringLiteral("31/02/2026");
    EXPECT_FALSE(Periodo_Dos_Parametros());
}

// One set of sales is read through four filters: a blank operator, a real one in another letter
// case, a hostile one and none. The amounts are chained: 169,00 of sales less 69,00 of cost gives
// the 100,00 of profit, and the 40-column list must reach the same figures by its own layout.
TEST_F(Relatorios, ProdutosVendidosA4ComOperadorEOsDiasFechadosEAberto) {
    // All operators over the closed days and the open one (the open day's live row included).
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(kAnteontem, kAberto, QStringLiteral("  "))));
    // A copy, because `ultimo()` follows the latest preview and the reports below replace what it
    // returns.
    const QString todos = previas.ultimo();
    contem(todos, {QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"), QStringLiteral("PERÍODO: 03/03/2026 A 05/03/2026"),
                   QStringLiteral("Operador: TODOS"), QStringLiteral("PIZZARIA BELLA LTDA"), QStringLiteral("CNPJ: 11.222.333/0001-81"),
                   QStringLiteral("REFRIGERANTE"), QStringLiteral("GRANDE"), QStringLiteral("Total Venda R$ 169,00"),
                   QStringLiteral("Total Custo R$ 69,00"), QStringLiteral("Total Lucro R$ 100,00")},
           "todos");
    // The operator compared in upper case: "joao" finds "Joao".
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(kAnteontem, kAberto, QStringLiteral("joao"))));
    // The header repeats the operator as typed, in lower case, although the rows were found under
    // "Joao". Sales of 7,00 with a profit of 4,00 leave a cost of 3,00.
    contem(previas.ultimo(), {QStringLiteral("Operador: joao"), QStringLiteral("Total Venda R$ 7,00"), QStringLiteral("Total Lucro R$ 4,00")},
           "joao");
    // GRANDE is in the list of all operators, so its absence here shows that the filter cuts the
    // rows as well as the total.
    naoContem(previas.ultimo(), {QStringLiteral("GRANDE")}, "joao");
    // A name holding a quote is only a name.
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(kAnteontem, kAberto, QStringLiteral("X' or '1'='1"))));
    // If the text were pasted into the statement, its '1'='1' would be true for every row and the
    // total would be 169,00 again. Zero means it was compared as one whole name that no operator
    // has.
    contem(previas.ultimo(), {QStringLiteral("Total Venda R$ 0,00")}, "hostil");

    // The 40-column list gives the same profit for all operators.
    ASSERT_TRUE(Produtos_Vendidos_40(Periodo_De(kAnteontem, kAberto)));
    // The 150,00 is the amount of the whole line and not a unit price: 3 times 150,00 would be
    // 450,00, more than the 169,00 of the entire report. The other products account for the
    // remaining 19,00.
    contem(previas.ultimo(), {QStringLiteral("Relatório de Produtos Vendidos"), QStringLiteral("PIZZARIA BELLA"),
                              QStringLiteral("PERÍODO: 03/03/2026 a 05/03/2026"), QStringLiteral("Quant.: 3 x R$ 150,00"),
                              QStringLiteral("Total Venda R$ 169,00"), QStringLiteral("Total Lucro R$ 100,00")},
           "40");
}

// Short checks of the reports that have a single layout and no commission rules. The customer and
// supplier lists take no period, so they depend only on the registers.
TEST_F(Relatorios, PizzasItensExcluidosEListas) {
    ASSERT_TRUE(Relatorio_Pizzas_Vendidas_Tamanho(Periodo_De(kOntem, kAberto)));
    contem(previas.ultimo(), {QStringLiteral("Pizzas Vendidas (Tamanhos)"), QStringLiteral("04/03/2026 a 05/03/2026"),
                              QStringLiteral("GRANDE"), QStringLiteral("150,00")},
           "pizzas");
    // Yesterday alone is enough here, as the removed item belongs to that closed day. The line is
    // recognised by its product, the waiter and the reason given.
    ASSERT_TRUE(Produtos_Cancelados_Mesa_40(Periodo_De(kOntem, kOntem)));
    contem(previas.ultimo(), {QStringLiteral("Relatório de Produtos Cancelados"), QStringLiteral("1 - SUCO"), QStringLiteral("ANA"),
                              QStringLiteral("CLIENTE DESISTIU")},
           "excluidos");
    ASSERT_TRUE(Relatorio_Clientes());
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE CLIENTES"), QStringLiteral("Maria Souza"), QStringLiteral("RUA B 5")}, "clientes");
    ASSERT_TRUE(Relatorio_Fornecedores());
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE FORNECEDORES")}, "fornecedores");
}

// The first half adds items to an extra table, number 9, and removes them again between reports;
// the second half counts on the fixture's original figures. An item left behind would shift every
// later total, for instance ANA's 150,00 in the detailed cases.
TEST_F(Relatorios, ComissoesPelasRegras) {
    // Waiters at 10 %: ANA 100 + 50 on closed days, BETO 80 on the open day.
    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(kOntem, kAberto)));
    // The summary applies one rate to everybody: 15,00 for ANA and 8,00 for BETO make the 23,00.
    // BETO's own rate is 12,5 %, which the detailed report below uses, so the same 80,00 earns
    // 8,00 here and 10,00 there.
    contem(previas.ultimo(), {QStringLiteral("Relatório de Comissão de Garçons"), QStringLiteral("ANA"), QStringLiteral("150,00"),
                              QStringLiteral("15,00"), QStringLiteral("BETO"), QStringLiteral("80,00"),
                              QStringLiteral("Total Comissão R$ 23,00")},
           "garcons");

    // A waiter's name longer than the report's narrow grouping key is still summed whole and
    // apart from another that shares its first 60 letters.
    const QString longo = QStringLiteral("GARCOM DE NOME MUITO COMPRIDO QUE PASSA DOS SESSENTA CARACTERES ");
    // The parent row for the items tried below. It stays until the end of the experiments while
    // the items change, and its own 70,00 is never what earns commission: with an item of 60,00
    // under it the report adds 6,00, not 7,00.
    x(QStringLiteral("insert into mesas_mov (cd_pedido, data, data_movimento, subtotal, total) values (9, %1, %1, 70, 70)").arg(d(kOntem)));
    // The shared part is 64 characters long with its final space, so the names differ only in the
    // 65th, A or B. A grouping key cut at 60 would see one waiter.
    x(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                     "values (9, '%1A', '10', 'SUCO', 1, 30, %2)")
          .arg(longo, d(kOntem)));
    x(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                     "values (9, '%1B', '10', 'SUCO', 1, 40, %2)")
          .arg(longo, d(kOntem)));
    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(kOntem, kAberto)));
    // The two waiters add 3,00 and 4,00 to the earlier 23,00, which gives 30,00.
    contem(previas.ultimo(), {QStringLiteral("ANA"), QStringLiteral("150,00"), QStringLiteral("30,00"), QStringLiteral("40,00"),
                              QStringLiteral("Total Comissão R$ 30,00")},
           "garcons de nome longo");
    // Had the two names been merged, one row of 70,00 would appear. The total commission cannot
    // tell, since 7,00 on the merged row equals 3,00 plus 4,00, so the rows themselves are
    // checked.
    naoContem(previas.ultimo(), {QStringLiteral("70,00")}, "garcons de nome longo");
    // Only the items go; the table's row is kept so that the next item has a sale of the period to
    // join.
    x(QStringLiteral("delete from mesas_descricao_mov where cd_pedido=9"));
    // An accented name comes back as it was typed.
    x(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                     "values (9, 'JOSÉ CONCEIÇÃO', '10', 'SUCO', 1, 60, %1)")
          .arg(d(kOntem)));
    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(kOntem, kAberto)));
    // 10 % of the 60,00 is 6,00, on top of the fixture's 23,00.
    contem(previas.ultimo(), {QStringLiteral("JOSÉ CONCEIÇÃO"), QStringLiteral("60,00"), QStringLiteral("Total Comissão R$ 29,00")},
           "garcom com acento");
    // Without this the 6,00 of this waiter would still be in the next total, which expects only
    // the new item's 5,00 over the 23,00.
    x(QStringLiteral("delete from mesas_descricao_mov where cd_pedido=9"));
    // A name past the shortest key and within the wider one.
    x(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                     "values (9, 'MARIA DO SALÃO DE FESTAS NOVO', '10', 'SUCO', 1, 50, %1)")
          .arg(d(kOntem)));
    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(kOntem, kAberto)));
    // 23,00 plus 10 % of 50,00 gives 28,00. The name must come back complete, not cut at the width
    // of a shorter key.
    contem(previas.ultimo(), {QStringLiteral("MARIA DO SALÃO DE FESTAS NOVO"), QStringLiteral("50,00"), QStringLiteral("Total Comissão R$ 28,00")},
           "garcom de nome medio");
    x(QStringLiteral("delete from mesas_descricao_mov where cd_pedido=9"));
    // The detailed report groups products by name and code; an accented name comes back whole,
    // and a name past the narrow key is grouped at full width, the two products that share
    // its start apart.
    const QString produtoLongo = QString(QStringLiteral("PIZZA ")).repeated(30);
    // Adds an item sold by ANA to table 9 on the closed day. The code is 99 in every call, so the
    // products it creates can be told apart by name only, which is what puts the grouping by name
    // to the test.
    const auto itemAna = [&](const QString &nome, const QString &total) {
        x(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                         "values (9, 'ANA', '99', '%1', 1, %2, %3)")
              .arg(nome, total, d(kOntem)));
    };
    itemAna(QStringLiteral("AÇAÍ"), QStringLiteral("7"));
    ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(kOntem, kOntem, QStringLiteral("ANA"))));
    // ANA's 150,00 of that day plus the new 7,00. The expected line holds code, name, quantity and
    // amount together, so the accented name is checked in its own row.
    contem(previas.ultimo(), {QStringLiteral("99 AÇAÍ 1 7,00"), QStringLiteral("Total R$ 157,00")}, "produto com acento");
    // The base name repeats "PIZZA " 30 times, 180 characters in all, and the final letter is the
    // only difference between the two products.
    itemAna(produtoLongo + QStringLiteral("A"), QStringLiteral("11"));
    itemAna(produtoLongo + QStringLiteral("B"), QStringLiteral("13"));
    ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(kOntem, kOntem, QStringLiteral("ANA"))));
    // The 7,00 item is still in place, so the total is 150,00 + 7,00 + 11,00 + 13,00 = 181,00.
    contem(previas.ultimo(), {QStringLiteral("11,00"), QStringLiteral("13,00"), QStringLiteral("Total R$ 181,00")}, "produto de nome longo");
    // 24,00 is 11,00 plus 13,00, the amount a single merged row would show. The total would be
    // 181,00 in both cases.
    naoContem(previas.ultimo(), {QStringLiteral("24,00")}, "produto de nome longo");
    x(QStringLiteral("delete from mesas_descricao_mov where cd_pedido=9"));
    // With the items and their parent gone, the sales are the fixture's own again, as the figures
    // from here on require.
    x(QStringLiteral("delete from mesas_mov where cd_pedido=9"));

    // `nome` only labels the failures; `garcom` goes into the period as the report's parameter.
    // The rate comes from the employee's record: ANA 10 % of 150,00 is 15,00 and BETO 12,5 % of
    // 80,00 is 10,00. A name not on record gives rate 0 and no rows, yet the report is still
    // produced.
    struct Caso {
        const char *nome;
        QDate ini, fim;
        QString garcom;
        QStringList esperado;
    } detalhados[] = {
        {"ANA nos dias fechados", kOntem, kOntem, QStringLiteral("ANA"),
         {QStringLiteral("ANA - 04/03/2026 a 04/03/2026"), QStringLiteral("Total R$ 150,00"), QStringLiteral("Comissão % 10"),
          QStringLiteral("Comissão R$ 15,00")}},
        {"BETO no dia aberto (ativa)", kAberto, kAberto, QStringLiteral("BETO"),
         {QStringLiteral("Total R$ 80,00"), QStringLiteral("Comissão % 12,5"), QStringLiteral("Comissão R$ 10,00")}},
        {"BETO num periodo que contem o dia aberto", kOntem, kAberto, QStringLiteral("BETO"),
         {QStringLiteral("Total R$ 80,00"), QStringLiteral("Comissão R$ 10,00")}},
        {"garcom fora do cadastro", kOntem, kAberto, QStringLiteral("X' or '1'='1"),
         {QStringLiteral("Total R$ 0,00"), QStringLiteral("Comissão % 0"), QStringLiteral("Comissão R$ 0,00")}},
    };
    // BETO's 80,00 is on the open day, so it has to be found both when the period is that day
    // alone and when the period starts on a closed one.
    for (const Caso &c : detalhados) {
        ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(c.ini, c.fim, c.garcom))) << c.nome;
        contem(previas.ultimo(), c.esperado, c.nome);
    }

    // Couriers: 5 % of 200 (the fee earns nothing, the cancelled order is out); ZECA's open day.
    ASSERT_TRUE(Relatorio_Comissao_Entregador(Periodo_De(kOntem, kAberto)));
    // For each courier the goods, the fee and the commission are separate amounts. ZECA's 6,00 on
    // 60,00 means 10 %, against JOAO's 5 %, and his fee is the 8,00 left when JOAO's 30,00 is
    // taken from the 38,00 total.
    contem(previas.ultimo(), {QStringLiteral("JOAO D'AVILA"), QStringLiteral("200,00"), QStringLiteral("30,00"), QStringLiteral("10,00"),
                              QStringLiteral("ZECA"), QStringLiteral("60,00"), QStringLiteral("6,00"), QStringLiteral("Total Taxa R$ 38,00")},
           "entregadores");
    // Each courier's commission under its caption, the currency said once.
    contem(previas.ultimo(), {QStringLiteral("Total Pedidos R$ 200,00"), QStringLiteral("Total Comissão R$ 10,00")}, "entregadores");
    naoContem(previas.ultimo(), {QStringLiteral("R$ R$")}, "entregadores");

    // Sellers: NF-e 100 (the cancelled one out), sales order 70, counter sales 30 + 20 closed and
    // 40 on the open day = 260 at 2 % = 5,20; a seller without sales has no row.
    const std::vector<TComissaoVendedor> v = Comissao_Vendedores(Periodo_De(kOntem, kAberto));
    // A fatal check, since the lines below read `v[0]`. The single element also shows that the
    // seller without sales was left out of the data and not merely hidden by the layout.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].vendedor, QStringLiteral("VERA"));
    // The amounts are compared as formatted text with two decimals, so the rounding of the
    // commission is part of the check: 2 % of 260,00 is 5,20.
    EXPECT_EQ(v[0].venda.formatQ(2), QStringLiteral("260,00"));
    EXPECT_EQ(v[0].comissao.formatQ(2), QStringLiteral("5,20"));
    // Without the open day its live 40,00 drops out: 100,00 + 70,00 + 30,00 + 20,00 = 220,00.
    EXPECT_EQ(Comissao_Vendedores(Periodo_De(kOntem, kOntem))[0].venda.formatQ(2), QStringLiteral("220,00"));
    ASSERT_TRUE(Relatorio_Comissao_Vendedores(Periodo_De(kOntem, kAberto)));
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE COMISSÃO DE VENDEDORES"), QStringLiteral("VERA"), QStringLiteral("R$ 260,00"),
                              QStringLiteral("R$ 5,20"), QStringLiteral("Total Vendas R$ 260,00"), QStringLiteral("Total Comissão R$ 5,20")},
           "vendedores");
    naoContem(previas.ultimo(), {QStringLiteral("SEM VENDA")}, "vendedores");
    // A whole rate is written without decimal places, in the form the detailed report shows as
    // "Comissão % 10".
    EXPECT_EQ(Percentual_Simples(Currency::fromUnits(10)), QStringLiteral("10"));
}

// Four orders carry all the cases. CLIENTE 11 was delivered by JOAO for 230,00 with the fee,
// CLIENTE 12 is his cancelled one, CLIENTE 13 was cancelled without a courier, and CLIENTE 14 is
// ZECA's on the open day for 68,00. The 298,00 of the full list is 230,00 plus 68,00, and its
// 38,00 of fees is 30,00 plus 8,00.
TEST_F(Relatorios, PedidosDeliveryCanceladosEEntregasPorEntregador) {
    ASSERT_TRUE(Relatorio_Pedidos_Delivery(Periodo_De(kAnteontem, kAberto)));
    const QString todos = previas.ultimo();
    // Cancelled orders are listed but out of the totals and of the count beside them; the open
    // day's live order is in.
    contem(todos, {QStringLiteral("Relatório de Pedidos Delivery"), QStringLiteral("03/03/2026 a 05/03/2026"), QStringLiteral("CLIENTE 11"),
                   QStringLiteral("CLIENTE 12"), QStringLiteral("CLIENTE 14"), QStringLiteral("*** CANCELADO ***"),
                   QStringLiteral("Quantidade de Entregas: 2"), QStringLiteral("Total Taxa Entrega R$ 38,00"),
                   QStringLiteral("Total Geral R$ 298,00")},
           "delivery");
    ASSERT_TRUE(Relatorio_Pedidos_Cancelados(Periodo_De(kAnteontem, kAberto)));
    // The rule turns round in this report: cancelled orders are left out of the sums elsewhere,
    // but here they are the rows, so both are counted and their fees and totals added up.
    contem(previas.ultimo(), {QStringLiteral("Relatório de Pedidos Cancelados"), QStringLiteral("CLIENTE 12"), QStringLiteral("CLIENTE 13"),
                              QStringLiteral("Total Taxa Entrega R$ 10,00"), QStringLiteral("Total Geral R$ 75,00"),
                              QStringLiteral("Quantidade de Entregas: 2")},
           "cancelados");
    // CLIENTE 11 was delivered, so he must not be among the cancelled ones although his date is in
    // the period.
    naoContem(previas.ultimo(), {QStringLiteral("CLIENTE 11")}, "cancelados");

    // A courier whose name holds a quote: both his orders listed, his cancelled one out of the sums
    // and the count.
    ASSERT_TRUE(Relatorio_Entregas_Entregador(Periodo_De(kAnteontem, kAberto, QStringLiteral("JOAO D'AVILA"))));
    contem(previas.ultimo(), {QStringLiteral("CLIENTE 11"), QStringLiteral("CLIENTE 12")}, "joao");
    // Two orders are listed but one is counted: 200,00 of goods plus 30,00 of fee is the 230,00.
    contem(previas.ultimo(), {QStringLiteral("Entregas de: JOAO D'AVILA"), QStringLiteral("Quantidade de Entregas: 1"),
                              QStringLiteral("Total Taxa Entrega R$ 30,00"), QStringLiteral("Total Geral R$ 230,00")},
           "joao");
    naoContem(previas.ultimo(), {QStringLiteral("CLIENTE 14")}, "joao");
    // No courier: every order listed, the cancelled one without courier too; the two delivered counted.
    ASSERT_TRUE(Relatorio_Entregas_Entregador(Periodo_De(kAnteontem, kAberto)));
    // An omitted courier means no filter, so the totals are those of the general delivery report
    // above.
    contem(previas.ultimo(), {QStringLiteral("CLIENTE 13"), QStringLiteral("Quantidade de Entregas: 2"),
                              QStringLiteral("Total Geral R$ 298,00")},
           "todos");
    // Exactly the open day: the live table.
    ASSERT_TRUE(Relatorio_Entregas_Entregador(Periodo_De(kAberto, kAberto, QStringLiteral("ZECA"))));
    // 60,00 of goods and 8,00 of fee make ZECA's 68,00.
    contem(previas.ultimo(), {QStringLiteral("Quantidade de Entregas: 1"), QStringLiteral("Total Geral R$ 68,00")}, "zeca");
}

// A salesperson's name longer than its column goes on under it, whole: every word of it stays
// left of the "Total R$" column, none runs under the next column to be cut at its edge.
TEST_F(Relatorios, NomeDoVendedorInteiroNaSuaColuna) {
    // Sale 22 belongs to yesterday's closed day, so its row is changed in the history table, and
    // the report below covers that day only.
    x(QStringLiteral("update pdv_mov set vendedor = 'JOAO VENDEDOR DE OLIVEIRA ALBUQUERQUE' where cd_pedido = 22"));
    ASSERT_TRUE(Relatorio_Pedidos_Vendas_PDV(Periodo_De(kOntem, kOntem)));
    QProcess pr;
    // Plain text cannot show where a word stands on the page. With `-bbox` pdftotext writes every
    // word with the coordinates of its box, and "-" sends the result to standard output. The
    // program must be installed on the machine that runs the tests.
    pr.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), previas.arquivos.last(), QStringLiteral("-")});
    // The -1 waits without a time limit. The call returns false when the program could not be
    // started, which ends the test here instead of searching an empty output.
    ASSERT_TRUE(pr.waitForFinished(-1));
    const QString html = QString::fromUtf8(pr.readAllStandardOutput());
    // Group 1 is the left edge of the word, group 2 its right edge and group 3 the word itself.
    const QRegularExpression palavra(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    double inicioTotal = 0;
    std::map<QString, double> fim;
    for (auto it = palavra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Only the first "Total" sets the limit, the zero serving as "not found yet"; later ones
        // do not move it. The comparison is exact, so "TOTAL" in capitals does not count.
        if (m.captured(3) == QLatin1String("Total") && inicioTotal == 0) inicioTotal = m.captured(1).toDouble();
        // A word can occur more than once, so the rightmost edge seen is kept, the strictest value
        // for the comparison below. A new key starts at 0, which the first occurrence replaces.
        fim[m.captured(3)] = std::max(fim[m.captured(3)], m.captured(2).toDouble());
    }
    // Zero would mean that no column heading was found, and there would be no limit to compare the
    // words with.
    ASSERT_GT(inicioTotal, 0) << html.toStdString();
    for (const char *p : {"JOAO", "VENDEDOR", "OLIVEIRA", "ALBUQUERQUE"}) {
        // This has to come before the comparison: `fim[...]` creates a missing word with edge 0,
        // which is left of any column, so a word lost from the page would pass.
        ASSERT_TRUE(fim.count(QString::fromLatin1(p))) << p << "\n" << previas.ultimo().toStdString();
        EXPECT_LT(fim[QString::fromLatin1(p)], inicioTotal) << p;
    }
}

// Sales, orders, quotes and invoices are each checked with the valid and the cancelled ones apart.
// Several amounts are the same rows that feed the sellers' commission: 50,00 of closed counter
// sales, 40,00 on the open day, 70,00 of sales orders and 100,00 of NF-e.
TEST_F(Relatorios, VendasPedidosOrcamentosENotas) {
    ASSERT_TRUE(Relatorio_Pedidos_Vendas_PDV(Periodo_De(kOntem, kOntem)));
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE VENDAS (PDV) 04/03/2026 a 04/03/2026"), QStringLiteral("CONSUMIDOR 21"),
                              QStringLiteral("DINHEIRO / PIX"), QStringLiteral("CONSUMIDOR 22"), QStringLiteral("TOTAL R$ 50,00")},
           "pdv");
    // CONSUMIDOR 23 is the cancelled sale of 15,00. It appears in the report of cancelled sales
    // below, and with it the total here would be 65,00.
    naoContem(previas.ultimo(), {QStringLiteral("CONSUMIDOR 23")}, "pdv");
    // Up to the open day: its live sale comes with its payment, read from the live table.
    ASSERT_TRUE(Relatorio_Pedidos_Vendas_PDV(Periodo_De(kOntem, kAberto)));
    // The closed day's 50,00 and the live sale's 40,00 give 90,00. Each sale must bring its own
    // payment, from the history for CONSUMIDOR 21 and from the live table for CONSUMIDOR 24.
    contem(previas.ultimo(), {QStringLiteral("CONSUMIDOR 21"), QStringLiteral("DINHEIRO / PIX"), QStringLiteral("CONSUMIDOR 24"),
                              QStringLiteral("CREDITO"), QStringLiteral("TOTAL R$ 90,00")},
           "pdv com o dia aberto");
    ASSERT_TRUE(Relatorio_Pedidos_Vendas_PDV_Cancelados(Periodo_De(kOntem, kOntem)));
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE VENDAS (PDV) - CANCELADAS"), QStringLiteral("CONSUMIDOR 23"),
                              QStringLiteral("TOTAL R$ 15,00")},
           "pdv cancelados");

    ASSERT_TRUE(Relatorio_Pedidos_Vendas(Periodo_De(kOntem, kOntem)));
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE VENDAS (PEDIDO) 04/03/2026 a 04/03/2026"), QStringLiteral("000031"),
                              QStringLiteral("LOJA A"), QStringLiteral("Total R$ 70,00")},
           "pedidos");
    ASSERT_TRUE(Relatorio_Pedidos_Vendas_Cancelados(Periodo_De(kOntem, kOntem)));
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE VENDAS (PEDIDO) - CANCELADAS"), QStringLiteral("LOJA B"),
                              QStringLiteral("Total R$ 33,00")},
           "pedidos cancelados");
    ASSERT_TRUE(Relatorio_Orcamentos(Periodo_De(kOntem, kOntem)));
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE ORÇAMENTOS 04/03/2026 a 04/03/2026"), QStringLiteral("000041"),
                              QStringLiteral("LOJA C"), QStringLiteral("99,00")},
           "orcamentos");

    // NF-e: a note in another status is listed and in neither total.
    ASSERT_TRUE(Relatorio_NFe_Emitidas(Periodo_De(kOntem, kOntem)));
    // Only the two totals are summed, valid 100,00 and cancelled 45,00; the rejected note of
    // EMPRESA Z must show its row and its status all the same.
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE NF-e EMITIDA 04/03/2026 a 04/03/2026"), QStringLiteral("EMPRESA X"),
                              QStringLiteral("EMPRESA Z"), QStringLiteral("Rejeitado"), QStringLiteral("Total NF-e Válida R$ 100,00"),
                              QStringLiteral("Total NF-e Cancelada R$ 45,00")},
           "nfe");
}

TEST_F(Relatorios, ContasPorVencimentoEPorLiquidacao) {
    // Each case names what must be missing as well as what must be present, since an open bill and
    // a settled one differ only in the report where they belong: DISTRIBUIDORA is among the bills
    // to pay and absent from the paid ones, GAS the reverse. The settled reports keep the amount
    // due and the amount paid apart, such as 90,00 against 95,00.
    struct Caso {
        const char *nome;
        std::function<bool(const TPeriodoRelatorio &)> gerar;
        TPeriodoRelatorio periodo;
        QStringList esperado, ausente;
    } casos[] = {
        {"receber TODOS", Relatorio_Contas_Receber, Periodo_De(kOntem, kOntem, QStringLiteral("TODOS")),
         {QStringLiteral("RELATÓRIO DE CONTAS A RECEBER"), QStringLiteral("Cliente: TODOS"), QStringLiteral("Maria Souza"),
          QStringLiteral("CARLOS"), QStringLiteral("TOTAL R$ 200,00")},
         {QStringLiteral("R3")}},
        {"receber de um cliente em maiusculas", Relatorio_Contas_Receber, Periodo_De(kOntem, kOntem, QStringLiteral("MARIA SOUZA")),
         {QStringLiteral("Cliente: MARIA SOUZA"), QStringLiteral("Maria Souza"), QStringLiteral("TOTAL R$ 120,00")},
         {QStringLiteral("CARLOS")}},
        {"receber com aspas", Relatorio_Contas_Receber, Periodo_De(kOntem, kOntem, QStringLiteral("X' or '1'='1")),
         {QStringLiteral("TOTAL R$ 0,00")},
         {QStringLiteral("CARLOS")}},
        {"pagar", Relatorio_Contas_Pagar, Periodo_De(kOntem, kOntem),
         {QStringLiteral("RELATÓRIO DE CONTAS A PAGAR"), QStringLiteral("DISTRIBUIDORA"), QStringLiteral("TOTAL R$ 300,00")},
         {QStringLiteral("OUTRO ESTADO"), QStringLiteral("GAS")}},
        {"pagas", Relatorio_Contas_Pagas, Periodo_De(kOntem, kOntem),
         {QStringLiteral("RELATÓRIO DE CONTAS PAGAS"), QStringLiteral("GAS"), QStringLiteral("TOTAL GERAL R$ 90,00"),
          QStringLiteral("TOTAL PAGO R$ 95,00")},
         {QStringLiteral("DISTRIBUIDORA")}},
        {"recebidas pela data de recebimento", Relatorio_Contas_Recebidas, Periodo_De(kOntem, kOntem),
         {QStringLiteral("RELATÓRIO DE CONTAS RECEBIDAS"), QStringLiteral("R3"), QStringLiteral("TOTAL GERAL R$ 50,00"),
          QStringLiteral("TOTAL RECEBIDO R$ 45,00")},
         {QStringLiteral("Maria Souza")}},
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(c.gerar(c.periodo)) << c.nome;
        // `simplified` reduces the double spaces to one and drops the last, the form in which the
        // preview's text holds the header. The time of issue that follows changes at each run, so
        // the expected text stops before it.
        contem(previas.ultimo(), c.esperado + QStringList{QStringLiteral("PERÍODO: 04/03/2026 A 04/03/2026  -  Emitido em: ").simplified()},
               c.nome);
        naoContem(previas.ultimo(), c.ausente, c.nome);
    }
}

// The gathering is checked first as data and then through the printed report. The order of the
// rows is part of the result: table orders, then deliveries, then counter sales, each with its
// live and closed days together.
TEST_F(Relatorios, NFCeReunidasDasMesasBalcaoEDelivery) {
    // Rows of the scratch table as the run sees them.
    const auto linhas = [](const std::vector<TLinhaNFCe> &v) {
        // Turns the rows into one line of text, so a single comparison covers their number, their
        // order and every field. A row reads "number day/month customer subtotal total status".
        QStringList l;
        for (const TLinhaNFCe &n : v)
            l << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(n.numero).arg(n.data.toString(QStringLiteral("dd/MM"))).arg(n.cliente,
                                                                                                                 n.sub_total.formatQ(2), n.total.formatQ(2), n.status);
        return l.join(QLatin1Char('|'));
    };
    // Closed days and the open one: a table order with XML (authorised) and one without (left
    // out), the open day's cancelled table order, a counter sale authorised and one cancelled,
    // a delivery authorised with its fees in the total, a cancelled one with its cancellation
    // XML (listed) and one without it (left out).
    EXPECT_EQ(linhas(Reunir_NFCe(Periodo_De(kAnteontem, kAberto))),
              QStringLiteral("501 04/03 AO CONSUMIDOR 100,00 110,00 Autorizado|503 05/03 AO CONSUMIDOR 80,00 88,00 Cancelado|"
                             "611 04/03 AO CONSUMIDOR 200,00 232,00 Autorizado|612 04/03 AO CONSUMIDOR 40,00 47,00 Cancelado|"
                             "721 04/03 AO CONSUMIDOR 30,00 30,00 Autorizado|723 04/03 AO CONSUMIDOR 15,00 15,00 Cancelado"));
    // The same period twice gives the same rows; another period only its own.
    EXPECT_EQ(linhas(Reunir_NFCe(Periodo_De(kAberto, kAberto))), QStringLiteral("503 05/03 AO CONSUMIDOR 80,00 88,00 Cancelado"));
    // A repeated run would show the row twice if the first had left its own in the scratch table.
    EXPECT_EQ(linhas(Reunir_NFCe(Periodo_De(kAberto, kAberto))), QStringLiteral("503 05/03 AO CONSUMIDOR 80,00 88,00 Cancelado"));
    // Nothing of a run stays for another workstation to see.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from RPT_NFCE")), QStringLiteral("0"));

    ASSERT_TRUE(Relatorio_NFCe_Emitidas(Periodo_De(kAnteontem, kAberto)));
    // The authorised notes add up to 110,00 + 232,00 + 30,00 = 372,00, and the cancelled ones to
    // 88,00 + 47,00 + 15,00 = 150,00.
    contem(previas.ultimo(), {QStringLiteral("RELATÓRIO DE NFC-e EMITIDA 03/03/2026 a 05/03/2026"), QStringLiteral("AO CONSUMIDOR"),
                              QStringLiteral("Total NFC-e Válida R$ 372,00"), QStringLiteral("Total NFC-e Cancelada R$ 150,00")},
           "nfce");
}

// A report without rows still returns true and still opens its preview, with the title and zeros
// in the totals. Each generator runs twice, on a period with no sales and on one that ends before
// it starts.
TEST_F(Relatorios, PeriodoVazioEInicioDepoisDoFimDaoOQuadroComTotaisZerados) {
    struct Caso {
        const char *nome;
        std::function<bool(const TPeriodoRelatorio &)> gerar;
        QStringList esperado;
    } casos[] = {
        {"produtos vendidos", Relatorio_Produtos_Vendidos, {QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"), QStringLiteral("Total Venda R$ 0,00")}},
        {"produtos vendidos 40", Produtos_Vendidos_40, {QStringLiteral("Relatório de Produtos Vendidos"), QStringLiteral("Total Lucro R$ 0,00")}},
        {"itens excluidos", Produtos_Cancelados_Mesa_40, {QStringLiteral("Relatório de Produtos Cancelados")}},
        {"pizzas", Relatorio_Pizzas_Vendidas_Tamanho, {QStringLiteral("Pizzas Vendidas (Tamanhos)"), QStringLiteral("Total Geral R$ 0,00")}},
        {"garcons", Relatorio_Comissao_Garcom, {QStringLiteral("Total Comissão R$ 0,00")}},
        {"garcom detalhado", Relatorio_Comissao_Garcom_Detalhado, {QStringLiteral("Comissão R$ 0,00")}},
        {"entregadores", Relatorio_Comissao_Entregador, {QStringLiteral("Relatório de Comissão de Entregador"), QStringLiteral("Total Taxa R$ 0,00")}},
        {"vendedores", Relatorio_Comissao_Vendedores, {QStringLiteral("Total Vendas R$ 0,00"), QStringLiteral("Total Comissão R$ 0,00")}},
        {"delivery", Relatorio_Pedidos_Delivery, {QStringLiteral("Relatório de Pedidos Delivery"), QStringLiteral("Total Geral R$ 0,00")}},
        {"delivery cancelados", Relatorio_Pedidos_Cancelados, {QStringLiteral("Total Taxa Entrega R$ 0,00")}},
        {"entregas", Relatorio_Entregas_Entregador, {QStringLiteral("Quantidade de Entregas: 0"), QStringLiteral("Total Geral R$ 0,00")}},
        {"pdv", Relatorio_Pedidos_Vendas_PDV, {QStringLiteral("TOTAL R$ 0,00")}},
        {"pdv cancelados", Relatorio_Pedidos_Vendas_PDV_Cancelados, {QStringLiteral("TOTAL R$ 0,00")}},
        {"pedidos", Relatorio_Pedidos_Vendas, {QStringLiteral("Total R$ 0,00")}},
        {"pedidos cancelados", Relatorio_Pedidos_Vendas_Cancelados, {QStringLiteral("Total R$ 0,00")}},
        {"orcamentos", Relatorio_Orcamentos, {QStringLiteral("RELATÓRIO DE ORÇAMENTOS")}},
        {"receber", Relatorio_Contas_Receber, {QStringLiteral("TOTAL R$ 0,00")}},
        {"pagar", Relatorio_Contas_Pagar, {QStringLiteral("TOTAL R$ 0,00")}},
        {"pagas", Relatorio_Contas_Pagas, {QStringLiteral("TOTAL GERAL R$ 0,00"), QStringLiteral("TOTAL PAGO R$ 0,00")}},
        {"recebidas", Relatorio_Contas_Recebidas, {QStringLiteral("TOTAL RECEBIDO R$ 0,00")}},
        {"nfe", Relatorio_NFe_Emitidas, {QStringLiteral("Total NF-e Válida R$ 0,00"), QStringLiteral("Total NF-e Cancelada R$ 0,00")}},
        {"nfce", Relatorio_NFCe_Emitidas, {QStringLiteral("Total NFC-e Válida R$ 0,00"), QStringLiteral("Total NFC-e Cancelada R$ 0,00")}},
    };
    const TPeriodoRelatorio vazio = Periodo_De(QDate(2025, 1, 1), QDate(2025, 1, 31));
    // The same dates in the right order do contain sales, so a generator that swapped the ends by
    // itself would print rows and fail below.
    const TPeriodoRelatorio invertido = Periodo_De(kAberto, kAnteontem);
    for (const Caso &c : casos) {
        for (const TPeriodoRelatorio &p : {vazio, invertido}) {
            const qsizetype antes = previas.textos.size();
            ASSERT_TRUE(c.gerar(p)) << c.nome;
            // Exactly one new preview per call. Without this check `ultimo()` could still be the
            // text of the previous report, and similar captions such as "TOTAL R$ 0,00" would
            // match it.
            ASSERT_EQ(previas.textos.size(), antes + 1) << c.nome;
            contem(previas.ultimo(), c.esperado, c.nome);
            // Short pieces that cover many rows: CLIENTE 11 to 14, every CONSUMIDOR of the counter
            // sales and the AO CONSUMIDOR of the NFC-e.
            naoContem(previas.ultimo(), {QStringLiteral("CLIENTE 1"), QStringLiteral("CONSUMIDOR"), QStringLiteral("REFRIGERANTE")}, c.nome);
        }
    }
    // The inverted period is the last of the inner loop, so the last text belongs to it. The
    // header keeps the two dates in the order given, not sorted.
    contem(previas.textos.last(), {QStringLiteral("05/03/2026 a 03/03/2026")}, "periodo como digitado");
}

// Every report over the days with sales: a caption that ends in "R$" is followed by the amount
// alone, never by an amount that brings its own "R$" ("Total Comissão R$ R$ 10,00").
TEST_F(Relatorios, MoedaDitaUmaVezEmCadaValor) {
    // `parametro` is empty except for the detailed waiter report, which needs a name to have rows
    // and therefore amounts to look at.
    struct Caso {
        const char *nome;
        std::function<bool(const TPeriodoRelatorio &)> gerar;
        QString parametro;
    } casos[] = {
        {"produtos vendidos", Relatorio_Produtos_Vendidos, {}},
        {"produtos vendidos 40", Produtos_Vendidos_40, {}},
        {"itens excluidos", Produtos_Cancelados_Mesa_40, {}},
        {"pizzas", Relatorio_Pizzas_Vendidas_Tamanho, {}},
        {"garcons", Relatorio_Comissao_Garcom, {}},
        {"garcom detalhado", Relatorio_Comissao_Garcom_Detalhado, QStringLiteral("ANA")},
        {"entregadores", Relatorio_Comissao_Entregador, {}},
        {"vendedores", Relatorio_Comissao_Vendedores, {}},
        {"delivery", Relatorio_Pedidos_Delivery, {}},
        {"delivery cancelados", Relatorio_Pedidos_Cancelados, {}},
        {"entregas", Relatorio_Entregas_Entregador, {}},
        {"pdv", Relatorio_Pedidos_Vendas_PDV, {}},
        {"pdv cancelados", Relatorio_Pedidos_Vendas_PDV_Cancelados, {}},
        {"pedidos", Relatorio_Pedidos_Vendas, {}},
        {"pedidos cancelados", Relatorio_Pedidos_Vendas_Cancelados, {}},
        {"orcamentos", Relatorio_Orcamentos, {}},
        {"receber", Relatorio_Contas_Receber, {}},
        {"pagar", Relatorio_Contas_Pagar, {}},
        {"pagas", Relatorio_Contas_Pagas, {}},
        {"recebidas", Relatorio_Contas_Recebidas, {}},
        {"nfe", Relatorio_NFe_Emitidas, {}},
        {"nfce", Relatorio_NFCe_Emitidas, {}},
    };
    for (const Caso &c : casos) {
        const qsizetype antes = previas.textos.size();
        // The period covers closed and open days, so the reports print real amounts and not only
        // zeros.
        ASSERT_TRUE(c.gerar(Periodo_De(kAnteontem, kAberto, c.parametro))) << c.nome;
        ASSERT_EQ(previas.textos.size(), antes + 1) << c.nome;
        // Both spellings are searched because the text taken from a PDF may or may not have a
        // space between two pieces printed side by side.
        naoContem(previas.ultimo(), {QStringLiteral("R$ R$"), QStringLiteral("R$R$")}, c.nome);
    }
}

// The logo is decoration, and a report must come out without it. Two layouts are tried for each
// value, the A4 one of the bills and the 40-column one of the products.
TEST_F(Relatorios, LogoIlegivelOuVazioNaoImpedeORelatorio) {
    for (const QString &valorLogo : {QStringLiteral("'nao e uma imagem'"), QStringLiteral("''"), QStringLiteral("null")}) {
        // The quotes are part of the listed values because they go into the statement as they are:
        // the three cases are a text that is no image, an empty value and an SQL null.
        x(QStringLiteral("update parametros set LOGO_40COL=%1").arg(valorLogo));
        const qsizetype antes = previas.textos.size();
        EXPECT_TRUE(Relatorio_Contas_Pagar(Periodo_De(kOntem, kOntem))) << valorLogo.toStdString();
        EXPECT_TRUE(Produtos_Vendidos_40(Periodo_De(kOntem, kOntem))) << valorLogo.toStdString();
        ASSERT_EQ(previas.textos.size(), antes + 2);
        // `antes` is the position of the first of the two new previews, the bills to pay, and its
        // supplier shows that the rows were printed and not just a blank page.
        contem(previas.textos[antes], {QStringLiteral("DISTRIBUIDORA")}, "logo");
    }
}
