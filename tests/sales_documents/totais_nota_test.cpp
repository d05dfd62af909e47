// The sales order's totals routine as a table of cases; the pending note's numbers, observations
// and rows for the five areas; and two workstations on a private Firebird server confirming
// notes at the same moment.
#include "apoio_documentos.h"

#include "floor/venda_comanda.h"
#include "sales/salao.h"
#include "sales_documents/nota_pendente.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <set>

namespace {

// The arguments are the texts as an order row holds them, with comma decimals and dots for
// thousands ("1.250,00"). The total is given, not derived, so a case can pair any quantity with
// any total. Code and description are the same in every row, because the cases differ only in
// amounts and operation.
TLinhaPedido linha(const char *qtd, const char *total, const char *operacao, const char *custo) {
    TLinhaPedido l;
    l.codigo = QStringLiteral("000010");
    l.descricao = QStringLiteral("ITEM");
    l.quantidade = QString::fromUtf8(qtd);
    l.total = QString::fromUtf8(total);
    l.operacao = QString::fromUtf8(operacao);
    l.custo = QString::fromUtf8(custo);
    return l;
}

// Takes SQL notation, with a dot for decimals ("-266.67"), unlike the comma texts given to linha;
// mixing the two notations in the table would break a case.
Currency m(const char *t) { return Currency::parseSql(t).value(); }

TEST(TotaisPedido, RegrasDeVendasDevolucoesDescontosCustoEMargem) {
    // The amounts are kept as text so that one row shows inputs and results together: descPorc,
    // descEsp and acrescimo go in, the rest is expected back. All pass through m except
    // margemTexto, which is compared as displayed, with a comma.
    struct Caso {
        const char *nome;
        std::vector<TLinhaPedido> linhas;
        const char *descPorc, *descEsp, *acrescimo;
        const char *vendas, *devolucao, *custo, *descPerc, *total, *lucro, *margem, *margemTexto;
    };
    // The first case traced: sales 90 less returns 20 leave 70; 10% of that is 7; 70 - 7 - 5 + 2
    // gives the total 60. Cost is quantity times unit cost, 2 x 30 + 1 x 15 = 75, with the
    // returned item added and not subtracted. Profit is 60 - 75 = -15 and the margin is profit
    // over cost, -15 / 75 = -20%. The margin is 0 whenever the cost or the total is 0, even with a
    // loss, as in the case with profit -60.
    const Caso casos[] = {
        {"exemplo: venda e devolução com descontos e acréscimo",
         {linha("2", "90,00", "Saída", "30"), linha("1", "20,00", "Entrada", "15")},
         "10", "5", "2", "90", "20", "75", "7", "60", "-15", "-20", "-20"},
        {"só devoluções: total negativo, o desconto percentual o aumenta",
         {linha("1", "20,00", "Entrada", "15")},
         "10", "0", "0", "0", "20", "15", "-2", "-18", "-33", "-220", "-220"},
        {"venda e devolução iguais: total 0 e margem 0", {linha("1", "50,00", "Saída", "30"), linha("1", "50,00", "Entrada", "30")},
         "0", "0", "0", "50", "50", "60", "0", "0", "-60", "0", "0"},
        {"operação desconhecida: só o custo conta", {linha("2", "100,00", "Saída", "10"), linha("1", "40,00", "Troca", "5")},
         "0", "0", "0", "100", "0", "25", "0", "100", "75", "300", "300"},
        {"linhas manuais sem custo: margem 0", {linha("3", "30,00", "Saída", "0")}, "0", "0", "0", "30", "0", "0", "0", "30", "30",
         "0", "0"},
        {"total 0 com custo: margem 0", {linha("1", "10,00", "Saída", "4")}, "0", "10", "0", "10", "0", "4", "0", "0", "-4", "0", "0"},
        {"linha com desconto maior que o valor: total negativo", {linha("1", "-5,00", "Saída", "3")}, "0", "0", "0", "-5", "0", "3",
         "0", "-5", "-8", "-266.67", "-266,67"},
        {"margem com decimais", {linha("3", "40,00", "Saída", "10")}, "0", "0", "0", "40", "0", "30", "0", "40", "10", "33.33",
         "33,33"},
        {"quantidade decimal e milhares", {linha("2,5", "1.250,00", "Saída", "400")}, "0", "0", "0", "1250", "0", "1000", "0", "1250",
         "250", "25", "25"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A copy, since the case is const and a blank row has to be appended to it.
        std::vector<TLinhaPedido> linhas = c.linhas;
        linhas.push_back({});  // blank rows are not counted
        const TTotaisPedido t = Calcular_Total_Produto(linhas, m(c.descPorc), m(c.descEsp), m(c.acrescimo));
        EXPECT_EQ(t.vendas, m(c.vendas));
        EXPECT_EQ(t.devolucao, m(c.devolucao));
        EXPECT_EQ(t.custo, m(c.custo));
        EXPECT_EQ(t.desconto_percentual, m(c.descPerc));
        EXPECT_EQ(t.total, m(c.total));
        EXPECT_EQ(t.lucro, m(c.lucro));
        // The margin comes rounded to two decimals: -8 over a cost of 3 is -266.666..., expected
        // as exactly -266.67.
        EXPECT_EQ(t.margem, m(c.margem));
        EXPECT_EQ(Texto_Curto(t.margem), QString::fromUtf8(c.margemTexto));
    }
}

// Text that is not a number counts as zero instead of failing, and an empty quantity makes the
// line total 0,00. Line totals round to cents: 3 x 0,333 = 0,999 becomes 1,00. A code is trimmed
// and padded to six digits only when it is numeric, so "ab7" comes back untouched. The short text
// drops trailing zeros.
TEST(TotaisPedido, TextosDeValoresECodigos) {
    EXPECT_EQ(Texto_Moeda(QStringLiteral("1234,5")), QStringLiteral("1.234,50"));
    EXPECT_EQ(Texto_Moeda(QStringLiteral("abc")), QStringLiteral("0,00"));
    EXPECT_EQ(Total_Linha_Pedido(QStringLiteral("3"), QStringLiteral("0,333")), QStringLiteral("1,00"));
    EXPECT_EQ(Total_Linha_Pedido(QStringLiteral(""), QStringLiteral("5,00")), QStringLiteral("0,00"));
    EXPECT_EQ(Codigo_Pedido_Seis(QStringLiteral(" 15 ")), QStringLiteral("000015"));
    EXPECT_EQ(Codigo_Pedido_Seis(QStringLiteral("ab7")), QStringLiteral("ab7"));
    EXPECT_EQ(Texto_Curto(m("2.5")), QStringLiteral("2,5"));
    EXPECT_EQ(Texto_Curto(m("40")), QStringLiteral("40"));
}

// ---------------------------------------------------------------- pending note

class NotaPendente : public DocumentosTeste {};

TEST_F(NotaPendente, CincoAreasComSeusNumerosChavesEObservacoes) {
    // The table area needs this row: the order key 4410 goes into the note's cd_pedido, while the
    // 7 shown in the number and the observation is the table's own number.
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (4410, 7, 'ABERTA')"));
    Salao().Cd_Pedido_Mesa = 4410;
    Salao().Cd_Comanda_Atual = 345;
    Venda_Comanda().Numero_Comanda_Fechamento = QStringLiteral("012");
    const qint64 provisorio = Variaveis().principal.Codigo_Provisorio;
    // The three areas without a stored document expect this provisional code as their key; being
    // negative, it cannot be confused with the positive keys 345 and 4410.
    ASSERT_LT(provisorio, 0);
    // Here coluna names the contas_receber column that must hold chave, since the areas do not all
    // keep their key in the same one.
    struct Caso {
        QString hint, numero, modulo, coluna, observacao;
        qint64 chave;
    };
    // The order of the rows matters: every note draws the next value of one counter shared by the
    // areas, so the expected numbers run from NP000001 to NP000005 whatever the area.
    const Caso casos[] = {
        {kNotaPendenteComanda, QStringLiteral("NP000001_COM:345"), QStringLiteral("COMANDA"), QStringLiteral("cd_pedido_comanda"),
         QStringLiteral("COMANDA: 012\rCD_PEDIDO_COMANDA: 345"), 345},
        {kNotaPendentePdv, QStringLiteral("NP000002_PDV"), QStringLiteral("PDV"), QStringLiteral("cd_pedido"), QString(), provisorio},
        {kNotaPendentePedido, QStringLiteral("NP000003_PED"), QStringLiteral("PEDIDO_VENDA"), QStringLiteral("cd_pedido_venda"), QString(),
         provisorio},
        {kNotaPendenteMesa, QStringLiteral("NP000004_MES:7"), QStringLiteral("MESA"), QStringLiteral("cd_pedido"), QStringLiteral("MESA: 7"),
         4410},
        {kNotaPendenteDelivery, QStringLiteral("NP000005_DEL"), QStringLiteral("DELIVERY"), QStringLiteral("cd_entrega"), QString(),
         provisorio},
    };
    std::set<qint64> chaves;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.hint.toStdString());
        TNotaPendente n;
        n.hint = c.hint;
        // The apostrophe would break an SQL statement that had the name pasted in unescaped; the
        // name must come back from the database unchanged.
        n.cliente = QStringLiteral("ANA D'ÁVILA");
        n.codigo_cliente = QStringLiteral("000007");
        n.valor = m("150.25");
        n.emissao = QDate(2026, 12, 14);
        n.vencimento = QDate(2027, 1, 13);
        // Runs before saving, with only the hint telling the area; the notes made by notaDoBalcao
        // skip this step and set provisorio themselves.
        Preencher_Area_Nota_Pendente(n);
        const auto g = Gravar_Nota_Pendente(n);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->numero, c.numero);
        chaves.insert(g->cd_creceber);
        const QString onde = QStringLiteral(" from contas_receber where cd_creceber = %1").arg(g->cd_creceber);
        EXPECT_EQ(valor(QStringLiteral("select trim(numero)") + onde), c.numero);
        EXPECT_EQ(valor(QStringLiteral("select trim(modulo)") + onde), c.modulo);
        EXPECT_EQ(valor(QStringLiteral("select ") + c.coluna + onde).toLongLong(), c.chave);
        // Areas without an observation expect QString(), which Qt treats as equal to an empty
        // text.
        EXPECT_EQ(valor(QStringLiteral("select trim(observacao)") + onde), c.observacao);
        EXPECT_EQ(valor(QStringLiteral("select trim(cliente)") + onde), QStringLiteral("ANA D'ÁVILA"));
        EXPECT_EQ(valor(QStringLiteral("select trim(cod_cliente)") + onde), QStringLiteral("000007"));
        EXPECT_EQ(valor(QStringLiteral("select trim(f_pagto)") + onde), QStringLiteral("NOTA PENDENTE"));
        EXPECT_EQ(valor(QStringLiteral("select cast(data_vencimento as varchar(10))") + onde), QStringLiteral("2027-01-13"));
        // The exact comparison of doubles works because 150.25 has an exact binary form; an amount
        // such as 150.10 would need a tolerance.
        EXPECT_EQ(valor(QStringLiteral("select valor_titulo") + onde).toDouble(), 150.25);
        EXPECT_EQ(valor(QStringLiteral("select pago") + onde), QStringLiteral("0"));
    }
    EXPECT_EQ(chaves.size(), 5u);
    // Another word writes nothing and draws no number.
    TNotaPendente outra;
    outra.hint = QStringLiteral("NOTA_PENDENTE_BALCAO");
    EXPECT_FALSE(Gravar_Nota_Pendente(outra).has_value());
    // Both fives assume that the test began with no titles and with the counter at zero.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from contas_receber")), 5);
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_NOTA_PENDENTE")), 5);
}

// An unreadable or empty term falls back to 30 days, so 14 December gives 13 January, across the
// year's end. "0" is a valid term and means the same day, not the fallback.
TEST(NotaPendenteVencimento, PrazoEmDias) {
    const QDate hoje(2026, 12, 14);
    EXPECT_EQ(Vencimento_Nota_Pendente(QStringLiteral("30"), hoje), QDate(2027, 1, 13));
    EXPECT_EQ(Vencimento_Nota_Pendente(QStringLiteral("0"), hoje), hoje);
    EXPECT_EQ(Vencimento_Nota_Pendente(QStringLiteral("x"), hoje), QDate(2027, 1, 13));
    EXPECT_EQ(Vencimento_Nota_Pendente(QStringLiteral(""), hoje), QDate(2027, 1, 13));
}

// ---------------------------------------------------------------- two workstations

constexpr int kNotasPorEstacao = 15;

// The index keeps the notes apart: this station uses 0 to 14 and the other 100 to 114, so the
// provisional codes, -1000 to -1014 and -1100 to -1114, never meet.
TNotaPendente notaDoBalcao(int i) {
    TNotaPendente n;
    n.hint = kNotaPendentePdv;
    n.cliente = QStringLiteral("CLIENTE %1").arg(i);
    n.codigo_cliente = QStringLiteral("000007");
    n.valor = Currency::fromUnits(10 + i);
    n.emissao = QDate::currentDate();
    n.vencimento = QDate::currentDate().addDays(30);
    n.provisorio = -1000 - i;
    return n;
}

// Registered during static initialization, before the tests run. The name must match the one
// passed to SegundaEstacao in the test below; the bool exists only to hold the registration.
[[maybe_unused]] const bool kConfirmaNotas = SegundaEstacao::Registrar("ConfirmaNotasPendentes", [] {
    for (int i = 0; i < kNotasPorEstacao; ++i) ASSERT_TRUE(Gravar_Nota_Pendente(notaDoBalcao(100 + i)).has_value());
});

TEST(NotaPendenteEstacoes, DuasEstacoesConfirmandoAoMesmoTempoTemNumerosEChavesDistintos) {
    BancoServidorTeste banco(QStringLiteral("nota_pendente_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    // Notes and titles stored before: the counters go on past them.
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into contas_receber (cd_creceber, numero) values (50, 'NP000040_MES:3')"));
    q->ExecSQL();
    banco.dm().IBTransaction1.CommitRetaining();
    Definir_Contador(QStringLiteral("CD_CRECEBER"), 50);
    Definir_Contador(QStringLiteral("CD_NOTA_PENDENTE"), 40);
    // The seeded title and the counters must be committed before the other station starts, because
    // its transactions cannot see uncommitted work.
    banco.dm().IBTransaction1.CommitRetaining();
    SegundaEstacao outra(QStringLiteral("ConfirmaNotasPendentes"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    // Released only once the other station has started, and just before this one's own loop, so
    // that the two runs of notes overlap.
    outra.Largar();
    for (int i = 0; i < kNotasPorEstacao; ++i) ASSERT_TRUE(Gravar_Nota_Pendente(notaDoBalcao(i)).has_value());
    // The other station has to finish before the rows are read, or its last notes could be missing
    // from the count.
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto l = banco.dm().Nova_Consulta();
    // The filter leaves out the title seeded above, which was inserted without a modulo.
    l->SetSQL(QStringLiteral("select cd_creceber, trim(numero) from contas_receber where modulo = 'PDV'"));
    l->Open();
    std::set<qint64> chaves;
    std::set<QString> numeros;
    int linhas = 0;
    for (l->First(); !l->Eof(); l->Next()) {
        ++linhas;
        chaves.insert(l->Fields(0).AsLargeInt());
        numeros.insert(l->Fields(1).AsString());
        EXPECT_GT(l->Fields(0).AsLargeInt(), 50);
        // Takes the six digits after "NP": "NP000041_PDV" gives 41, the lowest number allowed
        // after the stored 40.
        EXPECT_GT(l->Fields(1).AsString().mid(2, 6).toInt(), 40);
    }
    // The row count shows that no note was lost, and the sets that none was repeated: a duplicate
    // key or number would leave its set with fewer than 30 entries.
    EXPECT_EQ(linhas, 2 * kNotasPorEstacao);
    EXPECT_EQ(static_cast<int>(chaves.size()), 2 * kNotasPorEstacao);
    EXPECT_EQ(static_cast<int>(numeros.size()), 2 * kNotasPorEstacao);
}

} // namespace
