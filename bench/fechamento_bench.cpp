// The table closing and the customer search: recording a five-tender table closing (payment and
// receipt rows in one unit of work, the discount kept for re-issue) on embedded Firebird with the
// cloud off; and each keystroke of the customer search over 50,000 customers. Median of one
// operation in microseconds.

#include "people_purchases/procurar_clientes.h"
#include "floor/fechamento_mesa.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

TDM2 &bancoFechamento() {
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-fechamento-bench-XXXXXX"));
    // Left open to the end of the process, as Qt's database layer is gone at static destruction.
    static TDM2 *dm = nullptr;
    if (!dm) {
        garantirAplicacao();
        EnderecoBanco e;
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        dm = new TDM2();
        dm->Conectar(e, QStringLiteral("SYSDBA"), QString(), true);
        DM2 = dm;
        Criar_Campos_Novos({});
        auto q = dm->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set cd_caixa=5, caixa_status='ABERTO'"));
        q->ExecSQL();
    }
    DM2 = dm;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    Operador().Usuario_Nome = QStringLiteral("MARIA");
    Modo_Nuvem() = TModoNuvem{};
    return *dm;
}

void BM_FechamentoMesaCincoFormas(benchmark::State &state) {
    TDM2 &dm = bancoFechamento();
    TFechamentoMesa f;
    f.linhas = {{QStringLiteral("DINHEIRO"), Currency::fromUnits(20), Currency::fromUnits(50), {}},
                {QStringLiteral("CARTÃO"), Currency::fromUnits(30), Currency::fromUnits(30), QStringLiteral("VISA")},
                {QStringLiteral("PIX"), Currency::fromUnits(15), Currency::fromUnits(15), {}},
                {QStringLiteral("TICKET"), Currency::fromUnits(10), Currency::fromUnits(10), {}},
                {QStringLiteral("CORTESIA"), Currency::fromUnits(5), Currency::fromUnits(5), {}}};
    f.troco = Currency::fromUnits(30);
    f.desconto = Currency::fromUnits(8);
    std::vector<qint64> ns;
    QElapsedTimer t;
    qint64 pedido = 1000;
    auto q = dm.Nova_Consulta();
    for (auto _ : state) {
        state.PauseTiming();
        f.cd_pedido = ++pedido;
        q->SetSQL(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, 1, 'CONTA')").arg(pedido));
        q->ExecSQL();
        state.ResumeTiming();
        t.start();
        const QString erro = Gravar_Fechamento_Mesa(f);
        ns.push_back(t.nsecsElapsed());
        if (!erro.isEmpty()) state.SkipWithError(qPrintable(erro));
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_FechamentoMesaCincoFormas)->Unit(benchmark::kMicrosecond)->Iterations(200);

void clientes50mil(TDM2 &dm) {
    static bool feito = false;
    if (feito) return;
    feito = true;
    const QStringList nomes = {QStringLiteral("MARIA"),  QStringLiteral("JOSE"),    QStringLiteral("ANA"),
                               QStringLiteral("JOAO"),   QStringLiteral("ANTONIO"), QStringLiteral("FRANCISCA"),
                               QStringLiteral("CARLOS"), QStringLiteral("PAULO"),   QStringLiteral("LUCAS"),
                               QStringLiteral("JULIANA")};
    const QStringList sobrenomes = {QStringLiteral("SILVA"),    QStringLiteral("SANTOS"),  QStringLiteral("OLIVEIRA"),
                                    QStringLiteral("SOUZA"),    QStringLiteral("RODRIGUES"), QStringLiteral("FERREIRA"),
                                    QStringLiteral("ALVES"),    QStringLiteral("PEREIRA"), QStringLiteral("LIMA"),
                                    QStringLiteral("GOMES")};
    auto q = dm.Nova_Consulta();
    dm.IBTransaction1.StartTransaction();
    q->SetSQL(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, fantasia, telefone, celular) "
                             "values (:c, :k, :n, :f, :t, :m)"));
    for (int i = 1; i <= 50000; ++i) {
        q->ParamByName(QStringLiteral("c"), i);
        q->ParamByName(QStringLiteral("k"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        const QString nome = QStringLiteral("%1 %2 %3 %4")
                                 .arg(nomes[i % 10], sobrenomes[(i / 10) % 10], sobrenomes[(i / 100) % 10])
                                 .arg(i);
        q->ParamByName(QStringLiteral("n"), nome);
        // As the start-up leaves a customer registered without a trade name.
        q->ParamByName(QStringLiteral("f"), nome);
        q->ParamByName(QStringLiteral("t"), QStringLiteral("19%1").arg(30000000 + i));
        q->ParamByName(QStringLiteral("m"), QStringLiteral("199%1").arg(80000000 + i));
        q->ExecSQL();
    }
    dm.IBTransaction1.Commit();
}

// From a fresh search screen (it keeps nothing between keys: every key asks the database), the
// opening list, then the operator types "SOUZA LIMA 4" one key at a time, then "QWERTY", which no
// name or trade name holds, then Enter on a code and on a number only a mobile holds. Each key is
// one timed operation, the first key after the opening included; abertura_us is the opening's
// median, pior_us the slowest key.
void BM_ProcurarClientesTecla(benchmark::State &state) {
    TDM2 &dm = bancoFechamento();
    clientes50mil(dm);
    const QStringList digitados = {QStringLiteral("SOUZA LIMA 4"), QStringLiteral("QWERTY")};
    std::vector<qint64> ns, abertura;
    QElapsedTimer t;
    for (auto _ : state) {
        for (const QString &digitado : digitados) {
            t.start();
            benchmark::DoNotOptimize(Clientes_Abertura(QString()));
            abertura.push_back(t.nsecsElapsed());
            for (int i = 1; i <= digitado.size(); ++i) {
                t.start();
                benchmark::DoNotOptimize(Clientes_Digitacao(digitado.left(i)));
                ns.push_back(t.nsecsElapsed());
            }
        }
        // Enter on a number: a code, then a number only a mobile holds.
        for (const QString &numero : {QStringLiteral("4830"), QStringLiteral("80004830")}) {
            t.start();
            benchmark::DoNotOptimize(Clientes_Numero(numero));
            ns.push_back(t.nsecsElapsed());
        }
    }
    const double pior = static_cast<double>(*std::max_element(ns.begin(), ns.end())) / 1000.0;
    medianaEmMicrossegundos(state, abertura);
    state.counters["abertura_us"] = state.counters["mediana_us"];
    medianaEmMicrossegundos(state, ns);
    state.counters["pior_us"] = pior;
}
BENCHMARK(BM_ProcurarClientesTecla)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
