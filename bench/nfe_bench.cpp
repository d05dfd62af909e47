// NF-e writer throughput: a 50-item NFC-e of a restaurant written to text, and that text checked
// against the official schema (parsed once per process, as the fiscal engine keeps it).

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <string>

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w.h"
#include "support/base/validacao_xsd.h"

namespace {

using namespace dfeNFe;

Currency Valor(std::int64_t centavos) { return Currency::fromCents(centavos); }

// Fifty items of a long table: dishes under CSOSN 102 and drinks under CSOSN 500, cash and card.
void PreencherNFCe50(TNFe &nfe) {
    nfe.infNFe.SetVersao(4);
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 24681357;
    ide.natOp = "VENDA AO CONSUMIDOR";
    ide.modelo = 65;
    ide.serie = 1;
    ide.nNF = 4521;
    ide.dEmi = TDataHora::DataHora(2024, 6, 14, 20, 15, 0);
    ide.tpNF = TdfeTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = TdfeTipoImpressao::tiNFCe;
    ide.tpAmb = TdfeTipoAmbiente::taProducao;
    ide.indFinal = TdfeConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TdfePresencaComprador::pcPresencial;
    ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    ide.verProc = "VelkaroFood 1.0";
    TEmit &emit = nfe.Emit;
    emit.CNPJCPF = "11222333000181";
    emit.xNome = "CANTINA VELKARO LTDA";
    emit.EnderEmit.xLgr = "RUA DOS ITALIANOS";
    emit.EnderEmit.nro = "250";
    emit.EnderEmit.xBairro = "BELA VISTA";
    emit.EnderEmit.cMun = 3550308;
    emit.EnderEmit.xMun = "SAO PAULO";
    emit.EnderEmit.UF = "SP";
    emit.EnderEmit.CEP = 1323000;
    emit.IE = "111111111111";
    emit.CRT = TdfeCRT::crtSimplesNacional;

    std::int64_t total = 0;
    for (int i = 1; i <= 50; ++i) {
        TDetCollectionItem &det = nfe.Det.New();
        const bool bebida = i % 3 == 0;
        const std::int64_t preco = 990 + 250 * (i % 7);
        TProd &p = det.Prod;
        p.nItem = i;
        p.cProd = std::to_string(100000 + i);
        p.cEAN = bebida ? "7894900011517" : "";
        p.xProd = bebida ? "REFRIGERANTE LATA 350ML" : "PRATO EXECUTIVO DO DIA";
        p.NCM = bebida ? "22021000" : "21069090";
        if (bebida) p.CEST = "0300700";
        p.CFOP = bebida ? "5405" : "5102";
        p.uCom = "UN";
        p.qCom = Currency::fromUnits(2);
        p.vUnCom = static_cast<double>(preco) / 100.0;
        p.vProd = Valor(2 * preco);
        p.uTrib = "UN";
        p.qTrib = Currency::fromUnits(2);
        p.vUnTrib = p.vUnCom;
        det.Imposto.vTotTrib = Valor(preco / 5);
        det.Imposto.ICMS.CSOSN = bebida ? TdfeCSOSNIcms::csosn500 : TdfeCSOSNIcms::csosn102;
        total += 2 * preco;
    }
    nfe.Total.ICMSTot.vProd = Valor(total);
    nfe.Total.ICMSTot.vNF = Valor(total);
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    TpagCollectionItem &dinheiro = nfe.pag.New();
    dinheiro.tPag = TdfeFormaPagamento::fpDinheiro;
    dinheiro.vPag = Valor(total - 5000 + 1000);
    TpagCollectionItem &cartao = nfe.pag.New();
    cartao.tPag = TdfeFormaPagamento::fpCartaoDebito;
    cartao.vPag = Valor(5000);
    cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    nfe.pag.vTroco = Valor(1000);
    nfe.signature.DigestValue = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    nfe.signature.SignatureValue = QByteArray(256, '\x5a').toBase64().toStdString();
    nfe.signature.X509Certificate = QByteArray(700, '\x30').toBase64().toStdString();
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
