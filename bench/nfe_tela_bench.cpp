// The NF-e screen on embedded Firebird: a saved note of 100 items with its instalments loaded
// into the screen, reset first as its callers do. Reports the median of one load in
// microseconds; the target is 150 ms.

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "shell/comum/dialogos.h"

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

// Stands in for the dialogs so that no message waits for a user in the middle of a timed load.
// Notices are dropped, and each question is answered no, whatever its default button.
class DialogosMudosNfe final : public Dialogos {
public:
    void aviso(const QString &, const QString &) override {}
    void informacao(const QString &, const QString &) override {}
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
};

// Fills the database on the first call and afterwards only points DM2 at it. The seed goes in as
// one transaction, committed before the screen reads anything.
void bancoNfe() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("nfe_tela"));
        dm->IBTransaction1.StartTransaction();
        const auto exec = [dm](const QString &sql, const QVariantList &p = {}) {
            auto q = dm->Nova_Consulta();
            q->SetSQL(sql);
            for (const QVariant &v : p) q->AddParam(v);
            q->ExecSQL();
        };
        exec(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (1, '5102', 'VENDA', 'SAIDA')"));
        exec(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido, funcao) values (1, 'JOAO', 'VENDEDOR')"));
        exec(QStringLiteral("insert into clientes (cd_cliente, nome, classe, cnpj, uf) values (1, 'CLIENTE BENCH', 'Jurídica', "
                            "'99888777000166', 'SP')"));
        // The stored totals of 1000 match the 100 items below, each 2 units at 5 without discount,
        // which is 10. The client and seller texts repeat the names registered above.
        exec(QStringLiteral("insert into nfe (cd_nota, cliente, vendedor, data, numero, natureza_operacao, finalidade, status, "
                            "total_produtos, total) values (1, 'CLIENTE BENCH', 'JOAO', '2026-12-10', 77, '5102 - VENDA', 0, "
                            "'Autorizado', 1000, 1000)"));
        for (int i = 1; i <= 100; ++i)
            exec(QStringLiteral("insert into nfe_descricao (cd_nota, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, "
                                "total, icms_bc, icms_aliquota, icms_valor, cfop, cst, peso) values (1, ?, ?, ?, 2, 'UN', 5, 0, 10, "
                                "10, 18, 1.8, '5102', '000', 0.25)"),
                 {i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i)});
        // Three instalments, with terms of 30, 60 and 90 days. The benchmark later checks for this
        // count of three.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("insert into nfe_recebimento (cd_nota, cd_desc, prazo, fpagto, valor, vencimento) values (1, ?, ?, "
                                "'BOLETO BANCÁRIO', 333.33, '2027-01-10')"),
                 {i, QStringLiteral("%1 dias").arg(i * 30)});
        dm->IBTransaction1.Commit();
    }
    DM2 = dm;
}

void BM_CarregarNfe100Itens(benchmark::State &state) {
    bancoNfe();
    // Static because definirDialogos receives its address, so the object has to outlive its
    // registration.
    static DialogosMudosNfe mudos;
    definirDialogos(&mudos);
    // Created after the database and the silent dialogs are in place, and only once: the cost of
    // constructing the screen is not part of the measure.
    Tform_nota_fiscal_eletronica tela;
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The reset is inside the timed part, and it also keeps the rows of the previous load from
        // staying in the grid.
        tela.bt_novoClick();
        tela.carregar_nota(1);
        ns.push_back(t.nsecsElapsed());
        // Rows count from zero, so row 99 is the hundredth item, whose code is 000100. Finding it
        // there together with the three instalments shows that the load went through to the end;
        // the time has already been recorded.
        if (tela.mfg->Celula(99, 0) != QStringLiteral("000100") || Nota_Eletronica().ClientDataSet1.size() != 3)
            state.SkipWithError("the note did not fill the screen");
    }
    // Takes the silent dialogs out again, so later benchmarks in this process do not inherit their
    // answers.
    definirDialogos(nullptr);
    medianaEmMicrossegundos(state, ns);
}
// Ten loads of the same note on the same screen; the first one meets a screen that has never been
// filled.
BENCHMARK(BM_CarregarNfe100Itens)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
