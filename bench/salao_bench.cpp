// The tables map's recolouring (one query and the state of 270 tiles, every 14.4 s on every
// workstation) and a 100-item table's totals and grid rows.
#include "aplicacao_bench.h"

#include "floor/mapa_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A database of the current layout on which `preparar` writes its rows; DM2 while it lives.
struct BancoSalaoBench {
    explicit BancoSalaoBench() {
        garantirAplicacao();
        e.embutido = true;
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        Criar_Banco_Completo(e, QStringLiteral("SYSDBA"), QString());
        dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
        anterior = DM2;
        DM2 = &dm;
        Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("bench"), {}, {}});
    }
    ~BancoSalaoBench() { DM2 = anterior; }
    void executar(const QString &sql) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    QTemporaryDir pasta;
    EnderecoBanco e;
    TDM2 dm;
    TDM2 *anterior = nullptr;
};

void BM_Mesas_Abertas_270(benchmark::State &state) {
    BancoSalaoBench b;
    for (int i = 1; i <= kTotalMesas; ++i)
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (%1, %1, '%2', %3)")
                       .arg(i).arg(i % 3 == 0 ? QStringLiteral("CONTA") : QStringLiteral("ABERTO")).arg(i % 5 == 0 ? 1 : 0));
    auto q = b.dm.Nova_Consulta();
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto estados = Estados_Mesas(Ler_Texto_Mesas_Abertas(*q));
        benchmark::DoNotOptimize(estados);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Mesas_Abertas_270)->Unit(benchmark::kMillisecond);

void BM_Calcular_Total_100_Itens(benchmark::State &state) {
    BancoSalaoBench b;
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (1, 12, 'ABERTO')"));
    for (int i = 1; i <= 100; ++i)
        b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, obs, garcom, hora, qtd, unitario, "
                                  "tx_adicional, total, tx_servico) values (%1, 1, '%2', 'PRODUTO %1', 'obs', 'ANA', '12:00:00', 2, "
                                  "12.35, 1, 26.70, 2.66)").arg(i).arg(i, 6, 10, QLatin1Char('0')));
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TTotaisMesa totais = Ler_Totais_Mesa(QStringLiteral("012"));
        if (totais.itens.size() != 100) state.SkipWithError("itens");
        benchmark::DoNotOptimize(totais);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Calcular_Total_100_Itens)->Unit(benchmark::kMillisecond);

} // namespace
