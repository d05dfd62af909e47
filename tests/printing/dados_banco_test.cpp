// Datasets of a report filled from a query of the local database (a real Firebird file), with
// their calculated item texts, printed as the item lines of a receipt.

#include "printing/relatorio.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

TEST(DadosBanco, ItensDeUmaConsultaViramLinhasDoRecibo) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs) "
                                  "values (11, 7, '10', 'X-BURGER', 2, 37, 'SEM CEBOLA')"));
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs) "
                                  "values (12, 7, '20', 'CHOPP', 0.5, 1234.5, '')"));
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs) "
                                  "values (13, 8, '20', 'OUTRA MESA', 1, 1, '')"));

    ReciboExemplo r;
    auto consulta = banco.dm().Nova_Consulta();
    consulta->SetSQL(QStringLiteral("select cd_desc, qtd, nome, total, obs from mesas_descricao "
                                    "where cd_pedido = :pedido order by cd_desc"));
    consulta->ParamByName(QStringLiteral("pedido"), 7);
    consulta->Open();
    r.itens.carregar(*consulta);
    ASSERT_EQ(r.itens.quantidade(), 2);
    // The calculated text declared by the form survives the load and reads the query's columns.
    EXPECT_EQ(r.itens.linha(0).texto(QStringLiteral("autoDescricao")), QStringLiteral("X-BURGER\r\nObs: SEM CEBOLA"));
    EXPECT_EQ(r.itens.linha(1).texto(QStringLiteral("AUTODESCRICAO")), QStringLiteral("CHOPP"));

    const QStringList linhas = Linhas_Texto(*r.rel, 40);
    const int i = linhas.indexOf(QStringLiteral("2     X-BURGER                     37,00"));
    ASSERT_GE(i, 0) << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhas[i + 1], QStringLiteral("      Obs: SEM CEBOLA"));
    EXPECT_EQ(linhas[i + 3], QStringLiteral("0,5   CHOPP                     1.234,50"));
    EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("OUTRA MESA")));

    // A query without rows: nothing to print.
    consulta->Close();
    consulta->ParamByName(QStringLiteral("pedido"), 99);
    consulta->Open();
    r.itens.carregar(*consulta);
    EXPECT_TRUE(Linhas_Texto(*r.rel, 40).isEmpty());
}
