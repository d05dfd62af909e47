// The order board's ready step on one store delivery order (no iFood call): the order read again,
// one PEDIDOS record written locally and, with the cloud on a local MariaDB, the app row's status
// statement. Embedded Firebird with the cloud off, and with the cloud. Median of one step in
// microseconds.

#include "order_board/status_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "support/mariadb_servidor.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

void bancoQuadro() {
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-quadro-bench-XXXXXX"));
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
        q->SetSQL(QStringLiteral("create index pedidos_cd_entrega on pedidos (cd_entrega)"));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("create index pedidos_orderid on pedidos (orderid)"));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("insert into pedidos (orderid, status, feito_por, tipo_pedido, cd_entrega, numero_entrega, cliente) "
                                 "values ('10', '1 - ABERTO', 'LOJA', 'DELIVERY', 10, 5, 'Ana')"));
        q->ExecSQL();
    }
    DM2 = dm;
}

void pronto(benchmark::State &state) {
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Chamar_pedido_pronto(10);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

void BM_PedidoProntoSoLocal(benchmark::State &state) {
    bancoQuadro();
    Modo_Nuvem() = TModoNuvem{};
    pronto(state);
}
BENCHMARK(BM_PedidoProntoSoLocal)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_PedidoProntoComNuvem(benchmark::State &state) {
    bancoQuadro();
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        state.SkipWithError(s.erro().toStdString().c_str());
        return;
    }
    {
        QSqlDatabase db = s.conexao(QStringLiteral("MyConnection_Servidor"));
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS app_pedidos"));
        q.exec(QStringLiteral("CREATE TABLE app_pedidos (Id int AUTO_INCREMENT PRIMARY KEY, CD_PEDIDO int, CD_ENTREGA int, "
                              "STATUS varchar(255), STATUS2 varchar(50), status2hora varchar(50), entregando_pedido varchar(100), "
                              "KEY (CD_PEDIDO), KEY (CD_ENTREGA)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
        q.exec(QStringLiteral("INSERT INTO app_pedidos (CD_PEDIDO, CD_ENTREGA, STATUS) VALUES (700, 10, '1 - ABERTO')"));
    }
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    pronto(state);
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_PedidoProntoComNuvem)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
