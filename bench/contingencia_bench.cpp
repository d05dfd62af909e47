// The waiting offline NFC-e: counting them over the four sale tables of a busy store (50,000
// sales each, the count the sales entries make before opening a sales screen), and a batch of 20
// waiting notes sent to the local fake SEFAZ over TLS, which authorises each at once.

#include "bancada_nfce_apoio.h"
#include "fiscal_issuing/administration/contingencia.h"

#include <benchmark/benchmark.h>

namespace {

using namespace apoio_emissao;

constexpr int kVendas = 50000;
constexpr int kLote = 20;

// 50,000 rows in each sale table, one in 5,000 waiting, the others sent or without a note.
struct BancadaContagem {
    TDM2 *dm = Novo_Banco_Bench(QStringLiteral("contingencia-contagem"));
    BancadaContagem() {
        for (const TTabelaContingencia &t : Tabelas_Contingencia())
            Executar_Comando(QStringLiteral("insert into %1 (%2, nfce, nfce_contingencia) with recursive n (i) as (select 0 from "
                                            "rdb$database union all select i + 1 from n where i < 999) select a.i * 1000 + b.i, "
                                            "a.i * 1000 + b.i, iif(mod(a.i * 1000 + b.i, 5000) = 0, 1, iif(mod(b.i, 3) = 0, 2, null)) "
                                            "from n a join n b on a.i < %3")
                                 .arg(t.tabela, t.chave)
                                 .arg(kVendas / 1000));
    }
};

void BM_ContarNotasContingencia4x50000(benchmark::State &state) {
    static BancadaContagem *b = new BancadaContagem;
    DM2 = b->dm;
    int n = 0;
    for (auto _ : state) n = Contar_Notas_Contingencia();
    if (n != 4 * (kVendas / 5000)) state.SkipWithError("contagem errada");
}
BENCHMARK(BM_ContarNotasContingencia4x50000)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// 20 counter sales issued offline once; each round puts them back to waiting and sends them.
struct BancadaLote : BancadaMotoresNFCe {
    std::vector<std::string> protocolos;

    BancadaLote() : BancadaMotoresNFCe(QStringLiteral("contingencia-lote")) {
        Emissao().Sefaz_Offline = true;
        for (int p = 1; p <= kLote; ++p) {
            Executar_Comando(QStringLiteral("insert into pdv (cd_pedido, numero_fixo_nfce) values (?, ?)"), {p, QString::number(30000000 + p)});
            Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                            "values (?, ?, '10', 'ESFIHA', 2, 5, 10)"),
                             {p, p});
            Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (?, ?, 'DINHEIRO', 10)"),
                             {p, p});
            Emissor_Fiscal().Emitir_NFCe(QString::number(p), QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0"));
        }
        Emissao().Sefaz_Offline = false;
        auto q = Abrir_Consulta(QStringLiteral("select chave from pdv where nfce_contingencia = 1 order by cd_pedido"));
        for (; !q->Eof(); q->Next()) protocolos.push_back(Protocolo(q->Fields(0).AsString().trimmed().toStdString()));
    }
};

void BM_EnviarLoteContingencia20Notas(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    static BancadaLote *b = new BancadaLote;
    DM2 = b->dm;
    Definir_Motores_Fiscais(&b->motores);
    if (!b->sefaz.servidor.ativo() || b->protocolos.size() != kLote) {
        state.SkipWithError("bancada sem as 20 notas em contingência");
        return;
    }
    TResultadoLote r;
    for (auto _ : state) {
        state.PauseTiming();
        Executar_Comando(QStringLiteral("update pdv set nfce_contingencia = 1, xml = null"));
        b->sefaz.ResponderSequencia(Servico::Autorizacao, b->protocolos);
        state.ResumeTiming();
        r = Enviar_Contingencia(false);
    }
    if (r.autorizadas != kLote) state.SkipWithError("notas não autorizadas");
}
BENCHMARK(BM_EnviarLoteContingencia20Notas)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
