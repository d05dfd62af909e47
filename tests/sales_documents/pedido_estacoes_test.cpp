// Two workstations on one Firebird server finalising new sales orders at the same moment: every
// order gets a number of its own, past the orders stored before the counter existed, and every
// sale moves the stock once.
#include "apoio_estacoes.h"

#include "sales_documents/gravar_pedido.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Both stations run the same loop of checking and storing orders, one through the registered name
// and one directly in the test, against one database. The test then reads the tables back and
// compares them with figures derived from this count: 8 per station gives 16 orders.
constexpr int kPedidosPorEstacao = 8;

TPedidoGravar pedido() {
    TPedidoGravar p;
    p.cliente = QStringLiteral("ANA");
    p.vendedor = QStringLiteral("CARLOS");
    // One line of 2 x 50,00 makes the 100,00 that the totals and the single payment repeat, so
    // change them together; the quantity of 2 also enters the stock expected at the end.
    p.linhas = {{"000010", "CADEIRA", "", "2", "UN", "50,00", "0,00", "100,00", "Saída", "30", "Produto"}};
    p.total = p.sub_total = p.total_produtos = Currency::fromDouble(100);
    p.pagamentos = {{QStringLiteral("0 dias"), Currency::fromDouble(100), QStringLiteral("DINHEIRO"), QDate::currentDate()}};
    return p;
}

// Returns void because ASSERT_ macros need it; a failed one leaves only this loop, and the caller
// goes on.
void gravarPedidos() {
    for (int i = 0; i < kPedidosPorEstacao; ++i) {
        const TPedidoGravar p = pedido();
        const TChecagemPedido c = Checar_Pedido(p.cliente, p.vendedor, p.linhas);
        ASSERT_EQ(c.falha, TFalhaPedido::Nenhuma);
        const TResultadoPedido r = Gravar_Pedido_Venda(p, c);
        ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    }
}

// Registered during static initialisation, so the name exists before any test runs; it must match
// the one given to SegundaEstacao below.
[[maybe_unused]] const bool kGravaPedidos = SegundaEstacao::Registrar("GravaPedidosVenda", [] { gravarPedidos(); });

TEST(PedidoVendaEstacoes, DuasEstacoesFinalizandoAoMesmoTempoTemNumerosDistintos) {
    BancoServidorTeste banco(QStringLiteral("pedido_venda_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    // An order stored without the counter (an older program): the new ones go past it.
    Semear_Pedidos_Estacoes(banco,
                            "insert into pedido_venda (cd_pedido, numero, cliente, cancelado) values (30, 30, 'ANA', 0)");
    SegundaEstacao outra(QStringLiteral("GravaPedidosVenda"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    gravarPedidos();
    // The other station must have ended before the tables are read, or its last orders could be
    // missing from the counts.
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    auto l = banco.dm().Nova_Consulta();
    l->SetSQL(QStringLiteral("select cd_pedido, numero, (select count(*) from produtos_vendidos v where v.cd_pedido_venda = p.cd_pedido), "
                             "(select count(*) from recebimento r where r.cd_pedido_venda = p.cd_pedido) from pedido_venda p "
                             "where cd_pedido <> 30"));
    l->Open();
    std::set<qint64> numeros;
    int linhas = 0;
    for (l->First(); !l->Eof(); l->Next()) {
        ++linhas;
        numeros.insert(l->Fields(0).AsLargeInt());
        EXPECT_GT(l->Fields(0).AsLargeInt(), 30);
        EXPECT_EQ(l->Fields(1).AsLargeInt(), l->Fields(0).AsLargeInt());
        EXPECT_EQ(l->Fields(2).AsInteger(), 1);
        EXPECT_EQ(l->Fields(3).AsInteger(), 1);
    }
    // Rows and distinct keys are both 16; a repeated key would shrink only the set.
    EXPECT_EQ(linhas, 2 * kPedidosPorEstacao);
    EXPECT_EQ(static_cast<int>(numeros.size()), 2 * kPedidosPorEstacao);
    auto e = banco.dm().Nova_Consulta();
    e->SetSQL(QStringLiteral("select estoque from produtos where codigo = '000010'"));
    e->Open();
    // 2 units x 2 stations x 8 orders take 32 from 100, leaving 68.
    EXPECT_EQ(e->Fields(0).AsCurrency(), Currency::fromDouble(100 - 2 * 2 * kPedidosPorEstacao));
}

} // namespace
