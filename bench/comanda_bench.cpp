// The order-pad and counter screens' work below the window: the product lookup by code and by
// bar code among 50,000 products (target: under 2 ms), one pad launch with two extras and its
// monitor row, printing off (target: under 15 ms), and what drawing a 100-item pad reads and lays
// out (its items and the view's lines; target: under 30 ms). Embedded Firebird, cloud off.
// Medians of one operation.

#include "aplicacao_bench.h"
#include "banco_bench_apoio.h"

#include "floor/venda_comanda.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void executar(TDM2 &dm, const QString &sql) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

// One store for all: 50,000 products (codes 000001.., bar codes 7890000000001..), a category with
// a kitchen sector, this workstation's program folder with printing off.
TDM2 &loja() {
    static TDM2 *dm = nullptr;
    // The shared work queries belong to the container they were made on: another benchmark's
    // database before this one would take the record writer's rows.
    if (DM2 != dm) Liberar_Queries();
    if (dm) {
        DM2 = dm;
        return *dm;
    }
    dm = Novo_Banco_Bench(QStringLiteral("comanda"));
    static QTemporaryDir pasta;
    Definir_Pasta_Programa(pasta.path());
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("DESATIVAR_IMPRESSAO_CI_COMANDA"), QStringLiteral("1"));
    Modo_Nuvem() = TModoNuvem{};
    Variaveis().principal.IP_Estacao = QStringLiteral("192.168.0.11");
    Variaveis().principal.IP_Nome_Estacao = QStringLiteral("192.168.0.11caixa1");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    executar(*dm, QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    // 50,000 rows in one statement: five digits cross-joined.
    QStringList digitos;
    for (int i = 0; i < 10; ++i) digitos << QStringLiteral("select %1 d from rdb$database").arg(i);
    const QString d = QLatin1Char('(') + digitos.join(QStringLiteral(" union all ")) + QLatin1Char(')');
    executar(*dm, QStringLiteral("insert into produtos (cd_produto, codigo, codigo_barra, nome, grupo, venda, estoque, tipo) "
                                 "select n, lpad(n, 6, '0'), '789' || lpad(n, 10, '0'), 'PRODUTO ' || n, 'LANCHES', 10, 1000, 'Normal' "
                                 "from (select a.d * 10000 + b.d * 1000 + c.d * 100 + e.d * 10 + f.d + 1 n from %1 a, %1 b, %1 c, %1 e, "
                                 "%1 f) where n <= 50000")
                             .arg(d));
    return *dm;
}

void busca(benchmark::State &state, bool barras) {
    loja();
    std::vector<qint64> ns;
    int n = 0;
    for (auto _ : state) {
        const int p = 1 + (n++ * 7919) % 50000;
        const QString texto = barras ? QStringLiteral("789%1").arg(p, 10, 10, QLatin1Char('0')) : QString::number(p);
        QElapsedTimer t;
        t.start();
        const TBuscaVenda r = Buscar_Produto_Venda(TTelaVenda::Balcao, texto, QStringLiteral("1"));
        ns.push_back(t.nsecsElapsed());
        if (r.resultado != TBuscaVenda::Encontrado) state.SkipWithError("produto não encontrado");
    }
    medianaEmMicrossegundos(state, ns);
}

void BM_BuscaProdutoPorCodigo50Mil(benchmark::State &state) { busca(state, false); }
BENCHMARK(BM_BuscaProdutoPorCodigo50Mil)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_BuscaProdutoPorBarras50Mil(benchmark::State &state) { busca(state, true); }
BENCHMARK(BM_BuscaProdutoPorBarras50Mil)->Unit(benchmark::kMicrosecond)->Iterations(300);

TLancamentoComanda lancamento(const char *comanda, const char *codigo, const char *qtd) {
    TLancamentoComanda l;
    l.comanda = QString::fromLatin1(comanda);
    l.codigo = QString::fromLatin1(codigo);
    l.quantidade = QString::fromLatin1(qtd);
    l.unitario = QStringLiteral("10,00");
    l.imprimir = false;
    return l;
}

void BM_LancamentoComandaDoisAdicionais(benchmark::State &state) {
    loja();
    TLancamentoComanda l = lancamento("15", "123", "2");
    const std::vector<TOpcionalEscolhido> extras = {
        {QStringLiteral("000901"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromCents(250)},
        {QStringLiteral("000902"), QStringLiteral("OVO"), Currency::fromUnits(1), Currency::fromCents(150)}};
    l.escolherOpcionais = [&](const QString &) { return extras; };
    executar(*DM2, QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000123', '000901')"));
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TResultadoComanda r = Lancar_Item_Comanda(l);
        ns.push_back(t.nsecsElapsed());
        if (!r.lancado) state.SkipWithError(qPrintable(r.mensagem));
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_LancamentoComandaDoisAdicionais)->Unit(benchmark::kMicrosecond)->Iterations(100);

void BM_DesenharComanda100Itens(benchmark::State &state) {
    loja();
    qint64 pedido = 0;
    for (int i = 0; i < 100; ++i) {
        const TResultadoComanda r = Lancar_Item_Comanda(lancamento("77", "456", "1,5"));
        if (!r.lancado) {
            state.SkipWithError(qPrintable(QStringLiteral("lançamento: ") + r.mensagem));
            return;
        }
        pedido = r.cd_pedido;
    }
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QStringList linhas = Cabecalho_Venda(QStringLiteral("LANCHONETE DO PORTO"), QString());
        Currency soma;
        for (const TItemVenda &i : Itens_Comanda(pedido)) {
            linhas << Linhas_Item_Venda(i.item, i.codigo, i.descricao, Quantidade_Exibida(i.quantidade), i.unitario, i.total)
                   << QString();
            soma += i.total;
        }
        benchmark::DoNotOptimize(soma);
        ns.push_back(t.nsecsElapsed());
        if (linhas.size() != 306) state.SkipWithError(qPrintable(QStringLiteral("linhas: %1").arg(linhas.size())));
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_DesenharComanda100Itens)->Unit(benchmark::kMicrosecond)->Iterations(100);

} // namespace
