// The sales order's save: a 100-line order (sales and returns) with five payment lines written
// on an embedded database with the cloud off: header, lines, stock, sold items, payment lines
// and receipts in one unit. Reports the median of one save in microseconds; the target is
// 300 ms.

#include "sales_documents/gravar_pedido.h"
#include "shell/banco/modo_nuvem.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

// Runs on whatever database DM2 points to, so DM2 must be set first. It does not commit; the
// caller does.
void executar(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

// The store is built on the first call only and is kept for the whole process, so orders saved by
// one run stay in it for the next. The lambda points DM2 at the new database before the inserts
// because executar reaches it only through DM2.
TDM2 &bancoPedidosVenda() {
    static TDM2 *b = [] {
        TDM2 *n = Novo_Banco_Bench(QStringLiteral("pedido-venda"));
        DM2 = n;
        executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (7, '000007', 'MERCADO BOM')"));
        executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (1, '000001', 'CARLOS S', "
                                "'CARLOS', 'VENDEDOR')"));
        // Codes are zero-padded to six digits, so product 7 is '000007'. pedidoCemLinhas pads the
        // same way, and its lines find their products only while both formats and the count of 20
        // agree.
        for (int i = 1; i <= 20; ++i)
            executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, unidade, venda, custo, estoque, tipo) values "
                                    "(%1, '%2', 'PRODUTO %1', 'UN', 10, 6, 1000000, 'Produto')")
                         .arg(i)
                         .arg(i, 6, 10, QLatin1Char('0')));
        n->IBTransaction1.CommitRetaining();
        return n;
    }();
    return *b;
}

// Every line is worth 20. The 10 returns add up to 200 and the 90 sales to 1800, which leaves a
// total of 1600.
TPedidoGravar pedidoCemLinhas() {
    TPedidoGravar p;
    p.cliente = QStringLiteral("MERCADO BOM");
    p.vendedor = QStringLiteral("CARLOS");
    Currency vendas, devolucao;
    for (int i = 0; i < 100; ++i) {
        TLinhaPedido l;
        l.codigo = QStringLiteral("%1").arg(i % 20 + 1, 6, 10, QLatin1Char('0'));
        l.descricao = QStringLiteral("PRODUTO %1").arg(i % 20 + 1);
        l.inf_adicional = QStringLiteral("COR %1").arg(i);
        l.quantidade = QStringLiteral("2");
        l.unidade = QStringLiteral("UN");
        l.unitario = QStringLiteral("10,00");
        l.desconto = QStringLiteral("0,00");
        l.total = QStringLiteral("20,00");
        const bool entrada = i % 10 == 0;
        l.operacao = entrada ? QStringLiteral("Entrada") : QStringLiteral("Saída");
        l.custo = QStringLiteral("6");
        l.tipo = QStringLiteral("Produto");
        (entrada ? devolucao : vendas) += Currency::fromUnits(20);
        p.linhas.push_back(l);
    }
    p.total_produtos = p.sub_total = vendas;
    p.devolucao = devolucao;
    p.total = vendas - devolucao;
    const QStringList formas = {QStringLiteral("DINHEIRO"), QStringLiteral("CARTÃO"), QStringLiteral("PIX"), QStringLiteral("BOLETO BANCÁRIO"),
                                QStringLiteral("DINHEIRO")};
    // Four payments of 320 and a last one of 1600 - 1280 = 320 cover the order's total. The 1600
    // is written out here, so a change to the lines' values or to the share of returns must be
    // carried over to it.
    for (int i = 0; i < 5; ++i)
        p.pagamentos.push_back({QStringLiteral("%1 dias").arg(i * 30), Currency::fromUnits(i == 4 ? 1600 - 4 * 320 : 320), formas[i],
                                QDate::currentDate().addDays(i * 30)});
    return p;
}

void BM_Gravar_Pedido_Venda_100_Linhas(benchmark::State &state) {
    DM2 = &bancoPedidosVenda();
    Modo_Nuvem().Nivel_Estacao = Modo_Nuvem().Nivel_Replicacao = 1;
    Modo_Nuvem().Conectado_Nuvem = false;
    const TPedidoGravar p = pedidoCemLinhas();
    // The check runs once, outside the timing, and its result serves every save.
    const TChecagemPedido c = Checar_Pedido(p.cliente, p.vendedor, p.linhas);
    if (c.falha != TFalhaPedido::Nenhuma) {
        state.SkipWithError("checagem");
        return;
    }
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TResultadoPedido r = Gravar_Pedido_Venda(p, c);
        // The time is taken before the result is looked at, so the error handling is not counted.
        ns.push_back(t.nsecsElapsed());
        if (!r.gravado) state.SkipWithError(qPrintable(r.erro));
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Gravar_Pedido_Venda_100_Linhas)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
