// Field writer and field reader throughput: the writer over a mix of field types, the reader
// over the item groups of one large document, and the reader over one 5 MB text field made of
// "&#x" without any ";" (target: under 1 s; the decoding reads it once).

#include <benchmark/benchmark.h>

#include <string>

#include "fiscal_model/gerador.h"
#include "fiscal_model/leitor.h"

namespace {

using T = TdfeTipoCampo;

void BM_wCampoMistura(benchmark::State &state) {
    TGerador g;
    const TDataHora dh = TDataHora::DataHora(2024, 5, 10, 14, 30, 5);
    const Currency preco = Currency::fromRaw(455000);
    std::int64_t campos = 0;
    for (auto _ : state) {
        g.ArquivoFormatoXML.clear();
        g.wCampo(T::tcStr, "I02", "cProd", 1, 60, 1, "000123", "Código do produto");
        g.wCampo(T::tcStr, "I04", "xProd", 1, 120, 1, "Pizza de Calabresa Grande", "Descrição do produto");
        g.wCampo(T::tcEsp, "I05", "NCM", 2, 8, 1, "19059090", "NCM");
        g.wCampo(T::tcInt, "I08", "CFOP", 4, 4, 1, 5102, "CFOP");
        g.wCampo(T::tcStr, "I09", "uCom", 1, 6, 1, "UN", "Unidade comercial");
        g.wCampo(T::tcDe4, "I10", "qCom", 1, 15, 1, 2.0, "Quantidade comercial");
        g.wCampo(T::tcDe10, "I10a", "vUnCom", 1, 21, 1, preco, "Valor unitário");
        g.wCampo(T::tcDe2, "I11", "vProd", 1, 15, 1, preco * 2, "Valor total bruto");
        g.wCampo(T::tcDatHor, "B09", "dhEmi", 19, 19, 1, dh, "Data e hora de emissão");
        g.wCampo(T::tcDe2, "I17", "vDesc", 1, 15, 0, Currency(), "Valor do desconto");
        campos += 10;
        benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
    }
    state.SetItemsProcessed(campos);
}
BENCHMARK(BM_wCampoMistura);

std::string DocumentoDeItens(int itens, int campos) {
    std::string doc = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
                      "<ide><cUF>35</cUF></ide>";
    for (int i = 1; i <= itens; ++i) {
        doc += "<det nItem=\"" + std::to_string(i) + "\"><prod>";
        for (int c = 0; c < campos; ++c)
            doc += "<campo" + std::to_string(c) + ">" + std::to_string(i * 100 + c) + ".50</campo" + std::to_string(c) + ">";
        doc += "</prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>";
    }
    doc += "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total></infNFe></NFe>";
    return doc;
}

void BM_LerItens(benchmark::State &state) {
    constexpr int kItens = 50, kCampos = 40;
    TLeitor l;
    l.SetArquivo(DocumentoDeItens(kItens, kCampos));
    std::string tags[kCampos];
    for (int c = 0; c < kCampos; ++c) tags[c] = "campo" + std::to_string(c);
    for (auto _ : state) {
        double soma = 0;
        for (int i = 1; i <= kItens; ++i) {
            l.rExtrai(1, "det", "", i);
            for (int c = 0; c < kCampos; ++c) soma += l.rCampo(T::tcDe2, tags[c]).ComoDouble();
        }
        benchmark::DoNotOptimize(soma);
    }
    state.SetItemsProcessed(state.iterations() * kItens * kCampos);
}
BENCHMARK(BM_LerItens)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LerCampo5MBDeReferenciasSemPontoEVirgula(benchmark::State &state) {
    std::string campo;
    campo.reserve(5 * 1024 * 1024);
    while (campo.size() + 3 <= 5 * 1024 * 1024) campo += "&#x";
    const std::string doc = "<NFe><infAdic><infCpl>" + campo + "</infCpl></infAdic></NFe>";
    TLeitor l;
    l.SetArquivo(doc);
    l.SetGrupo(doc);
    for (auto _ : state) {
        const std::string lido = l.rCampo(T::tcStr, "infCpl").ComoTexto();
        if (lido.size() != campo.size()) state.SkipWithError("o campo lido difere do escrito");
        benchmark::DoNotOptimize(lido.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(campo.size()));
}
BENCHMARK(BM_LerCampo5MBDeReferenciasSemPontoEVirgula)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
