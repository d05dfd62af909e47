// Reading the engine's plan of a statement: a table read without an index is named by its own
// name whatever its alias, and an index that covers the filter clears it.

#include "support/banco_teste.h"
#include "support/plano_firebird.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Asks a real Firebird database for the plan of a statement and checks which tables it reads
// whole. The fixture opens a test database, and db() hands its connection to Plano_Firebird, whose
// result carries the plan, a detailed text and the list of tables read without an index. The last
// test needs no database: it feeds written plan texts straight to Tabelas_Sem_Indice.
struct PlanoFirebirdTeste : ::testing::Test {
    BancoTeste banco;
    QSqlDatabase &db() { return banco.dm().banco.conexao(); }
};

TEST_F(PlanoFirebirdTeste, TabelaSemIndiceApareceComoNaturalAteGanharOIndice) {
    // Neither table declares a primary key, because Firebird would build an index for it and the
    // first readings below would no longer find a full scan.
    banco.executar(QStringLiteral("CREATE TABLE PLANO_VENDAS (ID INTEGER NOT NULL, CLIENTE INTEGER, VALOR NUMERIC(18,2))"));
    banco.executar(QStringLiteral("CREATE TABLE PLANO_CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(60))"));
    const QString porCliente = QStringLiteral("select id, valor from PLANO_VENDAS where cliente = ?");
    const QString juncao = QStringLiteral("select v.valor, c.nome from PLANO_VENDAS v join PLANO_CLIENTES c on c.id = v.cliente "
                                          "where v.id = ?");

    TPlanoFirebird p = Plano_Firebird(db(), porCliente);
    EXPECT_TRUE(p.plano.contains(QStringLiteral("NATURAL"))) << p.plano.toStdString();
    EXPECT_EQ(p.tabelasSemIndice, QStringList{QStringLiteral("PLANO_VENDAS")}) << p.detalhado.toStdString();

    // Aliased tables are named by the table, not the alias.
    p = Plano_Firebird(db(), juncao);
    // Membership is checked instead of the whole list, since PLANO_CLIENTES has no index yet
    // either and may be listed too.
    EXPECT_TRUE(p.tabelasSemIndice.contains(QStringLiteral("PLANO_VENDAS"))) << p.detalhado.toStdString();
    EXPECT_FALSE(p.tabelasSemIndice.contains(QStringLiteral("V"))) << p.detalhado.toStdString();

    // The first index serves the filter on CLIENTE, the second the join's filter on v.id, and the
    // third the lookup of c.id from v.cliente. Without any one of them a list expected empty below
    // could still name a table.
    banco.executar(QStringLiteral("CREATE INDEX PLANO_VENDAS_CLIENTE ON PLANO_VENDAS (CLIENTE)"));
    banco.executar(QStringLiteral("CREATE UNIQUE INDEX PLANO_VENDAS_ID ON PLANO_VENDAS (ID)"));
    banco.executar(QStringLiteral("CREATE UNIQUE INDEX PLANO_CLIENTES_ID ON PLANO_CLIENTES (ID)"));
    p = Plano_Firebird(db(), porCliente);
    EXPECT_TRUE(p.tabelasSemIndice.isEmpty()) << p.detalhado.toStdString();
    EXPECT_TRUE(p.plano.contains(QStringLiteral("PLANO_VENDAS_CLIENTE"))) << p.plano.toStdString();
    p = Plano_Firebird(db(), juncao);
    EXPECT_TRUE(p.tabelasSemIndice.isEmpty()) << p.detalhado.toStdString();
}

TEST_F(PlanoFirebirdTeste, ComandoQueNaoPreparaEErro) {
    // An unknown table and a misspelled keyword both fail when the engine prepares the statement,
    // so the caller gets an exception and not an empty list that would read as "all indexed".
    EXPECT_THROW(Plano_Firebird(db(), QStringLiteral("select * from TABELA_QUE_NAO_EXISTE")), std::runtime_error);
    EXPECT_THROW(Plano_Firebird(db(), QStringLiteral("selec id from mesas")), std::runtime_error);
}

TEST(TabelasSemIndice, LeAsLinhasDeLeituraCompletaDoPlanoDetalhado) {
    const struct {
        const char *plano;
        QStringList esperado;
    } casos[] = {
        {"Select Expression\n    -> Filter\n        -> Table \"MESAS\" Full Scan", {QStringLiteral("MESAS")}},
        {"Select Expression\n    -> Nested Loop Join (inner)\n        -> Table \"MESAS\" as \"M\" Full Scan\n"
         "        -> Filter\n            -> Table \"MESAS_DESCRICAO\" as \"D\" Access By ID\n"
         "                -> Bitmap\n                    -> Index \"IDX_DESC\" Range Scan (full match)",
         {QStringLiteral("MESAS")}},
        // A table read whole twice is named once; a quoted name keeps its inner quotes.
        {"-> Table \"PDV\" Full Scan\n-> Table \"PDV\" as \"P2\" Full Scan\n-> Table \"A\"\"B\" Full Scan",
         {QStringLiteral("PDV"), QStringLiteral("A\"B")}},
        {"Select Expression\n    -> Table \"CLIENTES\" Access By ID\n        -> Bitmap\n"
         "            -> Index \"PK_CLIENTES\" Unique Scan",
         {}},
        {"", {}},
    };
    for (const auto &c : casos) EXPECT_EQ(Tabelas_Sem_Indice(QString::fromLatin1(c.plano)), c.esperado) << c.plano;
}

}  // namespace
