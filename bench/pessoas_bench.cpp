// The employee and supplier searches over 5,000 rows each on embedded Firebird: one keystroke of
// the filter (the statement run and the rows the grid shows read). Each reports the median of one
// refill in microseconds.

#include "catalogue/busca_produtos.h"
#include "people_purchases/pessoas.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

// Names are dealt out by i % 20, so each of the 20 goes to 250 of the 5,000 rows. Three begin with
// M (MARIA, MARCOS and MARCELO), which makes 750 employees for the search by that letter.
const char *const kNomes[] = {"MARIA", "JOSE", "ANA", "JOAO", "ANTONIO", "FRANCISCA", "CARLOS", "PAULO", "PEDRO", "LUCAS",
                              "LUIZ", "MARCOS", "LUIS", "GABRIEL", "RAFAEL", "DANIEL", "MARCELO", "BRUNO", "EDUARDO", "FELIPE"};

// Fills both tables on the first call only and returns the same database afterwards, setting DM2
// each time.
TDM2 &banco() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("pessoas"));
        // A single transaction holds the 10,000 inserts; committing each row separately would make
        // the setup much slower.
        dm->IBTransaction1.StartTransaction();
        auto f = dm->Nova_Consulta();
        f->SetSQL(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido, cpf, endereco, cidade, uf, funcao) "
                                 "values (?, ?, ?, ?, ?, 'RUA DAS FLORES', 'CAMPINAS', 'SP', 'GARCOM')"));
        // Each table has its own query, so the two statements alternate in the loop without being
        // set again for each row.
        auto s = dm->Nova_Consulta();
        s->SetSQL(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome, fantasia, cnpj, endereco, cidade, uf) "
                                 "values (?, ?, ?, ?, ?, 'AV BRASIL', 'CAMPINAS', 'SP')"));
        for (int i = 1; i <= 5000; ++i) {
            const QString codigo = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            // The number at the end keeps names distinct although the first names repeat: row 1 is
            // "JOSE DA SILVA 1" and row 21 "JOSE DA SILVA 21".
            const QString nome = QStringLiteral("%1 DA SILVA %2").arg(QLatin1String(kNomes[i % 20])).arg(i);
            // Parameters are appended, so the previous row's values are cleared before the new
            // ones go in, in the order of the column list.
            f->ClearParams();
            for (const QVariant &v : {QVariant(i), QVariant(codigo), QVariant(nome), QVariant(QLatin1String(kNomes[i % 20])),
                                      QVariant(QStringLiteral("000000000-00"))})
                f->AddParam(v);
            f->ExecSQL();
            s->ClearParams();
            // The supplier's name is the employee's with DISTRIBUIDORA in front, so all 5,000
            // begin with D; the trade name is left without the prefix.
            for (const QVariant &v : {QVariant(i), QVariant(codigo), QVariant(QStringLiteral("DISTRIBUIDORA ") + nome), QVariant(nome),
                                      QVariant(QStringLiteral("11.222.333/0001-81"))})
                s->AddParam(v);
            s->ExecSQL();
        }
        dm->IBTransaction1.Commit();
    }
    DM2 = dm;
    return *dm;
}

// What the grid does with a new statement: its first batch read, the first screenful painted.
void mostrar(const TSqlBusca &s) {
    // One reader is kept across calls and opened again with each statement, as a grid that stays
    // on screen while the filter changes.
    static TLeituraBusca leitura;
    leitura.Abrir(s);
    // Reads at most 30 rows of 3 columns, 90 values. A shorter result stops at its own last row,
    // and an empty one reads nothing.
    for (int i = 0; i < std::min(leitura.Lidas(), 30); ++i)
        for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(leitura.Valor(i, c).toString());
}

void medir(benchmark::State &state, const QString &tabela, const QString &texto) {
    // Called for its effect alone: the database has to be filled and current before the first
    // sample.
    banco();
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Building the statement is timed together with running it and reading the rows, since a
        // keystroke pays for all three.
        mostrar(Sql_Pesquisa_Prefixo(tabela, texto));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

// One letter: the widest list a keystroke loads.
void BM_PesquisaFuncionarioTecla(benchmark::State &state) { medir(state, QStringLiteral("funcionarios"), QStringLiteral("M")); }
// Twenty identical keystrokes; the median keeps a slow first one, with nothing cached yet, from
// weighing on the result.
BENCHMARK(BM_PesquisaFuncionarioTecla)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PesquisaFornecedorTecla(benchmark::State &state) { medir(state, QStringLiteral("fornecedor"), QStringLiteral("D")); }
// The letter matches the prefix shared by the supplier names, a far wider match than the 750
// employees under M.
BENCHMARK(BM_PesquisaFornecedorTecla)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
