// A 50-item receipt laid out to its printed text lines and to a PDF (targets: under 5 ms and
// under 50 ms).

#include "printing/recibo_exemplo.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The tests' sample receipt with 50 items, each with its option and extra under the name.
struct Recibo50 : ReciboExemplo {
    Recibo50() {
        for (int i = 0; i < 50; ++i)
            item(QStringLiteral("%1.0000").arg(1 + i % 3),
                 QStringLiteral("X-BURGER ESPECIAL DA CASA %1\r1 - PAO BRIOCHE\r+R$4,50 BACON").arg(i),
                 i % 2 ? QStringLiteral("SEM CEBOLA E SEM PICLES") : QString(), QStringLiteral("%1.5000").arg(20 + i));
    }
};

void BM_Recibo50ItensParaLinhasDeTexto(benchmark::State &state) {
    garantirAplicacao();
    Recibo50 r;
    for (auto _ : state) benchmark::DoNotOptimize(Linhas_Texto(*r.rel, 40));
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Recibo50ItensParaLinhasDeTexto)->Unit(benchmark::kMillisecond);

void BM_Recibo50ItensParaPdf(benchmark::State &state) {
    garantirAplicacao();
    Recibo50 r;
    for (auto _ : state) benchmark::DoNotOptimize(Pdf_Em_Memoria(*r.rel));
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Recibo50ItensParaPdf)->Unit(benchmark::kMillisecond);

} // namespace
