// The fiscal engine's security door: signing a 50-item NF-e with the certificate loaded once, its
// schema validation, and one HTTPS exchange with client certificate against the local fake
// web service.

#include "../tests/fiscal_engine/apoio_seguranca.h"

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
