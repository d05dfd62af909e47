// The NFC-e document of a 100-item counter sale read from an embedded database, and the number
// draw that holds a number for a sale.

#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/numeracao_nfce.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

TDM2 *bancoVenda() {
    static TDM2 *dm = [] {
        TDM2 *d = Novo_Banco_Bench(QStringLiteral("nfce"));
        auto *pasta = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velkaro-nfce-pasta-XXXXXX"));
        Remover_Ao_Sair(pasta->path());
        Definir_Pasta_Programa(pasta->path());
        auto &e = Variaveis().empresa;
        e.var_empresa_CNPJ_fiscal = QStringLiteral("11222333000181");
        e.var_empresa_UF = QStringLiteral("SP");
        e.var_empresa_codigo_cidade = 3550308;
        Executar_Comando(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop) values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405')"));
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido) values (1)"));
        for (int i = 1; i <= 100; ++i)
            Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                            "values (?, 1, '10', 'ESFIHA', 1, 5, 5)"),
                             {i});
        Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (1, 1, 'DINHEIRO', 500)"));
        return d;
    }();
    return dm;
}

void BM_DocumentoNFCe100Itens(benchmark::State &state) {
    bancoVenda();
    TVendaDocumentoNFCe v;
    v.modulo = QStringLiteral("PDV");
    v.pedido = 1;
    v.numero = 1;
    v.codigo = 12345678;
    for (auto _ : state) {
        dfeNFe::TNFe nfe;
        Montar_Documento_NFCe(nfe, v);
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
}
BENCHMARK(BM_DocumentoNFCe100Itens)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// The draw (one committed unit on a database with forced writes); rastro_us is the median of the
// trace keys' synced write to the settings file, which the program makes after the draw, at the
// next turn of the event loop, and which is timed here apart from it.
void BM_SorteioNumeroNFCe(benchmark::State &state) {
    bancoVenda();
    const TVendaNFCe venda{QStringLiteral("PDV"), 1};
    std::vector<qint64> rastro;
    QElapsedTimer t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sortear_Numero_NFCe(venda));
        state.PauseTiming();
        t.start();
        Gravar_Rastro_NFCe();
        rastro.push_back(t.nsecsElapsed());
        state.ResumeTiming();
    }
    medianaEmMicrossegundos(state, rastro);
    state.counters["rastro_us"] = state.counters["mediana_us"];
    state.counters.erase("mediana_us");
}
BENCHMARK(BM_SorteioNumeroNFCe)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
