// The NFC-e issue of a 30-item counter sale, from the sale row to its outcome recorded: online
// against the local fake SEFAZ over TLS (probe, number, document, sign, validate, send, protocol,
// sale row, log and fiscal files), and offline in contingency. The workstation prints no receipt
// ("Nenhuma"): the print itself is the report engine's benchmark.

#include "bancada_nfce_apoio.h"

#include <benchmark/benchmark.h>

namespace {

using namespace apoio_emissao;

constexpr int kCodigo = 12345678;

// The homologation notice and the contingency warning of every issue go unread.
struct BancadaNFCe : BancadaMotoresNFCe {
    BancadaNFCe() : BancadaMotoresNFCe(QStringLiteral("emissao-nfce")) {
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido, numero_fixo_nfce) values (1, ?)"), {QString::number(kCodigo)});
        for (int i = 1; i <= 30; ++i)
            Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                            "values (?, 1, '10', 'ESFIHA', 1, 5, 5)"),
                             {i});
        Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (1, 1, 'DINHEIRO', 150)"));
    }
};

BancadaNFCe *bancada(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return nullptr;
    }
    static BancadaNFCe *b = new BancadaNFCe;
    if (!b->sefaz.servidor.ativo()) {
        state.SkipWithError(b->sefaz.servidor.erro().toStdString().c_str());
        return nullptr;
    }
    return b;
}

int contar(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsInteger(); }

void BM_EmitirNFCeOnline30Itens(benchmark::State &state) {
    BancadaNFCe *b = bancada(state);
    if (!b) return;
    Emissao().Sefaz_Offline = false;
    int numero = 1000;
    const int antes = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Autorizado o uso'"));
    for (auto _ : state) {
        state.PauseTiming();
        // The number the draw gives, so that the fake's protocol names the note's key.
        ++numero;
        Executar_Comando(QStringLiteral("update parametros set nfce = ?"), {numero});
        Executar_Comando(QStringLiteral("update pdv set nfce = null where cd_pedido = 1"));
        b->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(numero, kCodigo)));
        state.ResumeTiming();
        Emissor_Fiscal().Emitir_NFCe(QStringLiteral("1"), QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0"));
    }
    const int autorizadas = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Autorizado o uso'")) - antes;
    if (autorizadas != static_cast<int>(state.iterations())) state.SkipWithError("nota não autorizada");
}
BENCHMARK(BM_EmitirNFCeOnline30Itens)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_EmitirNFCeOffline30Itens(benchmark::State &state) {
    BancadaNFCe *b = bancada(state);
    if (!b) return;
    // As after a time-out answered yes: offline without asking SEFAZ.
    Emissao().Sefaz_Offline = true;
    const int antes = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Emissão em CONTINGÊNCIA'"));
    for (auto _ : state)
        Emissor_Fiscal().Emitir_NFCe(QStringLiteral("1"), QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0"));
    const int emitidas = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Emissão em CONTINGÊNCIA'")) - antes;
    Emissao().Sefaz_Offline = false;
    if (emitidas != static_cast<int>(state.iterations())) state.SkipWithError("nota não emitida em contingência");
}
BENCHMARK(BM_EmitirNFCeOffline30Itens)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
