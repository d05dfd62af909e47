// The CF-e of a 50-item sale: writing its sale data as the sale routine does, and reading the
// complete CF-e the device returns for it.

#include <benchmark/benchmark.h>

#include <string>

#include "sat/cfe/cfe.h"
#include "sat/device/zaru_sat.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace dfeCFe;

// Times three CF-e paths: writing the sale data, reading back a complete document, and a whole
// sale through TZARuSAT with the emulator library. PreencherVenda fills the TCFe for all three,
// with 50 items in the first two and 10 in the last. The first two fill it once, outside the timed
// loop; the emulator sale resets and refills sat.CFe on each pass, so that work is in its time.
// Valor dereferences the parse result unchecked, so it must be given text that parses.
Currency Valor(const char *texto) { return *Currency::parseSql(texto); }

void PreencherVenda(TCFe &cfe, int itens) {
    // Det.New and Pagto.New add to what the object already holds, and the emulator benchmark fills
    // the same sat.CFe on each pass, so the fill has to start from empty.
    cfe.Clear();
    cfe.infCFe.versaoDadosEnt = Currency::fromCents(7);
    cfe.ide.CNPJ = "11111111111111";
    cfe.ide.signAC = std::string(344, 'A');
    cfe.ide.numeroCaixa = 1;
    cfe.ide.modelo = 59;
    cfe.Emit.CNPJ = "61099008000141";
    cfe.Emit.IE = "111111111111";
    cfe.IdentarXML = true;
    cfe.Dest.CNPJCPF = "12345678909";
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem &d = cfe.Det.New();
        d.nItem = i;
        d.Prod.cProd = std::to_string(1000 + i);
        d.Prod.xProd = "PIZZA MEIA CALABRESA MEIA MUÇARELA " + std::to_string(i);
        d.Prod.NCM = "19059090";
        d.Prod.CFOP = "5102";
        d.Prod.uCom = "UN";
        d.Prod.qCom = Valor("2");
        d.Prod.vUnCom = 39.9;
        d.Imposto.vItem12741 = Valor("5.12");
        d.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
        d.Imposto.PIS.CST = TdfeCstPis::pis49;
        d.Imposto.COFINS.CST = TdfeCstCofins::cof49;
        d.infAdProd = "SEM CEBOLA";
    }
    // 50 items at 5.12 each come to 256.
    cfe.Total.vCFeLei12741 = Valor("256");
    // Two payments of 2000 make 4000, enough for 50 items of 2 x 39.90, which is 3990.
    for (int i = 0; i < 2; ++i) {
        TMPCollectionItem &mp = cfe.Pagto.New();
        mp.cMP = i == 0 ? TdfeCodigoMP::mpDinheiro : TdfeCodigoMP::mpCartaodeCredito;
        mp.vMP = Valor("2000");
    }
}

void BM_CFeDadosVenda50Itens(benchmark::State &state) {
    TCFe cfe;
    PreencherVenda(cfe, 50);
    for (auto _ : state) benchmark::DoNotOptimize(cfe.GerarXML(true));
}
BENCHMARK(BM_CFeDadosVenda50Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CFeLerCompleto50Itens(benchmark::State &state) {
    TCFe origem;
    PreencherVenda(origem, 50);
    // What the device returns: numbered, dated, totalled and signed.
    origem.infCFe.versao = Currency::fromCents(8);
    // The key repeats the fields set around it: cUF 35, 2403 for March 2024, the Emit CNPJ, model
    // 59, serial 900002631 and number 000123. Change them together.
    origem.infCFe.ID = "35240361099008000141599000026310001234567893";
    origem.ide.cUF = 35;
    origem.ide.nserieSAT = 900002631;
    origem.ide.nCFe = 123;
    origem.ide.SetDataHora(TDataHora::DataHora(2024, 3, 5, 14, 30, 15));
    origem.Total.vCFe = Valor("3990");
    // Only the length of these filler texts counts: Base64 turns 32 bytes into 44 characters and
    // 256 bytes into 344.
    origem.signature.DigestValue = std::string(44, 'D');
    origem.signature.SignatureValue = std::string(344, 'S');
    origem.signature.X509Certificate = std::string(1800, 'C');
    // Has to follow PreencherVenda, which turns indentation on; the text to be read is written
    // without it.
    origem.IdentarXML = false;
    const std::string completo = origem.GerarXML(false);
    for (auto _ : state) {
        // A new object on each pass keeps items of the previous read out; its construction is part
        // of the time.
        TCFe cfe;
        cfe.SetAsXMLString(completo);
        benchmark::DoNotOptimize(cfe.Det.Count());
    }
}
BENCHMARK(BM_CFeLerCompleto50Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One sale through the device emulator library: sale data, send, decode, save.
void BM_SatVendaEmulador(benchmark::State &state) {
    // Declared before sat, so both folders are removed only after sat is destroyed.
    QTemporaryDir estado, programa;
    setenv("VELKARO_SAT_EMULADOR", QFile::encodeName(estado.path()).constData(), 1);
    TZARuSAT sat;
    sat.Modelo = satDinamico_cdecl;
    sat.NomeDLL = QStringLiteral(SAT_EMULADOR);
    sat.PastaPrograma = programa.path();
    sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = "12345678"; };
    sat.ConfigArquivos.SalvarCFe = true;
    // Comes last, once the library name, the folder and the activation code callback are in place.
    sat.SetInicializado(true);
    for (auto _ : state) {
        sat.InicializaCFe();
        PreencherVenda(sat.CFe, 10);
        sat.EnviarDadosVenda(QString::fromStdString(sat.CFe.GerarXML(true)));
        // A code other than 6000 marks the run as failed, so a refused sale is not reported as a
        // timing.
        if (sat.Resposta.codigoDeRetorno != 6000) state.SkipWithError("venda recusada pelo emulador");
    }
    unsetenv("VELKARO_SAT_EMULADOR");
}
BENCHMARK(BM_SatVendaEmulador)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
