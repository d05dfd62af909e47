// The receipts of a sale: three payment lines posted through the receipts service (key draws,
// the server date and the shift read once, one 15-column record per line, one unit of work), on
// embedded Firebird with the cloud off, and with the cloud on a local MariaDB. Median of one sale
// in microseconds.
//
// The movement summary's "Processar" (the ten method totals) over a month of 50,000 archived
// receipts, for every operator and for one; and the cash count laid out and written as a PDF.
// Median in microseconds.

#include "cash_finance/fechamento_caixa.h"
#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/recebimentos.h"
#include "cash_finance/resumo_movimento.h"
#include "printing/saida_pdf.h"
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

// A month (March 2026) of 50,000 receipts in the history table: five operators, every payment
// word and module, one in three fiscal. They come in as a store writes them, by archive moves of
// their own (ten a day: the day close and the openings of the closing and the summary screens), so
// that the database's running sums hold the rows of every move.
TDM2 &bancoMovimento() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("movimento"));
        auto q = dm->Nova_Consulta();
        // Numbers 0..99,999 from five crossed digit tables.
        QString digitos = QStringLiteral("(select 0 as d from rdb$database");
        for (int d = 1; d <= 9; ++d) digitos += QStringLiteral(" union all select %1 from rdb$database").arg(d);
        digitos += QLatin1Char(')');
        const QString numeros = QStringLiteral("(select a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * g.d as i from %1 a, %1 b, %1 c, %1 e, %1 g)")
                                    .arg(digitos);
        // Written to the live table with the number of the move that archives each receipt
        // (CD_DESC: day * 10 + move of the day), then moved as the archive move does.
        constexpr int kMovesPorDia = 10;
        q->SetSQL(QStringLiteral(
                      "insert into recebimento (modulo, feito_por, data_movimento, cd_pedido, fpagto, bandeira, valor, recebido, "
                      "operador, cf, data, cd_caixa, cd_desc) select "
                      "decode(mod(i, 4), 0, 'MESAS', 1, 'DELIVERY', 2, 'PDV_COMANDA', 'COMANDA'), "
                      "decode(mod(i, 7), 0, 'IFOOD', 1, 'APP', 'LOJA'), "
                      "dateadd(mod(i, 31) day to date '2026-03-01'), i, "
                      "decode(mod(i, 6), 0, 'DINHEIRO', 1, 'CARTÃO', 2, 'PIX', 3, 'CORTESIA', 4, 'BOLETO', 'TICKET'), "
                      "'VISA', 10 + mod(i, 90), 10 + mod(i, 90), "
                      "decode(mod(i, 5), 0, 'MARIA', 1, 'JOAO', 2, 'ANA', 3, 'RUI', 'BIA'), decode(mod(i, 3), 0, 1, 0), "
                      "dateadd(mod(i, 31) day to date '2026-03-01'), 1 + mod(i, 31), mod(i, 31) * %1 + mod(i / 310, %1) from ")
                      .arg(kMovesPorDia) +
                  numeros + QStringLiteral(" n where i < 50000"));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("create index BENCH_RECEBIMENTO_MOVE on recebimento (cd_desc)"));
        q->ExecSQL();
        for (int move = 0; move < 31 * kMovesPorDia; ++move) {
            q->SetSQL(QStringLiteral("insert into recebimento_mov select * from recebimento where cd_desc = %1").arg(move));
            q->ExecSQL();
        }
        q->SetSQL(QStringLiteral("delete from recebimento"));
        q->ExecSQL();
    }
    DM2 = dm;
    return *dm;
}

void processar(benchmark::State &state, const QString &operador) {
    bancoMovimento();
    TFiltroMovimento f;
    f.inicial = QDate(2026, 3, 1);
    f.final = QDate(2026, 3, 31);
    f.operador = operador;
    Currency total;
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        total = Totais_Movimento(f).total();
        benchmark::DoNotOptimize(total);
        ns.push_back(t.nsecsElapsed());
    }
    if (total.isZero()) state.SkipWithError("nenhum recebimento somado");
    medianaEmMicrossegundos(state, ns);
}

void BM_MovimentoProcessarMesTodos(benchmark::State &state) { processar(state, kTodosOperadores); }
BENCHMARK(BM_MovimentoProcessarMesTodos)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MovimentoProcessarMesUmOperador(benchmark::State &state) { processar(state, QStringLiteral("MARIA")); }
BENCHMARK(BM_MovimentoProcessarMesUmOperador)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ApuracaoCaixaPdf(benchmark::State &state) {
    bancoCaixa();
    TApuracao a;
    a.operador = QStringLiteral("MARIA");
    a.movimento = QDate(2026, 3, 5);
    a.dinheiro = QStringLiteral("100,00");
    a.debito = QStringLiteral("0,00");
    a.credito = QStringLiteral("50,00");
    a.pix = QStringLiteral("20,00");
    a.sistema.dinheiro = Currency::fromUnits(80);
    a.sistema.cartao = Currency::fromUnits(50);
    a.obs = QStringLiteral("faltou troco");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("apuracao.pdf"));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Tform_imprimir_relatorios form;
        Preencher_Apuracao(form.RLReport4, a);
        if (Gerar_Pdf(form.RLReport4, arquivo) != ResultadoPdf::Gerado) state.SkipWithError("PDF não gerado");
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_ApuracaoCaixaPdf)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
