// The main window's periodic jobs: a scheduler tick with nothing due (no database touched), a
// new-order notifier run with three app orders waiting on the local MariaDB server and the local
// iFood count on an embedded Firebird database, and an idle order-pad bridge pass on the server
// workstation (empty command tables in the cloud, nothing queued locally). Medians in mediana_us.

#include "online_orders/agendador.h"
#include "online_orders/ponte_comanda.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "support/mariadb_servidor.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The embedded database and the cloud of these benchmarks, made once.
bool preparar(QString *erro) {
    // Set only after the last statement has succeeded, so a failed preparation is tried again from
    // the start by the next benchmark. The folder is static because its path is handed to
    // Definir_Pasta_Programa and must still exist after this call returns.
    static bool pronto = false;
    static QTemporaryDir pasta;
    // A repeated call does not set DM2 again. The callers rely on it still pointing at the
    // database made by the first one, which holds while they run one after the other.
    if (pronto) return true;
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        *erro = s.erro();
        return false;
    }
    // The returned pointer is not needed: the helper also stores it in DM2, which the benchmarks
    // below work through.
    Novo_Banco_Bench(QStringLiteral("agendador"));
    Definir_Pasta_Programa(pasta.path());
    QSqlQuery q(s.conexao(QStringLiteral("MyConnection_Servidor")));
    // The drop comes first because other benchmarks create an app_pedidos with other columns on
    // the same server. Orders 1 to 3 wait and order 4 is confirmed, so a notifier that ignored the
    // status would not arrive at the 3 checked below.
    const QStringList sql = {
        QStringLiteral("DROP TABLE IF EXISTS app_pedidos, app_pedido_eletronico_comandos, app_pedido_eletronico_comandos2"),
        QStringLiteral("CREATE TABLE app_pedidos (Id int AUTO_INCREMENT PRIMARY KEY, cd_pedido int, status varchar(50))"),
        QStringLiteral("INSERT INTO app_pedidos (cd_pedido, status) VALUES (1, '01 - AGUARDANDO'), (2, '01 - AGUARDANDO'), "
                       "(3, '01 - AGUARDANDO'), (4, '03 - CONFIRMADO')"),
        QStringLiteral("CREATE TABLE app_pedido_eletronico_comandos (comando varchar(50), mesa varchar(3), cd_pedido int, retorno varchar(20))"),
        QStringLiteral("CREATE TABLE app_pedido_eletronico_comandos2 (comando varchar(50), mesa varchar(3), retorno varchar(20), "
                       "cobrar_taxa_servico int, venda decimal(10,2), cd_pedido int, mac varchar(3), codigo varchar(20), nome varchar(100), "
                       "descricao varchar(400), quantidade decimal(10,2), obs varchar(400), processado int default 0, "
                       "id int primary key auto_increment, cd_desc int)"),
    };
    // Stops at the first statement that fails and hands back its text, not the database's message.
    for (const QString &c : sql)
        if (!q.exec(c)) {
            *erro = c;
            return false;
        }
    pronto = true;
    return true;
}

// Starts from a default state so that no field set by an earlier benchmark survives, then marks
// the station as connected by hand. No connection is opened here, so preparar must have succeeded
// first.
void online() {
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
}

void BM_Tick_Agendador_Nada_Devido(benchmark::State &state) {
    garantirAplicacao();
    Reiniciar_Agendador();
    Modo_Nuvem() = TModoNuvem{};
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        // Each tick starts from the same count, so 2000 ticks in a row measure one case and not a
        // climbing counter. The reset stays outside the stopwatch.
        Agendador_Vars().Contador_Segundos = 0;
        t.start();
        Timer_1segundo_Tick();
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
// A fixed count makes the framework run the loop once with exactly 2000 samples; the reported
// median is the sample at index 1000 in sorted order.
BENCHMARK(BM_Tick_Agendador_Nada_Devido)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_Notificador_Tres_Pedidos_App(benchmark::State &state) {
    QString erro;
    if (!preparar(&erro)) {
        state.SkipWithError(erro.toStdString().c_str());
        return;
    }
    online();
    Reiniciar_Agendador();
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Avisar_Novos_Pedidos();
        ns.push_back(t.nsecsElapsed());
    }
    // Guards the figure: a notifier that returned early or counted wrongly would otherwise show up
    // as a fast median.
    if (Agendador_Vars().Ultimo_Pedido_App != 3) state.SkipWithError("contagem");
    medianaEmMicrossegundos(state, ns);
    // The mode is global to the process, so the cloud is switched off again for the benchmarks
    // that follow.
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_Notificador_Tres_Pedidos_App)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Passe_Ocioso_Ponte_Comanda(benchmark::State &state) {
    QString erro;
    if (!preparar(&erro)) {
        state.SkipWithError(erro.toStdString().c_str());
        return;
    }
    online();
    QLocalServer servidor;
    // The process id keeps two runs of the program on one machine from claiming the same local
    // server name.
    const QString nome = QStringLiteral("velkaro-comanda-bench-%1").arg(QCoreApplication::applicationPid());
    // On Unix a socket file left by a crashed process makes listen fail, so a leftover of this
    // name is removed first.
    QLocalServer::removeServer(nome);
    servidor.listen(nome);
    // The pass finds the server through this setting, so it must hold the very name being listened
    // on.
    Ini_Configuracoes().WriteString(kSecaoIni, kIniServidorComandaLocal, nome);
    auto q = DM2->Nova_Consulta();
    // Naming this computer as the order-pad server is what puts the pass on the server
    // workstation's path.
    q->SetSQL(QStringLiteral("update parametros set ip_servidor_comanda = ?"));
    q->AddParam(Nome_Computador());
    q->ExecSQL();
    DM2->IBTransaction1.CommitRetaining();
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Timer_Imprimir_ComandaEletronica_Tick();
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
    Modo_Nuvem() = TModoNuvem{};
}
// The unit applies only to the framework's own times; mediana_us stays in microseconds.
BENCHMARK(BM_Passe_Ocioso_Ponte_Comanda)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
