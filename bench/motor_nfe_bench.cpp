// The NF-e engine: one 50-item NF-e generated, signed and validated through its note collection
// (certificate loaded once), and one NFC-e QR-code text.

#include "../tests/fiscal_engine/apoio_motor.h"

#include <benchmark/benchmark.h>

namespace {

// The benchmarks here share one pattern: the engine and its inputs are prepared before the loop,
// so the iterations time only the engine's own calls. Those that need the test certificates stop
// with the PKI's error text when these could not be made, instead of reporting a time.
void BM_GerarAssinarValidarNFe50Itens(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    apoio_motor::MotorTeste t(TdfeModeloDF::moNFe);
    t.motor.Configuracoes.Arquivos.Salvar = false;
    NotaFiscal &n = t.Nota(55, 50);
    t.motor.SSL().CarregarCertificado();
    for (auto _ : state) {
        n.Assinar();
        n.Validar();
        benchmark::DoNotOptimize(n.XMLOriginal().size());
    }
}
BENCHMARK(BM_GerarAssinarValidarNFe50Itens)->Unit(benchmark::kMillisecond);

void BM_TextoQRCodeNFCe(benchmark::State &state) {
    apoio_motor::MotorTeste t;
    // June 2024 agrees with the 2406 in the access key passed below, as the key's leading 35
    // agrees with the first argument.
    const TDataHora quando = TDataHora::DataHora(2024, 6, 14, 20, 15, 0);
    TZARuNFe &m = t.motor;
    // Called ahead of the loop with its result dropped, so that any first-call work is not timed.
    m.TabelaServicos();
    for (auto _ : state)
        benchmark::DoNotOptimize(m.GetURLQRCode(35, TdfeTipoAmbiente::taProducao,
                                                "35240611222333000181650010000045219246813579", "", quando,
                                                Currency::fromCents(1050), Currency::fromCents(0),
                                                "AbCdEfGhIjKlMnOpQrStUvWxYz0=", 4.00));
}
BENCHMARK(BM_TextoQRCodeNFCe)->Unit(benchmark::kMicrosecond);

}  // namespace

// An NFC-e authorised synchronously against the local fake SEFAZ over TLS: sign, validate, send,
// place the protocol and save the nfeProc.
#include "../tests/fiscal_engine/apoio_sefaz.h"

namespace {

void BM_AutorizarNFCeSincrona(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    apoio_sefaz::MotorSefaz m;
    if (!m.ativo()) {
        state.SkipWithError(m.erroServidor().c_str());
        return;
    }
    // Signed once, outside the loop; every iteration sends this same note.
    NotaFiscal &n = m.NotaAssinada(65);
    // The reply is built from n, so the note must exist first. It is set once and serves all
    // iterations.
    m.sefaz.Responder(apoio_sefaz::Servico::Autorizacao,
                      apoio_sefaz::RetEnviSincrono(apoio_sefaz::ProtNFe(n, 100, "Autorizado o uso da NF-e", "135240000000777")));
    for (auto _ : state) {
        // Both the send and the note's resulting status must be good, otherwise a rejection would
        // be timed as an authorisation.
        if (!m.motor.Enviar("1", false, true) || n.cStat() != 100) {
            state.SkipWithError("NFC-e não autorizada");
            break;
        }
    }
}
// The function runs five times, each with its own engine and server, and only the aggregates such
// as mean and median are printed.
BENCHMARK(BM_AutorizarNFCeSincrona)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
