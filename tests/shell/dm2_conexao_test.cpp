#include "shell/chave_primaria.h"
#include "shell/dm2.h"
#include "shell/leitura.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

namespace {

TEST(Dm2Conexao, EmptyProgramFolderCreatesAndOpensTheDatabase) {
    PastaTeste pasta;
    TDM2 dm;
    const EnderecoBanco e = Resolver_Endereco_Banco(QString(), QStringLiteral("banco.fdb"));
    ASSERT_TRUE(e.embutido);
    EXPECT_EQ(e.caminho, pasta.arquivo(QStringLiteral("banco.fdb")));
    EXPECT_TRUE(dm.Conectar(e, QStringLiteral("SYSDBA"), QString()));
    ASSERT_TRUE(dm.banco.Connected());
    dm.tb_Parametros.Open();
    ASSERT_EQ(dm.tb_Parametros.RecordCount(), 1);
    EXPECT_EQ(dm.tb_Parametros.FieldByName(QStringLiteral("caixa_status")).AsString(), QStringLiteral("FECHADO"));
    EXPECT_EQ(dm.tb_Parametros.FieldByName(QStringLiteral("CD_DESC")).AsInteger(), 0);
    dm.banco.Close();
    // The second start opens the same file and creates nothing.
    TDM2 outro;
    EXPECT_FALSE(outro.Conectar(e, QStringLiteral("SYSDBA"), QString()));
}

} // namespace
