// The open-receivables list over 20,000 titles on embedded Firebird: one keystroke of the name
// filter with its total (a text that matches every title, one that matches a hundred, one that
// matches none), and the list's opening read. Median in microseconds.

#include "cash_finance/titulos.h"
#include "shell/banco/dm2.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulos = 20000;

TListaTitulos &listaTitulos() {
    static TDM2 *dm = nullptr;
    static TListaTitulos lista;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("financeiro"));
        auto q = dm->Nova_Consulta();
        // Two hundred customers with a hundred titles each.
        q->SetSQL(QStringLiteral("insert into contas_receber (cd_creceber, cd_empresa, pago, numero, cliente, f_pagto, data_emissao, "
                                 "data_vencimento, valor_titulo) "
                                 "with recursive c(n) as (select 0 from rdb$database union all select n + 1 from c where n < 199), "
                                 "t(n) as (select 0 from rdb$database union all select n + 1 from t where n < %1 / 200 - 1) "
                                 "select c.n * 100 + t.n + 1, 1, 0, 'NF ' || (c.n * 100 + t.n), 'CLIENTE ' || c.n || "
                                 "' COMERCIO DE ALIMENTOS LTDA', 'BOLETO BANCÁRIO', date '2026-03-01', "
                                 "dateadd(mod(t.n, 60) day to date '2026-03-01'), 10.5 + mod(t.n, 97) from c cross join t")
                      .arg(kTitulos));
        q->ExecSQL();
        dm->IBTransaction1.CommitRetaining();
    }
    DM2 = dm;
    if (lista.Linhas().empty()) lista.Carregar(TTipoTitulo::Receber, 0);
    return lista;
}

void filtroNome(benchmark::State &state, const QString &texto, std::size_t esperado) {
    TListaTitulos &lista = listaTitulos();
    for (auto _ : state) {
        TResultadoLista r = lista.Por_Nome(texto);
        if (r.linhas.size() != esperado) state.SkipWithError("linhas inesperadas");
        benchmark::DoNotOptimize(r.total);
    }
}

void BM_Titulos_FiltroNome_Todos(benchmark::State &state) { filtroNome(state, QStringLiteral("c"), kTitulos); }
void BM_Titulos_FiltroNome_Cem(benchmark::State &state) { filtroNome(state, QStringLiteral("cliente 170"), 100); }
void BM_Titulos_FiltroNome_Nenhum(benchmark::State &state) { filtroNome(state, QStringLiteral("x'"), 0); }

void BM_Titulos_AbrirLista(benchmark::State &state) {
    listaTitulos();
    for (auto _ : state) {
        TListaTitulos l;
        l.Carregar(TTipoTitulo::Receber, 0);
        benchmark::DoNotOptimize(l.Linhas().size());
    }
}

} // namespace

BENCHMARK(BM_Titulos_FiltroNome_Todos)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Titulos_FiltroNome_Cem)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Titulos_FiltroNome_Nenhum)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Titulos_AbrirLista)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
