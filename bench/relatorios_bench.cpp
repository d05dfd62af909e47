// The management reports on embedded Firebird: the products-sold report over a month of
// 100,000 sold-item rows, from the query to the preview's PDF (target under 1 s), the month's
// 2,000 delivery orders on the roll, the NFC-e gathering of 10,000 documents of the period
// (target under 3 s), and the layout alone of a year's 54,750 delivery orders. Milliseconds.

#include "cash_finance/relatorios_gerenciais.h"
#include "printing/form_rpt_delivery.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/visualizacao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kVendidos = 100000;
constexpr int kNotas = 10000;

// Keeps the size of what the preview was handed.
class PreviaBench final : public Visualizador {
public:
    void visualizar(const QByteArray &pdf, const QString &) override { bytes = pdf.size(); }
    qsizetype bytes = 0;
};

// The numbers 0 to 99,999 as the derived table n(i) (Firebird's recursion stops at 1,024 levels).
QString numeros() {
    return QStringLiteral("with recursive a(i) as (select 0 from rdb$database union all select i + 1 from a where i < 999), "
                          "b(j) as (select 0 from rdb$database union all select j + 1 from b where j < 99), "
                          "n(i) as (select a.i * 100 + b.j from a cross join b)");
}

TDM2 *bancoRelatorios() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("relatorios"));
        auto q = dm->Nova_Consulta();
        // March 2026: 300 products sold by four operators, 100,000 rows over the month.
        q->SetSQL(QStringLiteral("insert into produtos_vendidos_mov (codigo, nome, quantidade, total, custo_total, est_atual, operador, data, "
                                 "data_movimento) "
                                 "%2 select mod(i, 300), 'PRODUTO ' || mod(i, 300), 1 + mod(i, 3), 10 + mod(i, 50), 4 + mod(i, 20), "
                                 "100 - mod(i, 90), 'OPERADOR ' || mod(i, 4), dateadd(mod(i, 31) day to date '2026-03-01'), "
                                 "dateadd(mod(i, 31) day to date '2026-03-01') from n where i < %1")
                      .arg(kVendidos)
                      .arg(numeros()));
        q->ExecSQL();
        // 10,000 NFC-e: table orders, counter sales and delivery orders, some cancelled.
        q->SetSQL(QStringLiteral("insert into mesas_mov (cd_pedido, data, nfce, nfce_cancelado, xml, subtotal, total) "
                                 "%1 select i, dateadd(mod(i, 31) day to date '2026-03-01'), 1 + i, iif(mod(i, 20) = 0, 1, 0), '<nfe/>', "
                                 "50, 55 from n where i < 4000").arg(numeros()));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, xml, sub_total, total, cancelado) "
                                 "%1 select i, dateadd(mod(i, 31) day to date '2026-03-01'), 10001 + i, 0, '<nfe/>', 30, 30, 0 from n "
                                 "where i < 4000").arg(numeros()));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("insert into pedidos_mov (cd_entrega, data, nfce, status, xml, subtotal, tx_entrega, tx_adicionais) "
                                 "%1 select i, dateadd(mod(i, 31) day to date '2026-03-01'), 20001 + i, '6 - PEDIDO ENTREGUE', '<nfe/>', "
                                 "40, 5, 1 from n where i < 2000").arg(numeros()));
        q->ExecSQL();
        dm->IBTransaction1.CommitRetaining();
    }
    DM2 = dm;
    Variaveis().movimento.Movimento_Aberto = false;
    return dm;
}

const TPeriodoRelatorio &marco() {
    static const TPeriodoRelatorio p = Periodo_De(QDate(2026, 3, 1), QDate(2026, 3, 31));
    return p;
}

void BM_Relatorio_Produtos_Vendidos_Mes(benchmark::State &state) {
    bancoRelatorios();
    PreviaBench previa;
    definirVisualizador(&previa);
    for (auto _ : state) {
        if (!Relatorio_Produtos_Vendidos(marco())) state.SkipWithError("sem relatório");
        benchmark::DoNotOptimize(previa.bytes);
    }
    definirVisualizador(nullptr);
}

void BM_Reunir_NFCe_Mes(benchmark::State &state) {
    bancoRelatorios();
    for (auto _ : state) {
        const auto linhas = Reunir_NFCe(marco());
        if (linhas.size() != static_cast<std::size_t>(kNotas)) state.SkipWithError("notas inesperadas");
        benchmark::DoNotOptimize(linhas.size());
    }
}

// The month's 2,000 delivery orders listed on the 73 mm roll, to the preview's PDF.
void BM_Relatorio_Pedidos_Delivery_Mes(benchmark::State &state) {
    bancoRelatorios();
    PreviaBench previa;
    definirVisualizador(&previa);
    for (auto _ : state) {
        if (!Relatorio_Pedidos_Delivery(marco())) state.SkipWithError("sem relatório");
        benchmark::DoNotOptimize(previa.bytes);
    }
    definirVisualizador(nullptr);
}

// A year's delivery orders shaped as the year store's: 54,750, 150 a day, each day's customers
// and numbers again, the couriers in turn.
TDM2 *bancoDisposicao() {
    static TDM2 *dm = [] {
        TDM2 *novo = Novo_Banco_Bench(QStringLiteral("disposicao"));
        auto q = novo->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into pedidos_mov (cd_entrega, numero_entrega, status, data, cliente, telefone, rua, numero, "
                                 "bairro, subtotal, tx_entrega, entregador_nome) %1 select i, mod(i, 150) + 1, '6 - PEDIDO ENTREGUE', "
                                 "dateadd(i / 150 day to date '2025-01-02'), 'CLIENTE ' || (mod(i, 150) * 37), "
                                 "'11' || lpad(cast(30000000 + mod(i, 150) * 37 as varchar(8)), 8, '0'), 'RUA', '1', 'CENTRO', 40, 5, "
                                 "'MOTOBOY ' || (mod(mod(i, 150), 8) + 1) from n where i < 54750")
                      .arg(numeros()));
        q->ExecSQL();
        novo->IBTransaction1.CommitRetaining();
        return novo;
    }();
    return dm;
}

// The year's orders read into the delivery list's query, as the report reads them.
void lerPedidosDoAno(Tform_rpt_delivery &f) {
    DM2 = bancoDisposicao();
    f.Qy_Pedidos.SetSQL(QStringLiteral(
        "select trim(trailing from STATUS) as STATUS, trim(trailing from CLIENTE) as CLIENTE, trim(trailing from RUA) as RUA, "
        "trim(trailing from NUMERO) as NUMERO, trim(trailing from COMPLEMENTO) as COMPLEMENTO, trim(trailing from CIDADE) as CIDADE, "
        "trim(trailing from TELEFONE) as TELEFONE, SUBTOTAL, TX_ENTREGA, TX_ADICIONAIS, NUMERO_ENTREGA, DATA, "
        "trim(trailing from ENTREGADOR_NOME) as ENTREGADOR_NOME from pedidos_mov order by cd_entrega"));
    f.Qy_Pedidos.Open();
}

// The layout alone of a year's delivery list on the roll, its orders read once; each run lays the
// list out to its pages.
void BM_Disposicao_Pedidos_Delivery_Ano(benchmark::State &state) {
    Tform_rpt_delivery f;
    lerPedidosDoAno(f);
    if (f.Qy_Pedidos.RecordCount() != 54750) state.SkipWithError("pedidos inesperados");
    for (auto _ : state) {
        const Disposicao d = Dispor_Relatorio(f.RLReport1);
        benchmark::DoNotOptimize(d.paginas.size());
    }
    state.counters["linhas"] = f.Qy_Pedidos.RecordCount();
}

// The same list laid out once and written as the preview's "Salvar PDF" writes it.
void BM_Pdf_Pedidos_Delivery_Ano(benchmark::State &state) {
    Tform_rpt_delivery f;
    lerPedidosDoAno(f);
    const Disposicao d = Dispor_Relatorio(f.RLReport1);
    for (auto _ : state) {
        const QByteArray pdf = Pdf_Da_Disposicao(d, QStringLiteral("Relatório de Pedidos Delivery"));
        if (pdf.isEmpty()) state.SkipWithError("sem PDF");
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["linhas"] = f.Qy_Pedidos.RecordCount();
}

} // namespace

BENCHMARK(BM_Disposicao_Pedidos_Delivery_Ano)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdf_Pedidos_Delivery_Ano)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Relatorio_Pedidos_Delivery_Mes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Relatorio_Produtos_Vendidos_Mes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Reunir_NFCe_Mes)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
