// The record writer: a whole record of 15 columns (count, then insert or update, with its commit)
// on embedded Firebird with the cloud off, and with the cloud on a local MariaDB; and the local
// schema upgrade at start-up of a database that is already current. Each reports the median of
// one operation in microseconds.

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/registro/gravar_registro.h"
#include "support/mariadb_servidor.h"

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A database of the current layout with a 15-column table, made once per run.
TDM2 &banco() {
    static TDM2 *dm = nullptr;
    // The program's pool of work queries is made on the database in use at its first call; left
    // on another benchmark's database, the writes would go there.
    if (!dm || DM2 != dm) Liberar_Queries();
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("gravar"));
        auto q = dm->Nova_Consulta();
        q->SetSQL(QStringLiteral("CREATE TABLE BENCH_GRAVAR (CODIGO INTEGER, C1 D_STRING, C2 D_STRING, C3 D_STRING, "
                                 "C4 D_STRING, C5 D_STRING, V1 MOEDA, V2 MOEDA, V3 MOEDA, V4 MOEDA, I1 INTEGER, I2 INTEGER, "
                                 "D1 DATE, D2 DATE, H1 TIME)"));
        q->ExecSQL();
        // Keyed as the program's tables are: the writer looks each record up by its key.
        q->SetSQL(QStringLiteral("CREATE INDEX IX_BENCH_GRAVAR_CODIGO ON BENCH_GRAVAR (CODIGO)"));
        q->ExecSQL();
    }
    DM2 = dm;
    return *dm;
}

// Whether the records go to the cloud: callers set it before each key call.
int g_replicar = 0;

void registro(int codigo) {
    const QString t = QStringLiteral("BENCH_GRAVAR");
    for (int i = 1; i <= 5; ++i) Gravar_Registro(t, QStringLiteral("C%1").arg(i), QStringLiteral("texto d'água %1").arg(codigo), false);
    for (int i = 1; i <= 4; ++i) Gravar_Registro(t, QStringLiteral("V%1").arg(i), Currency::fromCents(1234 + i), false);
    Gravar_Registro(t, QStringLiteral("I1"), codigo, false);
    Gravar_Registro(t, QStringLiteral("I2"), 2, false);
    Gravar_Registro(t, QStringLiteral("D1"), QDate(2024, 3, 15), false);
    Gravar_Registro(t, QStringLiteral("D2"), QDate(2024, 3, 16), false);
    Gravar_Registro(t, QStringLiteral("H1"), QTime(12, 0, 0), false);
    Modo_Nuvem().Replicar_Nuvem = g_replicar;
    Gravar_Registro(t, QStringLiteral("CODIGO"), codigo, true);
}

// Half the writes insert a new record, half update an existing one.
void gravar(benchmark::State &state) {
    std::vector<qint64> ns;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : state) {
        const int codigo = (n % 2 == 0) ? 1000000 + n : 1000000 + n - 1;
        ++n;
        t.start();
        registro(codigo);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

// A save of three such records in one unit of work, committed: new records, then the same again.
void gravarUnidade(benchmark::State &state) {
    std::vector<qint64> ns;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : state) {
        const int base = 5000000 + (n / 2) * 3;
        ++n;
        t.start();
        Executar_Unidade([&] {
            for (int i = 0; i < 3; ++i) registro(base + i);
            return true;
        });
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

bool nuvemBench(benchmark::State &state) {
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        state.SkipWithError(s.erro().toStdString().c_str());
        return false;
    }
    QSqlDatabase db = s.conexao(QStringLiteral("MyConnection_Servidor"));
    QSqlQuery q(db);
    q.exec(QStringLiteral("DROP TABLE IF EXISTS bench_gravar"));
    q.exec(QStringLiteral("CREATE TABLE bench_gravar (Id int(11) NOT NULL AUTO_INCREMENT, CODIGO int(11), C1 varchar(255), "
                          "C2 varchar(255), C3 varchar(255), C4 varchar(255), C5 varchar(255), V1 decimal(10,2), "
                          "V2 decimal(10,2), V3 decimal(10,2), V4 decimal(10,2), I1 int(11), I2 int(11), D1 date, D2 date, "
                          "H1 time, PRIMARY KEY (Id), KEY (CODIGO)) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci"));
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    g_replicar = 1;
    return true;
}

void BM_GravarRegistroSoLocal(benchmark::State &state) {
    banco();
    Modo_Nuvem() = TModoNuvem{};
    gravar(state);
}
BENCHMARK(BM_GravarRegistroSoLocal)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_GravarRegistroComNuvem(benchmark::State &state) {
    banco();
    if (!nuvemBench(state)) return;
    gravar(state);
    Modo_Nuvem() = TModoNuvem{};
    g_replicar = 0;
}
BENCHMARK(BM_GravarRegistroComNuvem)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_UnidadeTresRegistrosSoLocal(benchmark::State &state) {
    banco();
    Modo_Nuvem() = TModoNuvem{};
    g_replicar = 0;
    gravarUnidade(state);
}
BENCHMARK(BM_UnidadeTresRegistrosSoLocal)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_UnidadeTresRegistrosComNuvem(benchmark::State &state) {
    banco();
    if (!nuvemBench(state)) return;
    gravarUnidade(state);
    Modo_Nuvem() = TModoNuvem{};
    g_replicar = 0;
}
BENCHMARK(BM_UnidadeTresRegistrosComNuvem)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_UpgradeBancoAtual(benchmark::State &state) {
    banco();
    Modo_Nuvem() = TModoNuvem{};
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(Criar_Campos_Novos({}).versao);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_UpgradeBancoAtual)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
