// The NF-e save on embedded Firebird: a new note of 50 items with two instalments, its stock
// moves, sold items and receipts in one unit. Reports the median of one save in microseconds;
// the save's share of the save-build-sign-validate target is 250 ms.

#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "shell/banco/chave_primaria.h"

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

// Seeds the benchmark database on the first call only; later calls keep the same database through
// the static pointer and just point DM2 at it again. The pointer is never deleted, so the database
// stays open for the whole process.
void bancoGravarNfe() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("nfe_gravar"));
        dm->IBTransaction1.StartTransaction();
        // Values are bound in the order the list gives them, so it must match the order of the
        // question marks in the statement.
        const auto exec = [dm](const QString &sql, const QVariantList &p = {}) {
            auto q = dm->Nova_Consulta();
            q->SetSQL(sql);
            for (const QVariant &v : p) q->AddParam(v);
            q->ExecSQL();
        };
        exec(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido, funcao) values (1, 'JOAO', 'VENDEDOR')"));
        exec(QStringLiteral("insert into clientes (cd_cliente, nome, classe, cnpj, uf) values (1, 'CLIENTE BENCH', 'Jurídica', "
                            "'99888777000166', 'SP')"));
        // Codes are padded to six digits, so product 7 is 000007. nota50Itens builds its codes
        // with the same format, and the two must stay alike for the items to name registered
        // products.
        for (int i = 1; i <= 50; ++i)
            exec(QStringLiteral("insert into produtos (cd_produto, codigo, nome, unidade, venda, estoque, tipo) values (?, ?, ?, 'UN', 5, "
                                "100000, 'Produto')"),
                 {i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i)});
        // The seed rows are committed here, before any save, so the saves do not share a
        // transaction with them.
        dm->IBTransaction1.Commit();
    }
    DM2 = dm;
    Criar_Queries();
}

// Builds the note in memory only. Client and seller are given as text, spelled exactly as in the
// rows bancoGravarNfe inserts.
TNfeParaGravar nota50Itens() {
    TNfeParaGravar n;
    n.cliente = QStringLiteral("CLIENTE BENCH");
    n.vendedor = QStringLiteral("JOAO");
    n.natureza_operacao = QStringLiteral("5102 - VENDA");
    for (int i = 1; i <= 50; ++i) {
        QStringList l;
        // The row is first filled with kColunasNfe empty cells, because the assignments below go
        // by index and need the cell to exist already.
        for (int c = 0; c < kColunasNfe; ++c) l << QString();
        l[0] = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        l[1] = QStringLiteral("PRODUTO %1").arg(i);
        l[3] = QStringLiteral("2");
        l[4] = QStringLiteral("UN");
        l[5] = QStringLiteral("5,00");
        l[6] = QStringLiteral("0,00");
        // Quantity 2 at 5,00 with no discount gives 10,00, and 18 percent of that is the 1,80 set
        // below.
        l[7] = l[8] = QStringLiteral("10,00");
        l[9] = QStringLiteral("18");
        l[10] = QStringLiteral("1,80");
        l[11] = QStringLiteral("5102");
        l[12] = QStringLiteral("000");
        l[kColunaPesoNfe] = QStringLiteral("0,25");
        n.itens.push_back(l);
    }
    // Raw amounts are ten-thousandths: 2500000 is 250,00. The two instalments add up to the
    // 5000000 (500,00) of the total, which is also 50 items of 10,00.
    n.parcelas = {{QStringLiteral("30 dias"), Currency::fromRaw(2500000), QStringLiteral("BOLETO BANCÁRIO"), QDate(2027, 1, 10)},
                  {QStringLiteral("60 dias"), Currency::fromRaw(2500000), QStringLiteral("BOLETO BANCÁRIO"), QDate(2027, 2, 10)}};
    n.total_produtos = n.total = Currency::fromRaw(5000000);
    n.data_venda = QDate(2026, 12, 15);
    return n;
}

void BM_GravarNfe50Itens(benchmark::State &state) {
    bancoGravarNfe();
    // Built once, outside the timing, and const, so each iteration saves the same content as a new
    // note.
    const TNfeParaGravar n = nota50Itens();
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const qint64 cd = TGravar_NFe::Gravar(n);
        // The time is taken before the result is tested, which keeps the check out of the sample.
        // A key of zero or less counts as a failed save.
        ns.push_back(t.nsecsElapsed());
        if (cd <= 0) state.SkipWithError("the note was not saved");
    }
    medianaEmMicrossegundos(state, ns);
}
// The count is fixed at 10, so the median comes from ten saves and the benchmark library does not
// pick its own number.
BENCHMARK(BM_GravarNfe50Itens)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
