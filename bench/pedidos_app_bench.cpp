// The copy of one waiting app order into the local delivery orders: 20 items (pizzas with
// flavours and a paid extra, drinks with extras, combos of three components), two payments, read
// from the cloud on the local MariaDB server and written to an embedded Firebird database in one
// unit of work, with its production-monitor rows and the cloud row's local key. Printing is not
// part of it. Median of one copy (mediana_us).

#include "online_orders/pedidos_app.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/mariadb_servidor.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>

namespace {

// Rebuilds the cloud side from nothing: the four tables, one order with key 900, its payments and
// its 20 items. Returns false with a text in erro when the server did not start or a table
// statement failed; the caller then skips the benchmark.
bool prepararNuvem(QString *erro) {
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        *erro = s.erro();
        return false;
    }
    QSqlQuery q(s.conexao(QStringLiteral("MyConnection_Servidor")));
    // The statements run in list order: the drop comes first so that tables left by an earlier
    // call do not make the creates fail, and the inserts come after the tables exist.
    const QStringList sql = {
        QStringLiteral("DROP TABLE IF EXISTS app_pedidos, app_pedidos_descricao, app_pedidos_descricao_adicion, app_pedidos_recebimento"),
        QStringLiteral("CREATE TABLE app_pedidos (Id int AUTO_INCREMENT PRIMARY KEY, CD_PEDIDO int, CLIENTE varchar(255), STATUS varchar(255), "
                       "DATA varchar(50), total double, valor_taxa_entrega double, endereco varchar(255), numero varchar(20), bairro varchar(255), "
                       "cidade varchar(100), telefone varchar(100), TIPO_PEDIDO varchar(255), F_PAGTO varchar(255), NUMERO_ENTREGA int, "
                       "CD_ENTREGA int, KEY (CD_PEDIDO)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
        QStringLiteral("CREATE TABLE app_pedidos_descricao (Id int AUTO_INCREMENT PRIMARY KEY, CD_DESC int, CD_PEDIDO int, codigo varchar(50), "
                       "nome varchar(255), obs varchar(400), qtd double, unitario double, total double, adicionais double, UNIDADE varchar(10), "
                       "KEY (CD_PEDIDO)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
        QStringLiteral("CREATE TABLE app_pedidos_descricao_adicion (Id int AUTO_INCREMENT PRIMARY KEY, cd_desc int, codigo varchar(50), "
                       "nome varchar(255), QUANT double, PRECO double, KEY (cd_desc)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
        QStringLiteral("CREATE TABLE app_pedidos_recebimento (Id int AUTO_INCREMENT PRIMARY KEY, cd_pedido int, fpagto varchar(100), "
                       "valor double, recebido double, KEY (cd_pedido)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
        QStringLiteral("INSERT INTO app_pedidos (CD_PEDIDO, CLIENTE, STATUS, DATA, total, valor_taxa_entrega, endereco, numero, bairro, cidade, "
                       "telefone, TIPO_PEDIDO, F_PAGTO, NUMERO_ENTREGA) VALUES (900, 'Ana', '03 - CONFIRMADO', '05/03/2026', 400, 5, 'Rua A', '1', "
                       "'Centro', 'Recife', '81999990000', 'DELIVERY', 'PIX', 77)"),
        QStringLiteral("INSERT INTO app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) VALUES (900, 'PIX', 200, 200), (900, 'DINHEIRO', 205, 210)"),
    };
    // Stops at the first statement that fails and hands back its text, which tells which table or
    // row was at fault.
    for (const QString &s2 : sql)
        if (!q.exec(s2)) {
            *erro = s2;
            return false;
        }
    for (int i = 1; i <= 20; ++i) {
        // The remainder picks the kind of item: 0 a pizza (6 of the 20), 1 the combo with code 95
        // (7), 2 the drink with code 20 (7). Item 3 is a pizza, item 4 a combo, item 5 a drink.
        const int tipo = i % 3;
        const QString codigo = tipo == 0 ? QStringLiteral("PIZZA") : tipo == 1 ? QStringLiteral("95") : QStringLiteral("20");
        // Twenty items of 20 make the order's total of 400; with the delivery fee of 5 that is the
        // 405 of the two payments, 200 and 205. The first arg replaces both places marked %1, so
        // the key also appears in the name, as in "ITEM 5001".
        q.exec(QStringLiteral("INSERT INTO app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, adicionais, UNIDADE) "
                              "VALUES (%1, 900, '%2', 'ITEM %1', 'obs', 1, 20, 20, 3, 'un')").arg(5000 + i).arg(codigo));
        // Three options per item, tied to it by the same 5000 + i key. The first two carry codes
        // S0 and S1 and the third ADICIONAL, so each item has two plain choices and one extra.
        for (int a = 0; a < 3; ++a)
            q.exec(QStringLiteral("INSERT INTO app_pedidos_descricao_adicion (cd_desc, codigo, nome, QUANT, PRECO) VALUES (%1, '%2', 'OPCAO %3', 1, 1)")
                       .arg(5000 + i)
                       .arg(a == 2 ? QStringLiteral("ADICIONAL") : QStringLiteral("S%1").arg(a))
                       .arg(a));
    }
    return true;
}

void BM_ImportarPedidoApp20Itens(benchmark::State &state) {
    // The local database is created once and reused by later calls, whereas the cloud tables are
    // rebuilt on each call.
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("pedidos-app"));
        auto q = dm->Nova_Consulta();
        // These codes must agree with those of the cloud items: 20 and 95 are registered products,
        // and PIZZA is listed in PIZZA_CODIGOS instead. The combo is made of 10, 20 and 10 again,
        // one of each, which is why product 10 is needed although no cloud item names it.
        for (const char *s : {"insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')",
                              "insert into produtos (cd_produto, codigo, nome, grupo, tipo, preparo) values (1, '10', 'X', 'LANCHES', 'Normal', 1)",
                              "insert into produtos (cd_produto, codigo, nome, grupo, tipo, preparo) values (2, '20', 'SUCO', 'LANCHES', 'Normal', 1)",
                              "insert into produtos (cd_produto, codigo, nome, grupo, tipo, combo_codigo1, combo_codigo2, combo_codigo3, "
                              "combo_quant1, combo_quant2, combo_quant3) values (3, '95', 'COMBO', 'LANCHES', 'Combo', '10', '20', '10', 1, 1, 1)",
                              "insert into PIZZA_CODIGOS (codigo) values ('PIZZA')"}) {
            q->SetSQL(QString::fromLatin1(s));
            q->ExecSQL();
        }
    }
    DM2 = dm;
    QString erro;
    // A failure leaves here before the global cloud mode is touched, so there is nothing to
    // restore on this path.
    if (!prepararNuvem(&erro)) {
        state.SkipWithError(erro.toStdString().c_str());
        return;
    }
    // Starts from the defaults, so that only the three fields set below differ from them, whatever
    // ran earlier in the process.
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    // Operator and movement date are global state that a running program would already have set;
    // here they are filled by hand before the first copy.
    Operador().Usuario_Nome = QStringLiteral("BENCH");
    // The same day as the order's own date, 05/03/2026, read day first.
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // Each iteration asks for order 900 again, with the cloud tables left as the previous copy
        // left them. The sample includes both the cloud reads and the local writes.
        benchmark::DoNotOptimize(Gravar_PedidoNovo_APP(QStringLiteral("900")));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
    // The connected mode is global, so it goes back to the defaults for whatever benchmark runs
    // next.
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_ImportarPedidoApp20Itens)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
