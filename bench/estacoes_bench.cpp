// A launch on one workstation while seven others launch and close on the same Firebird server:
// the multi-workstation harness's eight workstation processes on 24 shared tables (no kills, no
// cloud cuts, no held connection), and the latency of workstation 1's launches (p50, p99), once
// with the program's bounded wait for another workstation's rows and once with a wait long
// enough to stand for none, which a working store never reaches. The machine's load average at
// the end goes with the figures: they mean something on a quiet machine only.
#include "aplicacao_bench.h"

#include "bancada/bancada.h"
#include "bancada/diario.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

double percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(k, v.size() - 1)];
}

void BM_Lancamento_Com_Sete_Estacoes(benchmark::State &state, int esperaTravaS) {
    garantirAplicacao();
    for (auto _ : state) {
        QTemporaryDir pasta;
        TConfigBancada c;
        c.processos = 8;
        c.segundos = static_cast<int>(state.range(0));
        c.mesas = 24;
        c.kills = 0;
        c.cortes = 0;
        c.esperaTravaS = esperaTravaS;
        c.programaEstacao = QStringLiteral(VELKARO_ESTACAO);
        c.pasta = pasta.path();
        const TRelatorioBancada r = Executar_Bancada(c);
        if (!r.erro.isEmpty()) {
            state.SkipWithError(r.erro.toStdString().c_str());
            return;
        }
        std::vector<double> ms;
        for (const TLancamentoLido &l : Ler_Diarios(pasta.path()).lancamentos)
            if (l.estacao == 1 && l.desfecho == TDesfechoOp::Feito) ms.push_back(l.ms);
        int quebradas = 0;
        for (int k = 0; k < kInvariantes; ++k) quebradas += r.vistosDe(static_cast<TInvariante>(k));
        double carga[1] = {0};
        getloadavg(carga, 1);
        state.counters["lancamentos_estacao_1"] = static_cast<double>(ms.size());
        state.counters["p50_ms"] = percentil(ms, 0.50);
        state.counters["p99_ms"] = percentil(ms, 0.99);
        state.counters["fechamentos"] = r.figuras.fechamentosFeitos;
        state.counters["regras_quebradas"] = quebradas;
        state.counters["carga_1min"] = carga[0];
    }
}

BENCHMARK_CAPTURE(BM_Lancamento_Com_Sete_Estacoes, espera_do_programa, 0)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Lancamento_Com_Sete_Estacoes, sem_limite_de_espera, 3600)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
