// The order board's ready step on one store delivery order (no iFood call): the order read again,
// one PEDIDOS record written locally and, with the cloud on a local MariaDB, the app row's status
// statement. Embedded Firebird with the cloud off, and with the cloud. Median of one step in
// microseconds.

#include "order_board/menu_pedidos.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "order_board/timers_quadro.h"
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

// The cloud on the tests' private MariaDB server with app_pedidos made anew with `colunas`;
// false (the benchmark skipped) when the server is not there.
bool nuvemComAppPedidos(benchmark::State &state, const QString &colunas, QSqlDatabase *db) {
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        state.SkipWithError(s.erro().toStdString().c_str());
        return false;
    }
    *db = s.conexao(QStringLiteral("MyConnection_Servidor"));
    QSqlQuery q(*db);
    q.exec(QStringLiteral("DROP TABLE IF EXISTS app_pedidos"));
    q.exec(QStringLiteral("CREATE TABLE app_pedidos (Id int AUTO_INCREMENT PRIMARY KEY, CD_PEDIDO int, CD_ENTREGA int, STATUS varchar(255), ") +
           colunas + QStringLiteral(", KEY (CD_PEDIDO), KEY (CD_ENTREGA)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    return true;
}

void BM_PedidoProntoComNuvem(benchmark::State &state) {
    bancoQuadro();
    QSqlDatabase db;
    if (!nuvemComAppPedidos(state, QStringLiteral("STATUS2 varchar(50), status2hora varchar(50), entregando_pedido varchar(100)"), &db)) return;
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO app_pedidos (CD_PEDIDO, CD_ENTREGA, STATUS) VALUES (700, 10, '1 - ABERTO')"));
    pronto(state);
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_PedidoProntoComNuvem)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A day of 500 orders across the board's statuses, and a 30-item order with options and extras
// (cd_entrega 9000), added once to the bench database.
void diaCheio() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    const char *status[] = {"1 - ABERTO", "4 - PRONTO", "4.1 - AGUARDANDO INICIO ENTREGA", "5 - SAIU PARA ENTREGA",
                            "6 - PEDIDO ENTREGUE", "3 - CANCELADO", "7 - RETIRAR"};
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into pedidos (orderid, status, feito_por, tipo_pedido, cd_entrega, numero_entrega, cliente, rua, numero, "
                             "bairro, cidade, estado, subtotal, tx_entrega, data, hora, hora_fim, status1, entregador_nome) values "
                             "(?, ?, 'LOJA', 'DELIVERY', ?, ?, ?, 'Rua das Flores', '12', 'Centro', 'Recife', 'PE', 40, 5, current_date, "
                             "'12:00:00', '12:40:00', 'Recebido', 'JOÃO')"));
    for (int i = 1; i <= 500; ++i) {
        q->ClearParams();
        q->AddParam(QString::number(1000 + i));
        q->AddParam(QString::fromLatin1(status[i % 7]));
        q->AddParam(1000 + i);
        q->AddParam(i);
        q->AddParam(QStringLiteral("Cliente %1").arg(i));
        q->ExecSQL();
    }
    q->SetSQL(QStringLiteral("insert into pedidos (orderid, status, feito_por, tipo_pedido, cd_entrega, numero_entrega, cliente, hora) values "
                             "('9000', '1 - ABERTO', 'LOJA', 'DELIVERY', 9000, 900, 'Cliente Grande', '12:00:00')"));
    q->ClearParams();
    q->ExecSQL();
    auto item = DM2->Nova_Consulta();
    item->SetSQL(QStringLiteral("insert into pedidos_descricao (cd_desc, cd_entrega, codigo, nome, complemento, quantidade, total) "
                                "values (?, 9000, ?, ?, 'sem cebola', 2, 31.5)"));
    auto adicao = DM2->Nova_Consulta();
    adicao->SetSQL(QStringLiteral("insert into pedidos_descricao_adicion (cd_desc, cd_entrega, idx, codigo, nome, quant, preco) "
                                  "values (?, 9000, ?, ?, ?, 1, ?)"));
    for (int i = 1; i <= 30; ++i) {
        item->ClearParams();
        item->AddParam(90000 + i);
        item->AddParam(QString::number(i));
        item->AddParam(QStringLiteral("Produto %1").arg(i));
        item->ExecSQL();
        for (int j = 1; j <= 4; ++j) {
            adicao->ClearParams();
            adicao->AddParam(90000 + i);
            adicao->AddParam(j);
            adicao->AddParam(j == 4 ? QStringLiteral("ADICIONAL") : QStringLiteral("OPC"));
            adicao->AddParam(QStringLiteral("Opção %1").arg(j));
            adicao->AddParam(j == 4 ? 3.5 : 0.0);
            adicao->ExecSQL();
        }
    }
}

// One tick of the couriers'-app link on a day of 500 orders: five deliveries confirmed in the app
// taken (each local write mirrored), then every tab the tick reloads, the cloud inbox included.
void BM_TickAppEntregadores(benchmark::State &state) {
    bancoQuadro();
    diaCheio();
    QSqlDatabase db;
    if (!nuvemComAppPedidos(state, QStringLiteral("feito_por varchar(20), visivel int DEFAULT 0, status_entrega varchar(50), cliente varchar(100)"), &db))
        return;
    {
        QSqlQuery q(db);
        for (int i = 1; i <= 500; ++i)
            q.exec(QStringLiteral("INSERT INTO app_pedidos (CD_PEDIDO, CD_ENTREGA, feito_por, STATUS) VALUES (%1, %2, 'LOJA', '1 - ABERTO')")
                       .arg(7000 + i)
                       .arg(1000 + i));
    }
    const int abas[] = {Aba_Producao, Aba_Atraso, Aba_Saiu, Aba_Entregues, Aba_Cancelados, Aba_Todos, Aba_Agendados, Aba_Retirada, Aba_App};
    std::vector<std::unique_ptr<TModeloPedidos>> modelos;
    for (const int aba : abas) modelos.push_back(std::make_unique<TModeloPedidos>(aba));
    std::vector<qint64> ns;
    QElapsedTimer t;
    int rodada = 0;
    for (auto _ : state) {
        // Five orders out for delivery, reported delivered in the app (not timed).
        QSqlQuery q(db);
        const int base = 3 + 7 * ((rodada++ * 5) % 70);
        for (int k = 0; k < 5; ++k) {
            const int cd = 1000 + base + 7 * k;
            Executar_Comando(QStringLiteral("update pedidos set status='5 - SAIU PARA ENTREGA' where cd_entrega=?"), {cd});
            q.exec(QStringLiteral("UPDATE app_pedidos SET visivel=1, status_entrega='2 - ENTREGUE' WHERE CD_ENTREGA=%1").arg(cd));
        }
        t.start();
        Baixar_Entregas_App();
        for (auto &m : modelos) m->Carregar();
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_TickAppEntregadores)->Unit(benchmark::kMillisecond)->Iterations(30);

// What the order menu reads when it opens on a 30-item order with three options and one priced
// extra per item: the order, the item texts and the running times.
void BM_AbrirMenu30Itens(benchmark::State &state) {
    bancoQuadro();
    diaCheio();
    Modo_Nuvem() = TModoNuvem{};
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        auto q = Abrir_Consulta(QStringLiteral("select * from pedidos where orderid=?"), {QStringLiteral("9000")});
        benchmark::DoNotOptimize(Endereco_Menu(*q));
        const std::vector<TItemMenu> itens = Itens_Menu(9000);
        benchmark::DoNotOptimize(Tempos_Menu(QStringLiteral("12:00:00"), QString(), QTime::currentTime()));
        if (itens.size() != 30) state.SkipWithError("itens");
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_AbrirMenu30Itens)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace
