// The NF-e reader over a 50-item processed note as the writer writes it: reading it into a fresh
// document, and writing the document read back into text.

#include <benchmark/benchmark.h>

#include <string>

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_w.h"

namespace {

using namespace dfeNFe;

Currency Valor(const char *texto) { return *Currency::parse(texto, '.'); }

void PreencherNota(TNFe &nfe, int itens) {
    nfe.infNFe.SetVersao(4);
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = "VENDA DE MERCADORIA";
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 4321;
    ide.dEmi = TDataHora::DataHora(2024, 3, 15, 12, 30, 0);
    ide.dSaiEnt = TDataHora::DataHora(2024, 3, 15, 13, 0, 0);
    ide.tpNF = TdfeTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = TdfeTipoImpressao::tiRetrato;
    ide.indFinal = TdfeConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TdfePresencaComprador::pcPresencial;
    ide.verProc = "VelkaroFood 1.0";
    nfe.Emit.CNPJCPF = "11222333000181";
    nfe.Emit.xNome = "PIZZARIA VELKARO LTDA";
    nfe.Emit.EnderEmit.xLgr = "RUA DAS PIZZAS";
    nfe.Emit.EnderEmit.nro = "100";
    nfe.Emit.EnderEmit.xBairro = "CENTRO";
    nfe.Emit.EnderEmit.cMun = 3550308;
    nfe.Emit.EnderEmit.xMun = "SAO PAULO";
    nfe.Emit.EnderEmit.UF = "SP";
    nfe.Emit.EnderEmit.CEP = 1001000;
    nfe.Emit.IE = "111111111111";
    nfe.Dest.CNPJCPF = "33444555000172";
    nfe.Dest.xNome = "MERCADO DO BAIRRO LTDA";
    nfe.Dest.EnderDest.xLgr = "RUA AUGUSTA";
    nfe.Dest.EnderDest.nro = "10";
    nfe.Dest.EnderDest.xBairro = "CONSOLACAO";
    nfe.Dest.EnderDest.cMun = 3550308;
    nfe.Dest.EnderDest.xMun = "SAO PAULO";
    nfe.Dest.EnderDest.UF = "SP";
    nfe.Dest.indIEDest = TdfeindIEDest::inNaoContribuinte;
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem &d = nfe.Det.Add();
        d.Prod.nItem = i;
        d.Prod.cProd = std::to_string(100000 + i);
        d.Prod.cEAN = "SEM GTIN";
        d.Prod.xProd = "PRODUTO NUMERO " + std::to_string(i);
        d.Prod.NCM = "21069090";
        d.Prod.CFOP = "5102";
        d.Prod.uCom = "UN";
        d.Prod.qCom = Valor("2");
        d.Prod.vUnCom = 10.5;
        d.Prod.vProd = Valor("21.00");
        d.Prod.cEANTrib = "SEM GTIN";
        d.Prod.uTrib = "UN";
        d.Prod.qTrib = Valor("2");
        d.Prod.vUnTrib = 10.5;
        d.Imposto.vTotTrib = Valor("3.15");
        d.Imposto.ICMS.CST = TdfeCSTIcms::cst00;
        d.Imposto.ICMS.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        d.Imposto.ICMS.vBC = Valor("21.00");
        d.Imposto.ICMS.pICMS = Valor("18");
        d.Imposto.ICMS.vICMS = Valor("3.78");
        d.Imposto.PIS.vBC = Valor("21.00");
        d.Imposto.PIS.pPIS = Valor("1.65");
        d.Imposto.PIS.vPIS = Valor("0.35");
        d.Imposto.COFINS.vBC = Valor("21.00");
        d.Imposto.COFINS.pCOFINS = Valor("7.6");
        d.Imposto.COFINS.vCOFINS = Valor("1.60");
        d.infAdProd = "OBSERVACAO DO ITEM " + std::to_string(i);
    }
    nfe.Total.ICMSTot.vBC = Valor("1050.00");
    nfe.Total.ICMSTot.vICMS = Valor("189.00");
    nfe.Total.ICMSTot.vProd = Valor("1050.00");
    nfe.Total.ICMSTot.vNF = Valor("1050.00");
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    auto &p = nfe.pag.Add();
    p.tPag = TdfeFormaPagamento::fpDinheiro;
    p.vPag = Valor("1050.00");
    nfe.InfAdic.infCpl = "Obrigado pela preferencia";
    nfe.signature.DigestValue = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    nfe.signature.SignatureValue = std::string(344, 'A');
    nfe.signature.X509Certificate = std::string(1600, 'B');
    nfe.procNFe.nProt = "135240000123456";
    nfe.procNFe.chNFe = "35240311222333000181550010000043211123456787";
    nfe.procNFe.dhRecbto = TDataHora::DataHora(2024, 3, 15, 12, 31, 5);
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
}

std::string TextoDaNota() {
    TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
    TNFe nfe;
    PreencherNota(nfe, 50);
    dfeNFeW::TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

void BM_LerNFe50Itens(benchmark::State &state) {
    const std::string texto = TextoDaNota();
    for (auto _ : state) {
        TNFe nfe;
        dfeNFeR::TNFeR r(nfe);
        r.Leitor.SetArquivo(texto);
        r.LerXml();
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texto.size()));
}
BENCHMARK(BM_LerNFe50Itens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EscreverNFe50ItensLida(benchmark::State &state) {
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
        escrito.swap(w.Gerador.ArquivoFormatoXML);
        benchmark::DoNotOptimize(escrito.data());
    }
    if (escrito != texto) state.SkipWithError("o texto escrito de novo difere do lido");
}
BENCHMARK(BM_EscreverNFe50ItensLida)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
