// The SAT sale receipt of a 30-item CF-e, laid out from the CF-e each time: to its text lines
// and to a PDF (QR code and the key's two bar codes included).

#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "printing/sat/extrato_sat.h"
#include "sat/cfe/cfe.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace dfeCFe;

struct Extrato30 {
    Extrato30() {
        cfe.infCFe.ID = "35240361099008000141599000026310001234567893";
        cfe.ide.cUF = 35;
        cfe.ide.tpAmb = TdfeTipoAmbiente::taProducao;
        cfe.ide.nCFe = 123;
        cfe.ide.nserieSAT = 900002631;
        cfe.ide.SetDataHora(TDataHora::DataHora(2024, 3, 5, 14, 30, 15));
        cfe.ide.assinaturaQRCODE = std::string(344, 'Q');
        cfe.Emit.CNPJ = "61099008000141";
        cfe.Emit.IE = "111111111111";
        cfe.Emit.xNome = "PIZZARIA BELLA & CIA LTDA";
        cfe.Emit.xFant = "BELLA PIZZA";
        cfe.Emit.EnderEmit.xLgr = "RUA DAS OLIVEIRAS";
        cfe.Emit.EnderEmit.nro = "120";
        cfe.Emit.EnderEmit.xBairro = "MOOCA";
        cfe.Emit.EnderEmit.xMun = "SAO PAULO";
        cfe.Emit.EnderEmit.CEP = 3101000;
        cfe.Dest.CNPJCPF = "12345678909";
        for (int i = 1; i <= 30; ++i) {
            TDetCollectionItem &d = cfe.Det.New();
            d.nItem = i;
            d.Prod.cProd = std::to_string(300 + i);
            d.Prod.xProd = "PIZZA MEIO A MEIO CALABRESA E QUATRO QUEIJOS";
            d.Prod.uCom = "UN";
            d.Prod.qCom = Currency::fromUnits(1 + i % 3);
            d.Prod.vUnCom = 39.90;
            d.Prod.vProd = Currency::fromCents(3990 * (1 + i % 3));
            if (i % 5 == 0) d.Prod.vDesc = Currency::fromCents(100);
            d.Imposto.vItem12741 = Currency::fromCents(512);
        }
        cfe.Total.ICMSTot.vDesc = Currency::fromCents(600);
        cfe.Total.vCFe = Currency::fromCents(239400 - 600);
        cfe.Total.vCFeLei12741 = Currency::fromCents(15360);
        TMPCollectionItem &mp = cfe.Pagto.New();
        mp.vMP = Currency::fromUnits(2400);
        extrato.CFe = &cfe;
        extrato.MsgAppQRCode = kMsgAppQRCodeSP;
    }
    TCFe cfe;
    TZARuSATExtratoFortes extrato;
};

void BM_ExtratoSat30ItensParaLinhasDeTexto(benchmark::State &state) {
    garantirAplicacao();
    Extrato30 e;
    for (auto _ : state) {
        auto r = Montar_Extrato_SAT(e.extrato);
        benchmark::DoNotOptimize(Linhas_Texto(*r, 40));
    }
}
BENCHMARK(BM_ExtratoSat30ItensParaLinhasDeTexto)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ExtratoSat30ItensParaPdf(benchmark::State &state) {
    garantirAplicacao();
    Extrato30 e;
    for (auto _ : state) {
        auto r = Montar_Extrato_SAT(e.extrato);
        benchmark::DoNotOptimize(Pdf_Em_Memoria(*r));
    }
}
BENCHMARK(BM_ExtratoSat30ItensParaPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
