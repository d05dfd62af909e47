// Two workstations on one Firebird server moving the stock of one product inside their saves:
// neither save waits for (or fails on) the other's, the product ends with both moves, and a move
// whose workstation died right after its save's commit reaches the product once at start-up.

#include "shell/banco/dm2.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

const QString kProduto = QStringLiteral("000010");

QString valor(BancoServidorTeste &banco, const QString &sql) {
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsString().trimmed();
}

QString estoque(BancoServidorTeste &banco) {
    return QString::number(valor(banco, QStringLiteral("select estoque from produtos where codigo = '000010'")).toDouble(), 'f', 2);
}

void cadastrar(BancoServidorTeste &banco) {
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into produtos (cd_produto, codigo, nome, tipo, venda, estoque) values (1, '000010', 'X-BURGER', "
                             "'Normal', 10, 100)"));
    q->ExecSQL();
}

// The other workstation's save sells 2 and stays open until told to commit.
[[maybe_unused]] const bool kVendeEEspera = SegundaEstacao::Registrar("VendeEEsperaParaConfirmar", [] {
    TUnidadeTrabalho unidade;
    Estoque_Saida(kProduto, QStringLiteral("2"));
    SegundaEstacao::Sinalizar(QStringLiteral("vendeu"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("confirme")));
    ASSERT_TRUE(unidade.Confirmar());
});

// The other workstation's save sells 4, commits, and dies before anything else runs.
[[maybe_unused]] const bool kVendeEMorre = SegundaEstacao::Registrar("VendeEMorreNoCommit", [] {
    ASSERT_TRUE(Executar_Unidade([] {
        Apos_Confirmar([] {
            SegundaEstacao::Sinalizar(QStringLiteral("confirmou"));
            SegundaEstacao::Aguardar(QStringLiteral("nunca"));
        });
        Estoque_Saida(kProduto, QStringLiteral("4"));
        return true;
    }));
});

} // namespace

TEST(EstoqueEstacoes, GravacaoQueVendeUmProdutoNaoEsperaAGravacaoAbertaDeOutraEstacao) {
    BancoServidorTeste banco(QStringLiteral("estoque_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    cadastrar(banco);
    SegundaEstacao outra(QStringLiteral("VendeEEsperaParaConfirmar"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("vendeu"))) << outra.saida();

    // The other's save holds its sale uncommitted: this one's goes through all the same.
    ASSERT_TRUE(Executar_Unidade([] {
        Estoque_Saida(kProduto, QStringLiteral("3"));
        return true;
    }));
    EXPECT_EQ(estoque(banco), QStringLiteral("97.00"));
    outra.Dar_Sinal(QStringLiteral("confirme"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_EQ(estoque(banco), QStringLiteral("95.00"));
    EXPECT_EQ(valor(banco, QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("0"));
    EXPECT_EQ(valor(banco, QStringLiteral("select ultima_venda from produtos where codigo = '000010'")),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

TEST(EstoqueEstacoes, MovimentoDeQuemCaiuLogoAposOCommitChegaAoProdutoUmaVez) {
    BancoServidorTeste banco(QStringLiteral("estoque_queda.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    cadastrar(banco);
    SegundaEstacao outra(QStringLiteral("VendeEMorreNoCommit"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("confirmou"))) << outra.saida();
    outra.Matar();

    // The sale is committed; its move waits.
    EXPECT_EQ(estoque(banco), QStringLiteral("100.00"));
    EXPECT_EQ(valor(banco, QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("1"));
    EXPECT_EQ(Aplicar_Estoque_Pendente(), 1);
    EXPECT_EQ(estoque(banco), QStringLiteral("96.00"));
    EXPECT_EQ(Aplicar_Estoque_Pendente(), 0);
    EXPECT_EQ(estoque(banco), QStringLiteral("96.00"));
}
