// Two workstations on one Firebird server releasing the same purchase invoice at once: the stock
// moves once, and the later one is told the invoice was already released.

#include "people_purchases/nota_compra.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

QString valor(BancoServidorTeste &banco, const QString &sql) {
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsString().trimmed();
}

QString estoque(BancoServidorTeste &banco, const char *codigo) {
    const QString v = valor(banco, QStringLiteral("select estoque from produtos where codigo = '%1'").arg(QLatin1String(codigo)));
    return QString::number(v.toDouble(), 'f', 2);
}

void executar(BancoServidorTeste &banco, const QString &sql) {
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

void preparar(BancoServidorTeste &banco) {
    for (const char *sql : {"insert into produtos (cd_produto, codigo, nome, tipo, estoque) values (1, '000010', 'QUEIJO', 'Produto', 10)",
                            "insert into produtos (cd_produto, codigo, nome, tipo, estoque) values (2, '000020', 'PRESUNTO', 'Produto', 0)",
                            "insert into nota_fiscal_compra (cd_nota, cd_fornecedor, fornecedor, numero, liberou_estoque) "
                            "values (7, 1, 'DISTRIBUIDORA', '4521', 0)",
                            "insert into nota_fiscal_compra_descricao (cd_nota, cd_desc, codigo, descricao, qtd) values (7, 1, '000010', 'QUEIJO', 2.5)",
                            "insert into nota_fiscal_compra_descricao (cd_nota, cd_desc, codigo, descricao, qtd) values (7, 2, '000020', 'PRESUNTO', 4)"})
        executar(banco, QString::fromLatin1(sql));
}

// The other workstation releases the invoice and holds its unit open until told to commit.
[[maybe_unused]] const bool kLiberaEEspera = SegundaEstacao::Registrar("LiberaNotaEEsperaParaConfirmar", [] {
    TUnidadeTrabalho unidade;
    ASSERT_EQ(Movimentar_Estoque_Nota(7, true), TMovimentoNota::Movido);
    SegundaEstacao::Sinalizar(QStringLiteral("liberou"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("confirme")));
    ASSERT_TRUE(unidade.Confirmar());
});

// Both release at the same signal; the one that finds it released says so.
[[maybe_unused]] const bool kLiberaJunto = SegundaEstacao::Registrar("LiberaNotaJunto", [] {
    const TMovimentoNota r = Movimentar_Estoque_Nota(7, true);
    ASSERT_TRUE(r == TMovimentoNota::Movido || r == TMovimentoNota::JaNoEstado);
    SegundaEstacao::Sinalizar(r == TMovimentoNota::Movido ? QStringLiteral("moveu") : QStringLiteral("recusou"));
});

} // namespace

TEST(NotaCompraEstacoes, LiberacaoDeOutraEstacaoEmCursoFazEstaEsperarEDesistirSemMoverDeNovo) {
    BancoServidorTeste banco(QStringLiteral("nota_compra_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preparar(banco);
    SegundaEstacao outra(QStringLiteral("LiberaNotaEEsperaParaConfirmar"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("liberou"))) << outra.saida();
    // Its release is not committed: nothing has moved yet.
    EXPECT_EQ(estoque(banco, "000010"), QStringLiteral("10.00"));
    outra.Dar_Sinal(QStringLiteral("confirme"));
    // This one waits for the other's row, then runs again and finds the invoice released.
    EXPECT_EQ(Movimentar_Estoque_Nota(7, true), TMovimentoNota::JaNoEstado);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_EQ(estoque(banco, "000010"), QStringLiteral("12.50"));
    EXPECT_EQ(estoque(banco, "000020"), QStringLiteral("4.00"));
    EXPECT_EQ(valor(banco, QStringLiteral("select liberou_estoque from nota_fiscal_compra where cd_nota = 7")), QStringLiteral("1"));
}

TEST(NotaCompraEstacoes, DuasEstacoesLiberandoAoMesmoTempoMovemOEstoqueUmaVez) {
    BancoServidorTeste banco(QStringLiteral("nota_compra_juntas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preparar(banco);
    SegundaEstacao outra(QStringLiteral("LiberaNotaJunto"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const TMovimentoNota minha = Movimentar_Estoque_Nota(7, true);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    // Exactly one moved: the other says the opposite of this one (its signal is already given).
    ASSERT_TRUE(minha == TMovimentoNota::Movido || minha == TMovimentoNota::JaNoEstado);
    EXPECT_TRUE(outra.Esperar_Sinal(minha == TMovimentoNota::Movido ? QStringLiteral("recusou") : QStringLiteral("moveu")));
    EXPECT_EQ(estoque(banco, "000010"), QStringLiteral("12.50"));
    EXPECT_EQ(estoque(banco, "000020"), QStringLiteral("4.00"));
    EXPECT_EQ(valor(banco, QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("0"));
}
