// The local database, embedded: drawing a key, writing one row with its commit, and creating a
// new database with the whole base schema. Each reports the median latency of one operation.

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QTemporaryDir &pasta() {
    static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/velkaro-bench-XXXXXX"));
    return d;
}

// A database with the base schema, made once per run and opened embedded.
TDM2 &banco() {
    // Left open to the end of the process: at static destruction Qt's database layer is already
    // gone, and closing the connection then would crash the program after its results.
    static TDM2 *dm = nullptr;
    if (!dm) {
        garantirAplicacao();
        EnderecoBanco e;
        e.caminho = pasta().filePath(QStringLiteral("banco.fdb"));
        dm = new TDM2();
        dm->Conectar(e, QStringLiteral("SYSDBA"), QString(), true);
    }
    return *dm;
}

void BM_BancoSorteioDeChave(benchmark::State &state) {
    TDM2 &dm = banco();
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(Gerar_Chave(dm.IBStoredProc1, QStringLiteral("CD_DESC")));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_BancoSorteioDeChave)->Unit(benchmark::kMicrosecond);

void BM_BancoInsercaoComCommit(benchmark::State &state) {
    TDM2 &dm = banco();
    auto q = dm.Nova_Consulta();
    std::vector<qint64> ns;
    QElapsedTimer t;
    int cd = 0;
    for (auto _ : state) {
        t.start();
        q->SetSQL(QStringLiteral("insert into LOG (CD_DESC, DATA, HORA, OPERADOR, NOME, QTD_REAL) "
                                 "values (?, current_date, current_time, ?, ?, ?)"));
        q->AddParam(++cd);
        q->AddParam(QStringLiteral("CAIXA"));
        q->AddParam(QStringLiteral("estoque lançado"));
        q->AddParam(QStringLiteral("12.5000"));
        q->ExecSQL();
        dm.IBTransaction1.CommitRetaining();
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_BancoInsercaoComCommit)->Unit(benchmark::kMicrosecond);

void BM_BancoCriacaoComEsquemaBase(benchmark::State &state) {
    garantirAplicacao();
    std::vector<qint64> ns;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : state) {
        EnderecoBanco e;
        e.caminho = pasta().filePath(QStringLiteral("novo%1.fdb").arg(++n));
        t.start();
        Criar_Banco_Completo(e, QStringLiteral("SYSDBA"), QString());
        ns.push_back(t.nsecsElapsed());
        state.PauseTiming();
        QFile::remove(e.caminho);
        state.ResumeTiming();
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_BancoCriacaoComEsquemaBase)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
