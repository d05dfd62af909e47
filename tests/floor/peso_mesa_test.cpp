// A weighed item on a table keeps its grams on every step: the launch (item, stock reservation,
// production row, the stock test), the cancellation of a part, the transfer of a part to another
// table and the closing of both tables (sold products and stock).

#include "../printing/tickets_dados.h"
#include "sales/apoio_salao.h"
#include "floor/cancelamento_mesa.h"
#include "floor/encerramento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "floor/transferencia_mesa.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(PesoMesa, ItemPesadoGuardaOsGramasDoLancamentoAoFechamento) {
    BancoSalao b;
    Preencher_Setores(b);
    // Code 30 goes to the barbecue sector: it gets production rows.
    b.executar(QStringLiteral("update produtos set venda = 89.9, estoque = 10, nome = 'PICANHA KG' where codigo = '30'"));
    b.pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
    b.pasta().definir(QStringLiteral("ESTOQUE_NEGATIVO"), QStringLiteral("0"));
    b.pasta().definir(QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("0"));
    Variaveis().principal.IP_Estacao = kIpA;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    const auto valor = [&](const QString &sql) { return b.valor(sql); };
    // A number of the database as an amount (some of these columns are floating point).
    const auto num = [&](const QString &sql) { return Currency::parseSql(b.valor(sql).toStdString()).value_or(Currency::fromRaw(-1)); };
    const auto g = [](const char *t) { return Currency::parseSql(t).value(); };

    TLancamentoMesa l;
    l.mesa = QStringLiteral("20");
    l.codigo = QStringLiteral("30");
    l.quantidade = QStringLiteral("0,455");
    l.unitario = QStringLiteral("89,90");
    const TResultadoLancamento r = Lancar_Item_Mesa(l);
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    EXPECT_EQ(r.quantidade, QStringLiteral("0,455"));
    const QString k = QString::number(r.cd_desc);
    EXPECT_EQ(valor(QStringLiteral("select qtd || '|' || total from mesas_descricao where cd_desc = %1").arg(k)),
              QStringLiteral("0.4550|40.9000"));
    EXPECT_EQ(num(QStringLiteral("select quantidade from mesa_descricao_temp where cd_desc = %1").arg(k)), g("0.455"));
    EXPECT_EQ(num(QStringLiteral("select quantidade from monitor_producao where cd_desc = %1").arg(k)), g("0.455"));
    EXPECT_EQ(valor(QStringLiteral("select trim(destino) from monitor_producao where cd_desc = %1").arg(k)), QStringLiteral("CHURRASCO"));

    // The stock test counts the grams reserved: 9,545 are still free, not a gram more.
    l.mesa = QStringLiteral("21");
    l.quantidade = QStringLiteral("9,546");
    const TResultadoLancamento recusa = Lancar_Item_Mesa(l);
    EXPECT_FALSE(recusa.lancado);
    EXPECT_EQ(recusa.mensagem, QStringLiteral("Produto sem estoque suficiente.\rEstoque disponível: 9,545"));

    // 200 g cancelled.
    const TResultadoCancelamento c =
        Cancelar_Item_Mesa({r.cd_desc, Texto_Para_Moeda(QStringLiteral("0,2")).value(), QStringLiteral("PESO ERRADO"), QStringLiteral("20")});
    ASSERT_TRUE(c.feito);
    EXPECT_EQ(num(QStringLiteral("select qtd from mesas_descricao where cd_desc = %1").arg(k)), g("0.255"));
    EXPECT_EQ(num(QStringLiteral("select quantidade from mesa_descricao_temp where cd_desc = %1").arg(k)), g("0.255"));
    EXPECT_EQ(num(QStringLiteral("select quantidade from monitor_producao where cd_desc = %1").arg(k)), g("0.255"));
    EXPECT_EQ(num(QStringLiteral("select quant from itens_excluidos where cd_desc = %1").arg(k)), g("0.2"));

    // 100 g move to table 22, as the transfer screen's line and answer give them.
    const std::vector<TLinhaTransferencia> origem = Itens_Transferencia(QStringLiteral("20"));
    ASSERT_EQ(origem.size(), 1u);
    EXPECT_TRUE(origem[0].texto.startsWith(QStringLiteral("0,255  PICANHA KG"))) << origem[0].texto.toStdString();
    const Currency cem = Quantidade_Transferir(origem[0].qtd, QStringLiteral("0,1"));
    const TResultadoTransferencia t = Transferir_Itens_Mesa(QStringLiteral("20"), QStringLiteral("22"), {Linha_Com_Quantidade(origem[0], cem)});
    ASSERT_TRUE(t.feito) << t.mensagem.toStdString();
    EXPECT_EQ(num(QStringLiteral("select qtd from mesas_descricao where cd_desc = %1").arg(k)), g("0.155"));
    EXPECT_EQ(num(QStringLiteral("select qtd from mesas_descricao where cd_pedido = %1").arg(t.cd_pedido_destino)), g("0.1"));

    // Both tables closed: 155 g and 100 g leave the stock.
    for (const auto &[pedido, mesa] : {std::pair{r.cd_pedido, QStringLiteral("020")}, std::pair{t.cd_pedido_destino, QStringLiteral("022")}}) {
        const TConsumoMesa consumo = Consumo_Mesa(pedido);
        Gravar_Pedido_Fechado({pedido, mesa, consumo.sub, consumo.taxa, consumo.aPagar(), Currency{}});
    }
    EXPECT_EQ(num(QStringLiteral("select first 1 quantidade from produtos_vendidos where codigo = '30' order by cd_pedido")), g("0.155"));
    EXPECT_EQ(num(QStringLiteral("select first 1 skip 1 quantidade from produtos_vendidos where codigo = '30' order by cd_pedido")), g("0.1"));
    EXPECT_EQ(num(QStringLiteral("select estoque from produtos where codigo = '30'")), g("9.745"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesa_descricao_temp where cd_pedido = %1").arg(r.cd_pedido)), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select pronto from monitor_producao where cd_desc = %1").arg(k)), QStringLiteral("6"));
}

} // namespace
