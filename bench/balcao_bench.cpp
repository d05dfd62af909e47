// The order-pad receipt with 30 item lines laid out to its printed text lines and to a PDF
// (targets: under 5 ms and under 50 ms; the item dataset filled in memory, as it stands once its
// query has been opened), and a 20-item counter-sale closing with two tenders on embedded
// Firebird with the cloud off (target: under 100 ms; header, items, sold products, payments,
// internal number, receipts and the buffer emptied). Medians of one operation.

#include "floor/fechamento_balcao.h"
#include "printing/form_imprimir_pdv.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

namespace {

// Builds the receipt entirely in memory. The report and its dataset are members of the returned
// form, so the caller must keep the form alive for as long as it lays the report out.
std::unique_ptr<Tform_imprimir_PDV> comanda30() {
    auto f = std::make_unique<Tform_imprimir_PDV>();
    ConjuntoDados &itens = f->Qy_Descricao_Comanda.dados;
    itens.definirColunas({QStringLiteral("CD_DESC"), QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("TOTAL"), QStringLiteral("OBS")});
    itens.adicionarCalculado(QStringLiteral("autoNome"), 550);
    // Composes the item's printed text from its other columns: the description, an "Obs:" line
    // only when there is one, and two fixed extras. Row 1 gives four lines (X-BURGER DA CASA 1,
    // Obs: SEM CEBOLA, 1 - PAO BRIOCHE, +R$2,00 OVO), row 0 gives three.
    itens.aoCalcular([](LinhaDados &l) {
        QString t = l.texto(QStringLiteral("DESCRICAO"));
        if (!l.texto(QStringLiteral("OBS")).isEmpty()) t += QStringLiteral("\r\nObs: ") + l.texto(QStringLiteral("OBS"));
        l.definir(QStringLiteral("autoNome"), t + QStringLiteral("\r1 - PAO BRIOCHE\r+R$2,00 OVO"));
    });
    // Quantities cycle through 1, 2 and 3, totals run from 20.5000 to 49.5000, and odd rows carry
    // a note. That makes 15 rows of four lines and 15 of three, 105 description lines before any
    // wrapping; changing the pattern changes the work measured.
    for (int i = 0; i < 30; ++i)
        itens.adicionarLinha({i + 1, QStringLiteral("%1.0000").arg(1 + i % 3), QStringLiteral("X-BURGER DA CASA %1").arg(i),
                              QStringLiteral("%1.5000").arg(20 + i), i % 2 ? QStringLiteral("SEM CEBOLA") : QString()});
    Relatorio &r = f->RLReport2;
    // The labels are filled by hand because no order is read; "\r" separates the lines inside one
    // label. Nothing here compares the payment text with the item totals.
    r.elemento(QStringLiteral("lb_numero_pedido_03")).definirTexto(QStringLiteral("Nº PEDIDO: 301  -  COMANDA: 15"));
    r.elemento(QStringLiteral("lb_fantasia_03")).definirTexto(QStringLiteral("LANCHONETE DO PORTO"));
    r.elemento(QStringLiteral("lb_endereco_03")).definirTexto(QStringLiteral("AV. BEIRA MAR, 500 - CENTRO\rTEL:(13) 3222-1000"));
    r.elemento(QStringLiteral("lb_data_hora_03")).definirTexto(QStringLiteral("Data: 05/03/2026 Hora: 20:30:00"));
    r.elemento(QStringLiteral("lb_forma_pagamento_03")).definirTexto(QStringLiteral("DINHEIRO R$ 40,00\rPIX R$ 700,00"));
    r.elemento(QStringLiteral("lb_msg_03")).definirTexto(QStringLiteral("Obrigado e volte sempre!"));
    return f;
}

// The form is built once outside the loop, so only the layout to 40 columns is timed. The
// application must exist before the form is made.
void BM_ReciboComanda30ItensTexto(benchmark::State &estado) {
    garantirAplicacao();
    auto f = comanda30();
    for (auto _ : estado) benchmark::DoNotOptimize(Linhas_Texto(f->RLReport2, 40));
}
// There is no stopwatch or fixed count here: the framework picks the iterations and reports its
// own time per iteration, without a mediana_us counter.
BENCHMARK(BM_ReciboComanda30ItensTexto)->Unit(benchmark::kMillisecond);

void BM_ReciboComanda30ItensPdf(benchmark::State &estado) {
    garantirAplicacao();
    auto f = comanda30();
    // The PDF is produced in memory, so no disk write enters the time.
    for (auto _ : estado) benchmark::DoNotOptimize(Pdf_Em_Memoria(f->RLReport2));
}
BENCHMARK(BM_ReciboComanda30ItensPdf)->Unit(benchmark::kMillisecond);

void BM_FechamentoBalcao20Itens(benchmark::State &state) {
    // The database is made once per process, but DM2 is set on every entry because other
    // benchmarks point it at databases of their own.
    static TDM2 *dm = Novo_Banco_Bench(QStringLiteral("balcao"));
    DM2 = dm;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    // The buffer rows inserted below carry this same address in their ip column; change the two
    // together.
    Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
    Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
    Operador().Usuario_Nome = QStringLiteral("MARIA");
    Modo_Nuvem() = TModoNuvem{};
    auto q = dm->Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set cd_caixa=5, caixa_status='ABERTO'"));
    q->ExecSQL();
    // The amounts have to agree with the buffer: 20 items at 10 make 200, paid as 150 by card and
    // 50 in cash. The cash line receives 60 for its 50, hence the change of 10.
    TFechamentoBalcao f;
    f.subtotal = Currency::fromUnits(200);
    f.total = Currency::fromUnits(200);
    f.linhas = {{QStringLiteral("CARTÃO"), Currency::fromUnits(150), Currency::fromUnits(150), QStringLiteral("VISA")},
                {QStringLiteral("DINHEIRO"), Currency::fromUnits(50), Currency::fromUnits(60), {}}};
    f.troco = Currency::fromUnits(10);
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        // A closing empties the buffer, so it is filled again before each run, with the
        // framework's clock stopped.
        state.PauseTiming();
        for (int i = 0; i < 20; ++i) {
            // The first arg replaces both %1 markers and the second replaces %2: i = 0 gives item
            // 1, code '100', 'PRODUTO 1', and i = 19 gives item 20, code '119', 'PRODUTO 20'.
            q->SetSQL(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) "
                                     "values ('127.0.0.1', %1, '%2', 'PRODUTO %1', 1, 10, 10, '')")
                          .arg(i + 1)
                          .arg(100 + i));
            q->ExecSQL();
        }
        state.ResumeTiming();
        // Started after the buffer is full, so the samples behind the median hold the closing
        // alone.
        t.start();
        const TResultadoBalcao r = Gravar_Fechamento_Balcao(f);
        ns.push_back(t.nsecsElapsed());
        // A refused closing comes back as text in erro; unchecked, its short time would pass for a
        // good sample.
        if (!r.erro.isEmpty()) state.SkipWithError(qPrintable(r.erro));
    }
    medianaEmMicrossegundos(state, ns);
}
// Each run leaves its sale in the database, so by the end the tables have grown by 100 orders and
// 2000 items; a different count also changes the table sizes the median is taken over.
BENCHMARK(BM_FechamentoBalcao20Itens)->Unit(benchmark::kMicrosecond)->Iterations(100);

} // namespace
