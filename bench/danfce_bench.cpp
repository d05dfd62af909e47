// The NFC-e consumer receipt of a 30-item sale, laid out from the note each time: to its text
// lines and to a PDF.

#include "printing/danfce_dados.h"
#include "printing/fiscal/danfce.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

namespace {

struct Nota30 : NotaDanfce {
    Nota30() {
        for (int i = 0; i < 28; ++i) {
            auto &d = item("300", "PIZZA MEIO A MEIO CALABRESA E QUATRO QUEIJOS", 1 + i % 3, 3990 + i);
            if (i % 5 == 0) d.Prod.vDesc = Currency::fromCents(100);
        }
    }
};

void BM_Danfce30ItensParaLinhasDeTexto(benchmark::State &state) {
    garantirAplicacao();
    Nota30 n;
    for (auto _ : state) {
        auto r = Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda);
        benchmark::DoNotOptimize(Linhas_Texto(*r, 40));
    }
}
BENCHMARK(BM_Danfce30ItensParaLinhasDeTexto)->Unit(benchmark::kMillisecond);

void BM_Danfce30ItensParaPdf(benchmark::State &state) {
    garantirAplicacao();
    Nota30 n;
    for (auto _ : state) {
        auto r = Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda);
        benchmark::DoNotOptimize(Pdf_Em_Memoria(*r));
    }
}
BENCHMARK(BM_Danfce30ItensParaPdf)->Unit(benchmark::kMillisecond);

} // namespace
