// The delivery screen's lookups over a register of 50,000 customers (by code, and the phone
// search with long and short texts), adding an item with five options to an order of 40 items, and
// saving and loading an order of 20 items with options and two pizzas (cloud off).
#include "banco_bench_apoio.h"

#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "delivery/itens_entrega.h"
#include "sales/complementos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"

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

// Three digits, the shortest search the keypad sends on: found in many phones (0), or in none (1),
// when every phone and mobile is read.
void BM_Cliente_Por_Telefone_Curto_50000(benchmark::State &state) {
    DM2 = &bancoClientes();
    const bool nenhum = state.range(0) == 1;
    std::vector<qint64> ns;
    int n = 0;
    for (auto _ : state) {
        const QString fone = nenhum ? QStringLiteral("#%1").arg(n % 100, 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("%1").arg((n * 7919) % 1000, 3, 10, QLatin1Char('0'));
        ++n;
        QElapsedTimer t;
        t.start();
        const auto c = Cliente_Por_Telefone(fone);
        ns.push_back(t.nsecsElapsed());
        if (c.has_value() == nenhum) state.SkipWithError("telefone");
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Cliente_Por_Telefone_Curto_50000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// An order of 18 burgers with two options each and two pizzas of two flavours and a border.
struct PedidoBench {
    TPedidoTela tela;
    TVarEntrega en;
};

PedidoBench pedidoVinteItens() {
    PedidoBench p;
    for (int i = 1; i <= 20; ++i) {
        TItemEntrega item;
        item.item = i;
        const bool pizza = i > 18;
        item.codigo = pizza ? QStringLiteral("PIZZA") : QStringLiteral("000015");
        item.nome = pizza ? QStringLiteral("PIZZA GRANDE") : QStringLiteral("X-BURGER");
        item.descricao = QStringLiteral("SEM CEBOLA");
        item.Quantidade = Currency::fromUnits(1);
        item.unitario = item.total = Currency::fromUnits(pizza ? 45 : 13);
        p.tela.itens.push_back(item);
        if (pizza) {
            p.en.Client_Pizza_Acumulado.push_back({i, QStringLiteral("1/2 CALABRESA"), QStringLiteral("000201"), Currency()});
            p.en.Client_Pizza_Acumulado.push_back({i, QStringLiteral("1/2 ATUM"), QStringLiteral("000202"), Currency::fromUnits(3)});
            p.en.Client_Adicionais_Acumulado.push_back({i, QStringLiteral("ADICIONAL"), QStringLiteral("BORDA"), Currency::fromUnits(6), Currency()});
        } else {
            p.en.Client_Adicionais_Acumulado.push_back({i, QStringLiteral("000101"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(1)});
            p.en.Client_Adicionais_Acumulado.push_back({i, QString(), QStringLiteral("SEM SAL"), Currency(), Currency()});
        }
        p.tela.subtotal += item.total;
    }
    p.tela.taxa = Currency::fromUnits(5);
    p.tela.obs = QStringLiteral("Portão azul");
    p.en.Cd_Cliente_Entrega = QStringLiteral("0");
    p.en.Entrega_Cliente_Nome = QStringLiteral("AO CONSUMIDOR");
    p.en.Modalidade_Pagamento = QStringLiteral("01 - CAIXA");
    const Currency total = p.tela.subtotal + p.tela.taxa;
    p.en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), total, total});
    p.en.Base_Pagamento_Entrega = p.en.Valor_Total_Pagar_Entrega = p.en.Valor_Total_Pago_Entrega = total;
    return p;
}

TDM2 &bancoPedidos() {
    static TDM2 *b = [] {
        TDM2 *n = Novo_Banco_Bench(QStringLiteral("pedidos"));
        DM2 = n;
        auto executar = [](const QString &sql) {
            auto q = DM2->Nova_Consulta();
            q->SetSQL(sql);
            q->ExecSQL();
        };
        executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('LANCHES', 'Lanche')"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, grupo, estoque) values (1, '000015', 'X-BURGER', 10, 'LANCHES', 1000000)"));
        return n;
    }();
    return *b;
}

void BM_Gravar_Pedido_20_Itens(benchmark::State &state) {
    DM2 = &bancoPedidos();
    Modo_Nuvem().Nivel_Estacao = Modo_Nuvem().Nivel_Replicacao = 1;
    std::vector<qint64> ns;
    for (auto _ : state) {
        PedidoBench p = pedidoVinteItens();
        QElapsedTimer t;
        t.start();
        const TResultadoGravacao r = Gravar_Pedido_Entrega(p.tela, p.en);
        ns.push_back(t.nsecsElapsed());
        if (!r.gravado) state.SkipWithError(qPrintable(r.erro));
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Gravar_Pedido_20_Itens)->Unit(benchmark::kMillisecond);

void BM_Carregar_Pedido_20_Itens(benchmark::State &state) {
    DM2 = &bancoPedidos();
    Modo_Nuvem().Nivel_Estacao = Modo_Nuvem().Nivel_Replicacao = 1;
    PedidoBench p = pedidoVinteItens();
    const TResultadoGravacao r = Gravar_Pedido_Entrega(p.tela, p.en);
    if (!r.gravado) {
        state.SkipWithError(qPrintable(r.erro));
        return;
    }
    std::vector<qint64> ns;
    for (auto _ : state) {
        TVarEntrega en;
        QElapsedTimer t;
        t.start();
        // What Carregar_Pedido does besides painting the grid: the header, the items with their
        // detail rows, and the lists they go back to.
        const std::optional<TPedidoLido> lido = Ler_Pedido_Entrega(QString::number(r.cd_entrega));
        if (!lido || lido->itens.size() != 20) state.SkipWithError("pedido");
        else
            for (const TItemLido &l : lido->itens) Distribuir_Detalhes(l.item.item, l.item.codigo, l.detalhes, en);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Carregar_Pedido_20_Itens)->Unit(benchmark::kMillisecond);

} // namespace
