// The delivery screen's lookups over a register of 50,000 customers (by code, and the phone
// search), and adding an item with five options to an order of 40 items.
#include "banco_bench_apoio.h"

#include "delivery/entrega.h"
#include "delivery/itens_entrega.h"
#include "floor/complementos.h"
#include "shell/banco/dm2.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// A register of 50,000 customers, made once for the lookups.
TDM2 &bancoClientes() {
    static TDM2 *b = [] {
        TDM2 *n = Novo_Banco_Bench(QStringLiteral("clientes"));
        // Straight on the connection: the query layer would take the block's variables for parameters.
        QSqlQuery q(n->banco.conexao());
        q.exec(QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= 50000) do begin "
            "insert into clientes (cd_cliente, codigo, nome, telefone, celular, endereco, numero, bairro, cidade, uf) values "
            "(:i, lpad(:i, 6, '0'), 'CLIENTE NUMERO ' || :i, '11' || lpad(:i * 7, 8, '0'), '119' || lpad(:i * 13, 8, '0'), "
            "'RUA ' || :i, :i, 'CENTRO', 'SAO PAULO', 'SP'); i = i + 1; end end"));
        if (q.lastError().isValid()) qFatal("%s", qPrintable(q.lastError().text()));
        return n;
    }();
    return *b;
}

void BM_Cliente_Por_Codigo_50000(benchmark::State &state) {
    DM2 = &bancoClientes();
    std::vector<qint64> ns;
    int n = 0;
    for (auto _ : state) {
        const QString codigo = QString::number(1 + (n++ * 7919) % 50000);
        QElapsedTimer t;
        t.start();
        const auto c = Buscar_Cliente_Entrega(Texto_Codigo_Seis(codigo));
        ns.push_back(t.nsecsElapsed());
        if (!c) state.SkipWithError("cliente");
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Cliente_Por_Codigo_50000)->Unit(benchmark::kMillisecond);

void BM_Cliente_Por_Telefone_50000(benchmark::State &state) {
    DM2 = &bancoClientes();
    std::vector<qint64> ns;
    int n = 0;
    for (auto _ : state) {
        // The last digits of a phone, as typed at the counter.
        const QString fone = QStringLiteral("%1").arg((1 + (n++ * 7919) % 50000) * 7, 8, 10, QLatin1Char('0')).right(6);
        QElapsedTimer t;
        t.start();
        const auto c = Cliente_Por_Telefone(fone);
        ns.push_back(t.nsecsElapsed());
        if (!c) state.SkipWithError("telefone");
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Cliente_Por_Telefone_50000)->Unit(benchmark::kMillisecond);

void BM_Item_Cinco_Opcoes_Grade_40(benchmark::State &state) {
    static TDM2 *banco = Novo_Banco_Bench(QStringLiteral("opcoes"));
    DM2 = banco;
    auto executar = [](const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    };
    executar(QStringLiteral("delete from complemento_preco"));
    executar(QStringLiteral("delete from produtos_opcionais"));
    for (int i = 1; i <= 5; ++i) {
        executar(QStringLiteral("insert into complemento_preco (cd_complemento, codigo, descricao, preco) values (%1, '%2', 'OPCAO %1', 1.5)")
                       .arg(i)
                       .arg(100 + i, 6, 10, QLatin1Char('0')));
        executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000015', '%1')").arg(100 + i, 6, 10, QLatin1Char('0')));
    }
    TVarEntrega en;
    std::vector<TOpcionalEscolhido> opcoes;
    for (int i = 1; i <= 5; ++i)
        opcoes.push_back({QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0')), QStringLiteral("OPCAO %1").arg(i),
                          Currency::fromUnits(i % 2 + 1), Currency::fromCents(150)});
    TEntradaItem e;
    e.codigo = QStringLiteral("000015");
    e.nome = QStringLiteral("X-BURGER ESPECIAL");
    e.observacao = QStringLiteral("SEM CEBOLA");
    e.quantidade = QStringLiteral("2");
    e.quantidadeValor = Currency::fromUnits(2);
    e.unitario = Currency::fromUnits(25);
    std::vector<qint64> ns;
    for (auto _ : state) {
        state.PauseTiming();
        TItensEntrega itens;
        for (int i = 0; i < 40; ++i) itens.Adicionar(e, {}, en);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // What Add_Produto does besides the picker: the options query, the item with its
        // options, the accumulated list, the grid row and the subtotal.
        if (!Produto_Tem_Opcionais(e.codigo)) state.SkipWithError("opcionais");
        itens.Adicionar(e, opcoes, en);
        benchmark::DoNotOptimize(itens.SubTotal());
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Item_Cinco_Opcoes_Grade_40)->Unit(benchmark::kMillisecond);

} // namespace
