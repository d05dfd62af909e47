// The A4 DANFE of a 40-item wholesale note with carrier, volumes, duplicates and an additional
// text that continues on page 2, laid out from the note and written as a PDF each time.

#include "printing/danfe_a4_dados.h"
#include "printing/fiscal/danfe_a4.h"
#include "printing/relatorio.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DanfeA4_40ItensParaPdf(benchmark::State &state) {
    garantirAplicacao();
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(1234, 40);
    NotasDanfeA4::completar(nota);
    const TZARuNFeDANFEClass opcoes;
    for (auto _ : state) {
        const Disposicao d = Dispor_DANFes(t.danfe, opcoes, {&nota});
        benchmark::DoNotOptimize(PDF_DANFe_Em_Memoria(d, Titulo_PDF_DANFe(nota.NFe), Palavras_Chave_PDF_DANFe(nota.NFe)));
    }
}
BENCHMARK(BM_DanfeA4_40ItensParaPdf)->Unit(benchmark::kMillisecond);

} // namespace
