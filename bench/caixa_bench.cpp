// The receipts of a sale: three payment lines posted through the receipts service (key draws,
// the server date and the shift read once, one 15-column record per line, one unit of work), on
// embedded Firebird with the cloud off, and with the cloud on a local MariaDB. Median of one sale
// in microseconds.

#include "cash_finance/recebimentos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/mariadb_servidor.h"

#include "aplicacao_bench.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

TDM2 &bancoCaixa() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("caixa"));
        auto q = dm->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set cd_caixa=5, caixa_status='ABERTO'"));
        q->ExecSQL();
    }
    DM2 = dm;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    Operador().Usuario_Nome = QStringLiteral("MARIA");
    return *dm;
}

void venda(benchmark::State &state) {
    TRecebimento dinheiro;
    dinheiro.modulo = Modulo_Recebimento::Mesas;
    dinheiro.fpagto = Forma_Pagto::Dinheiro;
    dinheiro.valor = Currency::fromUnits(30);
    dinheiro.recebido = Currency::fromUnits(50);
    TRecebimento cartao = dinheiro;
    cartao.fpagto = Forma_Pagto::Cartao;
    cartao.bandeira = QStringLiteral("VISA");
    cartao.valor = cartao.recebido = Currency::fromCents(2050);
    TRecebimento pix = cartao;
    pix.fpagto = Forma_Pagto::Pix;
    pix.bandeira.clear();
    std::vector<qint64> ns;
    QElapsedTimer t;
    qint64 pedido = 0;
    for (auto _ : state) {
        ++pedido;
        dinheiro.valor_chave = cartao.valor_chave = pix.valor_chave = pedido;
        t.start();
        benchmark::DoNotOptimize(Gravar_Recebimentos({dinheiro, cartao, pix}));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

void BM_RecebimentosVendaSoLocal(benchmark::State &state) {
    bancoCaixa();
    Modo_Nuvem() = TModoNuvem{};
    venda(state);
}
BENCHMARK(BM_RecebimentosVendaSoLocal)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_RecebimentosVendaComNuvem(benchmark::State &state) {
    bancoCaixa();
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) {
        state.SkipWithError(s.erro().toStdString().c_str());
        return;
    }
    {
        QSqlDatabase db = s.conexao(QStringLiteral("MyConnection_Servidor"));
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS recebimento"));
        q.exec(QStringLiteral("CREATE TABLE recebimento (MODULO varchar(255), FEITO_POR varchar(255), DATA_MOVIMENTO date, "
                              "CD_PEDIDO int, FPAGTO varchar(255), BANDEIRA varchar(255), VALOR decimal(10,2), RECEBIDO decimal(10,2), "
                              "CD_EMPRESA int, operador varchar(255), CF int, DATA date, cd_caixa int, N_CAIXA int, CD_DESC int) "
                              "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    }
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    venda(state);
    Modo_Nuvem() = TModoNuvem{};
}
BENCHMARK(BM_RecebimentosVendaComNuvem)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
