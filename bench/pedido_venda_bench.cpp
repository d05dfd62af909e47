// The sales order's and the quote's totals over 200 lines: the routine alone, and on the screen (cells
// read, labels written), as each launched line and each footer box recomputes them. Reports the
// median of one recomputation in microseconds; the target is 2 ms.

#include "sales_documents/pedido_venda.h"
#include "sales_documents/unit_orcamento.h"
#include "sales_documents/unit_pedido_venda.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLineEdit>

#include <type_traits>

namespace {

TLinhaPedido linhaBench(int i) {
    TLinhaPedido l;
    l.codigo = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    l.descricao = QStringLiteral("PRODUTO %1").arg(i);
    l.quantidade = QStringLiteral("%1,5").arg(i % 7 + 1);
    l.unitario = QStringLiteral("1.234,56");
    l.desconto = QStringLiteral("1,00");
    l.total = QStringLiteral("%1.234,56").arg(i % 9 + 1);
    l.operacao = i % 5 == 0 ? QStringLiteral("Entrada") : QStringLiteral("Saída");
    l.custo = QStringLiteral("812,3456");
    return l;
}

void BM_TotaisPedido200Linhas(benchmark::State &state) {
    std::vector<TLinhaPedido> linhas;
    for (int i = 0; i < 200; ++i) linhas.push_back(linhaBench(i));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(Calcular_Total_Produto(linhas, Currency::fromUnits(5), Currency::fromUnits(10), Currency::fromUnits(3)));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_TotaisPedido200Linhas)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same on a screen: the order's, or the quote's (the same routine without returns).
template <class Tela>
void totaisNaTela(benchmark::State &state) {
    garantirAplicacao();
    Tela f;
    for (int i = 0; i < 200; ++i) {
        const TLinhaPedido l = linhaBench(i);
        const int r = f.PROCURAR_LINHA();
        const QString c[] = {l.codigo, l.descricao, l.inf_adicional, l.quantidade, l.unidade, l.unitario, l.desconto, l.total};
        for (int k = 0; k < 8; ++k) f.mfg->Definir_Celula(r, k, c[k]);
        if constexpr (std::is_same_v<Tela, Tform_pedido_venda>) f.mfg->Definir_Celula(r, Tform_pedido_venda::kColunaOperacao, l.operacao);
        f.mfg->Definir_Celula(r, Tela::kColunaCusto, l.custo);
    }
    f.edit_desconto_porcento->setText(QStringLiteral("5"));
    f.edit_desconto_especie->setText(QStringLiteral("10"));
    f.edit_acrescimo_especie->setText(QStringLiteral("3"));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        f.Calcular_Total_Produto();
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

void BM_TotaisPedido200LinhasNaTela(benchmark::State &state) { totaisNaTela<Tform_pedido_venda>(state); }
BENCHMARK(BM_TotaisPedido200LinhasNaTela)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_TotaisOrcamento200LinhasNaTela(benchmark::State &state) { totaisNaTela<Tform_orcamento>(state); }
BENCHMARK(BM_TotaisOrcamento200LinhasNaTela)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
