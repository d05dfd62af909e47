// NF-e writer throughput: a 50-item NFC-e of a restaurant written to text, and that text checked
// against the official schema (parsed once per process, as the fiscal engine keeps it).

#include <benchmark/benchmark.h>

#include <string>

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w.h"
#include "fiscal_model/nfe_amostra.h"
#include "support/base/validacao_xsd.h"

namespace {

using namespace dfeNFe;

Currency Valor(std::int64_t centavos) { return Currency::fromCents(centavos); }

// The restaurant's NFC-e with fifty items of a long table: dishes under CSOSN 102 and drinks under
// CSOSN 500, cash and card.
void PreencherNFCe50(TNFe &nfe) {
    nfe_amostra::PreencherIdentificacao(nfe, 4, 65, nfe_amostra::VendaRestaurante());
    nfe_amostra::PreencherEmitente(nfe, nfe_amostra::Cantina(), TdfeCRT::crtSimplesNacional);
    std::int64_t total = 0;
    for (int i = 1; i <= 50; ++i) {
        const bool bebida = i % 3 == 0;
        const std::int64_t preco = 990 + 250 * (i % 7);
        TDetCollectionItem &det =
            nfe_amostra::NovoItem(nfe, std::to_string(100000 + i), bebida ? "REFRIGERANTE LATA 350ML" : "PRATO EXECUTIVO DO DIA",
                                  Currency::fromUnits(2), static_cast<double>(preco) / 100.0, Valor(2 * preco),
                                  bebida ? "22021000" : "21069090", bebida ? "5405" : "5102");
        if (bebida) {
            det.Prod.cEAN = "7894900011517";
            det.Prod.CEST = "0300700";
        }
        det.Imposto.vTotTrib = Valor(preco / 5);
        det.Imposto.ICMS.CSOSN = bebida ? TdfeCSOSNIcms::csosn500 : TdfeCSOSNIcms::csosn102;
        total += 2 * preco;
    }
    nfe_amostra::Totalizar(nfe);
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    nfe_amostra::NovoPagamento(nfe, TdfeFormaPagamento::fpDinheiro, Valor(total - 5000 + 1000));
    nfe_amostra::NovoPagamento(nfe, TdfeFormaPagamento::fpCartaoDebito, Valor(5000)).tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    nfe.pag.vTroco = Valor(1000);
    nfe_amostra::Assinar(nfe);
}

void BM_NFCe50ItensParaTexto(benchmark::State &state) {
    TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
    TNFe nfe;
    PreencherNFCe50(nfe);
    for (auto _ : state) {
        dfeNFeW::TNFeW w(nfe);
        if (!w.GerarXml()) {
            state.SkipWithError(w.Gerador.ListaDeAlertas.front().c_str());
            break;
        }
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.data());
    }
}
BENCHMARK(BM_NFCe50ItensParaTexto)->Unit(benchmark::kMicrosecond);

void BM_NFCe50ItensValidacaoXsd(benchmark::State &state) {
    TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
    TNFe nfe;
    PreencherNFCe50(nfe);
    dfeNFeW::TNFeW w(nfe);
    w.GerarXml();
    const std::string xml = w.Gerador.ArquivoFormatoXML;
    const std::string schema = "nfe-4.00/nfe_v4.00.xsd";
    // The first validation parses the schema; the measured ones reuse it.
    if (!Validar_Xsd(xml, schema).valido) {
        state.SkipWithError(Validar_Xsd(xml, schema).texto().c_str());
        return;
    }
    for (auto _ : state) {
        const ResultadoXsd r = Validar_Xsd(xml, schema);
        if (!r.valido) {
            state.SkipWithError(r.texto().c_str());
            break;
        }
    }
}
BENCHMARK(BM_NFCe50ItensValidacaoXsd)->Unit(benchmark::kMillisecond);

} // namespace
