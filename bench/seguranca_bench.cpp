// The fiscal engine's security door: signing a 50-item NF-e with the certificate loaded once, a
// 50-item NFC-e signed with an A3 certificate's key on a (software) token, its schema validation,
// and one HTTPS exchange with client certificate against the local fake web service.

#include "../tests/fiscal_engine/apoio_seguranca.h"
// Nothing here loads a PKCS#11 module before the token benchmark makes its token.
#define APOIO_TOKEN_SOB_DEMANDA
#include "../tests/fiscal_engine/apoio_token.h"

#include "support/base/servidor_https_teste.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AssinarNFe50Itens(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    auto ssl = apoio_seguranca::NovoFacade();
    const std::string xml = apoio_seguranca::NotaSemAssinatura(55, 50);
    ssl->CarregarCertificado();
    for (auto _ : state) benchmark::DoNotOptimize(ssl->Assinar(xml, "NFe", "infNFe"));
}
BENCHMARK(BM_AssinarNFe50Itens)->Unit(benchmark::kMillisecond);

// Budget: under 20 ms a note; the card is opened with its PIN once, at the load.
void BM_AssinarNFCe50ItensCartaoA3(benchmark::State &state) {
    const apoio_token::Token &t = apoio_token::TokenTeste();
    if (!t.erro.empty()) {
        state.SkipWithError(t.erro.c_str());
        return;
    }
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    ssl.ModuloPKCS11 = t.modulo;
    ssl.SetSenha(t.pin);
    ssl.SetNumeroSerie(t.serie);
    const std::string xml = apoio_seguranca::NotaSemAssinatura(65, 50);
    ssl.CarregarCertificado();
    if (ssl.CertTipo() != TSSLTipoCertificado::tpcA3) {
        state.SkipWithError("certificado do token não carregado como A3");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(xml, "NFe", "infNFe"));
}
BENCHMARK(BM_AssinarNFCe50ItensCartaoA3)->Unit(benchmark::kMillisecond);

void BM_ValidarNFe50Itens(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    auto ssl = apoio_seguranca::NovoFacade();
    const std::string assinado = ssl->Assinar(apoio_seguranca::NotaSemAssinatura(55, 50), "NFe", "infNFe");
    const std::string schema = apoio_seguranca::Schema("nfe-4.00/nfe_v4.00.xsd");
    std::string msg;
    if (!ssl->Validar(assinado, schema, msg)) {
        state.SkipWithError(msg.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ssl->Validar(assinado, schema, msg));
}
BENCHMARK(BM_ValidarNFe50Itens)->Unit(benchmark::kMillisecond);

void BM_TrocaHttpsComCertificado(benchmark::State &state) {
    ServidorHttpsTeste srv;
    if (!srv.ativo()) {
        state.SkipWithError(srv.erro().toStdString().c_str());
        return;
    }
    srv.responder(QStringLiteral("/ws"), {200, "<retConsStatServ><cStat>107</cStat></retConsStatServ>"});
    auto ssl = apoio_seguranca::NovoFacade();
    ssl->CarregarCertificado();
    const std::string url = srv.url(QStringLiteral("/ws")).toStdString();
    const std::string corpo(2000, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(ssl->Enviar(corpo, url, "acao"));
}
BENCHMARK(BM_TrocaHttpsComCertificado)->Unit(benchmark::kMillisecond);

}  // namespace
