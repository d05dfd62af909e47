// The order board's reads on a day of 500 orders spread over every status (embedded Firebird,
// the cloud off so the app inbox stays empty): every tab read again with its computed texts
// (target under 150 ms), and one tab read again keeping its current row (under 30 ms). Median in
// microseconds.

#include "order_board/quadro_pedidos.h"
#include "shell/banco/modo_nuvem.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <array>
#include <memory>

namespace {

// Creates and fills the database once per process. The orders carry the current date, so they
// belong to the day of the run.
void diaDe500Pedidos() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("painel"));
        // The delivered status is listed twice to give it double weight. With the index i % 8,
        // positions 4 and 7 receive 63 and 62 of the 500 orders, so 125 are delivered.
        const std::array<const char *, 8> status{"1 - ABERTO", "4 - PRONTO", "4.1 - AGUARDANDO INICIO ENTREGA", "5 - SAIU PARA ENTREGA",
                                                 "6 - PEDIDO ENTREGUE", "3 - CANCELADO", "7 - RETIRAR", "6 - PEDIDO ENTREGUE"};
        auto q = dm->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into pedidos (cd_entrega, orderid, numero_entrega, status, feito_por, tipo_pedido, cliente, rua, "
                                 "numero, bairro, cidade, estado, subtotal, tx_entrega, troco_para, entregador_nome, data, hora, hora_fim, "
                                 "itens_prontos, itens_total, total_itens, benefits_value, mesa) values "
                                 "(?, ?, ?, ?, 'LOJA', 'DELIVERY', ?, 'das Flores', '120', 'Centro', 'Recife', 'PE', 62.5, 5, 100, "
                                 "'JOÃO', current_date, '11:00:00', ?, 1, 3, 3, 2.5, ?)"));
        for (int i = 1; i <= 500; ++i) {
            // The same query serves the 500 inserts. AddParam appends, so the values of the
            // previous order must be cleared first.
            q->ClearParams();
            q->AddParam(i);
            q->AddParam(QString::number(i));
            // Each fiftieth order gets number 0, ten in all, so the board also meets orders
            // without a number of their own.
            q->AddParam(i % 50 == 0 ? 0 : i);
            q->AddParam(QString::fromLatin1(status[static_cast<size_t>(i) % status.size()]));
            q->AddParam(QStringLiteral("Cliente %1 com um nome comprido de entrega").arg(i));
            // Odd orders end at 10:30, earlier than their 11:00 start, and even ones at 23:30, so
            // the computed texts see both cases.
            q->AddParam(QTime(i % 2 ? 10 : 23, 30));
            // Only multiples of three have a table: order 21 gets "Mesa 1", while order 22 gets an
            // empty text.
            q->AddParam(i % 3 ? QString() : QStringLiteral("Mesa %1").arg(i % 20));
            q->ExecSQL();
        }
        for (int i = 0; i < 20; ++i) {
            q->SetSQL(QStringLiteral("insert into ifood_pedidos (orderid, status, numero_pedido, cliente, rua, subtotal, tx_entrega, "
                                     "tipo_pedido, hora) values (?, '1 - ABERTO', ?, 'iFood', 'Rua', 50, 6, 'DELIVERY', '12:00:00')"));
            // Twenty more orders, keyed IF-0 to IF-19 and numbered 1000 to 1019, go to the
            // separate iFood table.
            q->AddParam(QStringLiteral("IF-%1").arg(i));
            q->AddParam(1000 + i);
            q->ExecSQL();
        }
    }
    DM2 = dm;
    // Restores the default cloud mode on each call, since this state is global and another
    // benchmark may have changed it.
    Modo_Nuvem() = TModoNuvem{};
}

void BM_QuadroTodasAsAbas(benchmark::State &state) {
    diaDe500Pedidos();
    std::vector<std::unique_ptr<TModeloPedidos>> modelos;
    // One model per tab, the tab number being its position. They are held by pointer because Qt
    // models cannot be copied or moved into a vector.
    for (int aba = 0; aba < kNumAbasPedidos; ++aba) modelos.push_back(std::make_unique<TModeloPedidos>(aba));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // One sample covers a full pass over the tabs, not a single tab.
        for (auto &m : modelos) m->Carregar();
        ns.push_back(t.nsecsElapsed());
    }
    // Counts the rows left by the last pass, outside the timing, and reports them so that a drop
    // in time can be told from a drop in data.
    int linhas = 0;
    for (auto &m : modelos) linhas += m->rowCount();
    state.counters["linhas"] = linhas;
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_QuadroTodasAsAbas)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_QuadroUmaAbaMantendoALinha(benchmark::State &state) {
    diaDe500Pedidos();
    TModeloPedidos todos(Aba_Todos);
    todos.Carregar();
    // The tab must hold more than 300 rows for this position to exist; the 500 seeded orders leave
    // ample room.
    int linha = 300;
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // The key is read before the reload, because a row number means nothing once the rows are
        // replaced. Linha then finds where the same order landed.
        const QString chave = todos.Chave(linha);
        todos.Carregar();
        linha = todos.Linha(chave);
        ns.push_back(t.nsecsElapsed());
    }
    // The row found in one iteration is the start of the next, so a row lost along the way carries
    // through to this check. The data does not change between loads, so the order must still be at
    // 300.
    if (linha != 300) state.SkipWithError("a linha atual se perdeu");
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_QuadroUmaAbaMantendoALinha)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
