// The product search over 20,000 products on embedded Firebird: one prefix keystroke (the
// statement run and the rows the grid shows read) and the Enter searches. Each reports the median
// of one search in microseconds.

#include "catalogue/busca_produtos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const char *const kPalavras[] = {"PIZZA",  "PASTEL", "X-BURGUER", "SUCO",    "REFRI",  "CERVEJA", "AGUA",   "BATATA",
                                 "FRANGO", "CARNE",  "PORCAO",    "SALADA",  "SORVETE", "BOLO",   "CAFE",   "LANCHE",
                                 "TORTA",  "MISTO",  "ESFIHA",    "COXINHA"};
const char *const kSabores[] = {"CALABRESA", "MUSSARELA", "PORTUGUESA", "FRANGO", "BACON", "ATUM", "QUEIJO", "MISTA"};

TDM2 &banco() {
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-catalogo-bench-XXXXXX"));
    // Left open to the end of the process (see gravar_bench.cpp).
    static TDM2 *dm = nullptr;
    if (!dm) {
        garantirAplicacao();
        EnderecoBanco e;
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        dm = new TDM2();
        dm->Conectar(e, QStringLiteral("SYSDBA"), QString(), true);
        DM2 = dm;
        Criar_Campos_Novos({});
        dm->IBTransaction1.StartTransaction();
        auto q = dm->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into produtos (codigo, nome, venda, estoque, promocao, codigo_barra) values (?, ?, ?, 10, 'Não', ?)"));
        for (int i = 1; i <= 20000; ++i) {
            q->ClearParams();
            q->AddParam(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            q->AddParam(QStringLiteral("%1 %2 %3").arg(QLatin1String(kPalavras[i % 20]), QLatin1String(kSabores[(i / 20) % 8])).arg(i));
            q->AddParam(10.0 + i % 50);
            q->AddParam(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
            q->ExecSQL();
        }
        dm->IBTransaction1.Commit();
    }
    DM2 = dm;
    return *dm;
}

// What the grid does with a new statement: its first batch read, the first screenful painted.
void mostrar(const TSqlBusca &s) {
    static TLeituraBusca leitura;
    leitura.Abrir(s);
    for (int i = 0; i < std::min(leitura.Lidas(), 30); ++i)
        for (int c = 0; c < 6; ++c) benchmark::DoNotOptimize(leitura.Valor(i, c).toString());
}

void medir(benchmark::State &state, const std::function<TSqlBusca()> &sql) {
    banco();
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        mostrar(sql());
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

void BM_BuscaProdutoTecla(benchmark::State &state) {
    // One letter: the widest list a keystroke loads (3 of the 20 first words begin with P).
    medir(state, [] { return Sql_Busca_Produto::Prefixo(QStringLiteral("P")); });
}
BENCHMARK(BM_BuscaProdutoTecla)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuscaProdutoEnterTexto(benchmark::State &state) {
    medir(state, [] { return Sql_Busca_Produto::Contem(QStringLiteral("CALABRESA 1")); });
}
BENCHMARK(BM_BuscaProdutoEnterTexto)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuscaProdutoEnterCodigo(benchmark::State &state) {
    medir(state, [] { return Sql_Busca_Produto::Codigo_Exato(*Codigo_Numero_Digitado(QStringLiteral("12345"))); });
}
BENCHMARK(BM_BuscaProdutoEnterCodigo)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

namespace {
// A text no name holds: every row is read before the code and bar-code lookups.
void BM_BuscaProdutoEnterSemNome(benchmark::State &state) {
    medir(state, [] { return Sql_Busca_Produto::Contem(QStringLiteral("ZZZ")); });
}
BENCHMARK(BM_BuscaProdutoEnterSemNome)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
