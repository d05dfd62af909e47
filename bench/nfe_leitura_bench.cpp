// The NF-e reader over a 50-item processed note as the writer writes it: reading it into a fresh
// document, and writing the document read back into text.

#include <benchmark/benchmark.h>

#include <string>

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_w.h"
#include "fiscal_model/nfe_amostra.h"

namespace {

using namespace dfeNFe;

// Meant for literals with a point as decimal mark, such as "21.00". The parse result is
// dereferenced without a test, so the text has to be a valid amount.
Currency Valor(const char *texto) { return *Currency::parse(texto, '.'); }

// The pizzeria's NF-e to a market, with `itens` items under ICMS, PIS and COFINS.
void PreencherNota(TNFe &nfe, int itens) {
    nfe_amostra::PreencherIdentificacao(nfe, 4, 55, nfe_amostra::VendaPizzariaPrazo());
    nfe_amostra::PreencherEmitente(nfe, nfe_amostra::PizzariaVelkaro(), TdfeCRT::crtRegimeNormal);
    nfe_amostra::PreencherDestinatario(nfe, nfe_amostra::Mercado());
    for (int i = 1; i <= itens; ++i) {
        // The new item already belongs to the note and d refers to it in place, so the assignments
        // below change the note itself. Two units at 10.5 make the 21.00 used as the base of each
        // tax.
        TDetCollectionItem &d = nfe_amostra::NovoItem(nfe, std::to_string(100000 + i), "PRODUTO NUMERO " + std::to_string(i),
                                                      Valor("2"), 10.5, Valor("21.00"), "21069090", "5102");
        d.Prod.cEAN = "SEM GTIN";
        d.Prod.cEANTrib = "SEM GTIN";
        d.Imposto.vTotTrib = Valor("3.15");
        d.Imposto.ICMS.CST = TdfeCSTIcms::cst00;
        d.Imposto.ICMS.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        // 18 percent of 21.00 is exactly 3.78.
        d.Imposto.ICMS.vBC = Valor("21.00");
        d.Imposto.ICMS.pICMS = Valor("18");
        d.Imposto.ICMS.vICMS = Valor("3.78");
        d.Imposto.PIS.vBC = Valor("21.00");
        // 1.65 percent of 21.00 is 0.3465, written as 0.35; COFINS below is 7.6 percent, 1.596,
        // written as 1.60. The amounts are typed in, so a change of price or rate means changing
        // them by hand.
        d.Imposto.PIS.pPIS = Valor("1.65");
        d.Imposto.PIS.vPIS = Valor("0.35");
        d.Imposto.COFINS.vBC = Valor("21.00");
        d.Imposto.COFINS.pCOFINS = Valor("7.6");
        d.Imposto.COFINS.vCOFINS = Valor("1.60");
        d.infAdProd = "OBSERVACAO DO ITEM " + std::to_string(i);
    }
    // Totals come after the last item and before the payment, because the payment below takes its
    // amount from vNF.
    nfe_amostra::Totalizar(nfe);
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    nfe_amostra::NovoPagamento(nfe, TdfeFormaPagamento::fpDinheiro, nfe.Total.ICMSTot.vNF);
    nfe.InfAdic.infCpl = "Obrigado pela preferencia";
    // Signature and protocol come last, when the content of the note is complete; a field changed
    // after this point would no longer be the content that was signed.
    nfe_amostra::Assinar(nfe);
    nfe_amostra::Protocolar(nfe);
}

std::string TextoDaNota() {
    // This is a global setting, made before the note is filled and written. It stays in force
    // after the function returns.
    TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
    TNFe nfe;
    PreencherNota(nfe, 50);
    // The writer is tied to the note when constructed, GerarXml does the work, and the text is
    // then picked up from its Gerador.
    dfeNFeW::TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

void BM_LerNFe50Itens(benchmark::State &state) {
    // The text is prepared once, so the loop measures reading and not the building of the sample.
    const std::string texto = TextoDaNota();
    for (auto _ : state) {
        // A new document and a new reader per iteration keep the items of one reading from piling
        // up on those of the one before.
        TNFe nfe;
        dfeNFeR::TNFeR r(nfe);
        r.Leitor.SetArquivo(texto);
        r.LerXml();
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    // Gives the library the total bytes read, from which it derives a throughput: a text of
    // 200,000 bytes read 10 times counts as 2,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texto.size()));
}
BENCHMARK(BM_LerNFe50Itens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EscreverNFe50ItensLida(benchmark::State &state) {
    // The document to be written is obtained by reading the text, not by filling it directly, so
    // the final comparison covers the reader and the writer together.
    const std::string texto = TextoDaNota();
    TNFe nfe;
    dfeNFeR::TNFeR r(nfe);
    r.Leitor.SetArquivo(texto);
    r.LerXml();
    // A writer per document, as the engine does; the text is compared with the one read.
    std::string escrito;
    for (auto _ : state) {
        dfeNFeW::TNFeW w(nfe);
        w.GerarXml();
        // Swapping takes the generated text without copying it, and the string from the previous
        // iteration is released with the writer.
        escrito.swap(w.Gerador.ArquivoFormatoXML);
        benchmark::DoNotOptimize(escrito.data());
    }
    // Compares the last text written, outside the timed loop. A single differing byte marks the
    // run as failed, since a fast writer that loses data would be a meaningless result.
    if (escrito != texto) state.SkipWithError("o texto escrito de novo difere do lido");
}
BENCHMARK(BM_EscreverNFe50ItensLida)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
