// The pizza builder's flavour search over 1,000 flavour rows (900 of the chosen size) on embedded
// Firebird: one keystroke is the bound LIKE statement, its rows read and each row's list text
// built. Reports the median of one keystroke in microseconds (target: under 20 ms).

#include "sales/pizza.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

const char *const kNomes[] = {"CALABRESA", "MUSSARELA", "PORTUGUESA", "FRANGO", "BACON", "ATUM", "QUEIJOS", "MARGUERITA", "NAPOLITANA", "PALMITO"};

void preparar() {
    static TDM2 *dm = nullptr;
    if (dm) {
        DM2 = dm;
        return;
    }
    dm = Novo_Banco_Bench(QStringLiteral("pizza"));
    dm->IBTransaction1.StartTransaction();
    auto q = dm->Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, ingredientes, preco, adicional, ativo) "
                             "values (?, ?, ?, ?, 'TRADICIONAIS', ?, ?, ?, 1)"));
    int chave = 1;
    // 1,000 flavour rows: 900 of the size searched, 100 of another size the search must skip.
    for (const char *tamanho : {"GRANDE", "BROTO"})
        for (int i = 1; i <= (tamanho[0] == 'G' ? 900 : 100); ++i) {
            q->ClearParams();
            q->AddParam(chave++);
            q->AddParam(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            q->AddParam(QStringLiteral("%1 %2").arg(QLatin1String(kNomes[i % 10])).arg(i));
            q->AddParam(QLatin1String(tamanho));
            q->AddParam(QStringLiteral("Molho de tomate, mussarela, orégano e azeitonas pretas"));
            q->AddParam(30.0 + i % 25);
            q->AddParam(i % 7 == 0 ? 5.0 : 0.0);
            q->ExecSQL();
        }
    dm->IBTransaction1.Commit();
}

void medir(benchmark::State &state, const QString &texto) {
    preparar();
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto linhas = Sabores_Nome(texto, QStringLiteral("GRANDE"));
        for (const TSaborLista &s : linhas) benchmark::DoNotOptimize(Texto_Linha_Sabor(s));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

// One letter nine names in ten hold: 810 of the size's 900 rows come back.
void BM_PizzaBuscaSaborTeclaTodos(benchmark::State &state) { medir(state, QStringLiteral("A")); }
BENCHMARK(BM_PizzaBuscaSaborTeclaTodos)->Unit(benchmark::kMillisecond)->Iterations(30);

// A narrower word: a tenth of them.
void BM_PizzaBuscaSaborTeclaPalavra(benchmark::State &state) { medir(state, QStringLiteral("CALAB")); }
BENCHMARK(BM_PizzaBuscaSaborTeclaPalavra)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

namespace {
// A text no flavour holds: the statement and the scan alone.
void BM_PizzaBuscaSaborTeclaNenhum(benchmark::State &state) { medir(state, QStringLiteral("ZZZ")); }
BENCHMARK(BM_PizzaBuscaSaborTeclaNenhum)->Unit(benchmark::kMillisecond)->Iterations(30);
} // namespace
