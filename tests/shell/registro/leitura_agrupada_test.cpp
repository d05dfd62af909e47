// Reads grouped in one transaction: one view of the database for the group, a unit run inside it
// taking its transaction over, nothing left open after it, undone when an error leaves it, and an
// open block left to its owner.

#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int contar(TDM2 &dm) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from T_GRUPO"));
    q->Open();
    return q->Fields(0).AsInteger();
}

void inserir(TDM2 &dm, int codigo) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into T_GRUPO (CODIGO) values (?)"));
    q->AddParam(codigo);
    q->ExecSQL();
}

class LeituraAgrupada : public ::testing::Test {
protected:
    BancoTeste banco;
    void SetUp() override { banco.executar(QStringLiteral("create table T_GRUPO (CODIGO integer)")); }
    bool aberta() { return banco.dm().IBTransaction1.InTransaction(); }
};

TEST_F(LeituraAgrupada, UmaVisaoEAUnidadeDentroTomaATransacao) {
    TDM2 &dm = banco.dm();
    {
        TLeituraAgrupada leitura;
        EXPECT_TRUE(aberta());
        EXPECT_EQ(contar(dm), 0);
        banco.executarPorOutraConexao(QStringLiteral("insert into T_GRUPO (CODIGO) values (1)"));
        EXPECT_EQ(contar(dm), 0);  // the group's view stays the one of its first read
        ASSERT_TRUE(Executar_Unidade([&] {
            inserir(dm, 2);
            return true;
        }));
        EXPECT_FALSE(aberta());  // the unit committed the group's transaction
        EXPECT_EQ(contar(dm), 2);
    }
    EXPECT_FALSE(aberta());
    EXPECT_EQ(banco.valor(QStringLiteral("select list(CODIGO, ',') from (select CODIGO from T_GRUPO order by CODIGO)")),
              QStringLiteral("1,2"));

    // Ended by hand before a question to the operator: the next read sees the others' work.
    TLeituraAgrupada leitura;
    EXPECT_EQ(contar(dm), 2);
    banco.executarPorOutraConexao(QStringLiteral("insert into T_GRUPO (CODIGO) values (3)"));
    leitura.Encerrar();
    EXPECT_FALSE(aberta());
    EXPECT_EQ(contar(dm), 3);
}

TEST_F(LeituraAgrupada, ErroDesfazEBlocoAbertoFicaComQuemAbriu) {
    TDM2 &dm = banco.dm();
    EXPECT_THROW(
        {
            TLeituraAgrupada leitura;
            inserir(dm, 7);
            throw std::runtime_error("falha no meio");
        },
        std::runtime_error);
    EXPECT_FALSE(aberta());
    EXPECT_EQ(contar(dm), 0);

    // A unit that fails inside the group leaves nothing open and nothing written.
    {
        TLeituraAgrupada leitura;
        EXPECT_FALSE(Executar_Unidade([&] {
            inserir(dm, 8);
            return false;
        }));
        EXPECT_FALSE(aberta());
    }
    EXPECT_EQ(contar(dm), 0);

    dm.IBTransaction1.StartTransaction();
    inserir(dm, 9);
    {
        TLeituraAgrupada leitura;
        EXPECT_EQ(contar(dm), 1);
    }
    EXPECT_TRUE(aberta());
    dm.IBTransaction1.Rollback();
    EXPECT_EQ(contar(dm), 0);
}

} // namespace
