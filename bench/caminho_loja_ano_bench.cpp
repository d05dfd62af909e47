// The main road on two stores side by side: argument 0 a store that has just opened (one day of
// sales, a few customers and products), argument 1 a store that has sold for a year (the
// generator's full size, made once into its cache folder; VELKARO_LOJA_ANO=reduzido takes the
// generator's small size instead, for a quick look). Each store is copied once per run and opened
// as the run's database; every benchmark reports the median of its operation in mediana_us.
#include "aplicacao_bench.h"

#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "fiscal_issuing/numeracao_nfce.h"
#include "loja_ano/loja_ano.h"
#include "people_purchases/procurar_clientes.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <stdexcept>
#include <memory>

namespace {

TTamanhoLojaAno lojaNova() {
    TTamanhoLojaAno t;
    t.dias = 1;
    t.mesasDia = 10;
    t.entregasDia = 5;
    t.balcaoDia = 5;
    t.comandasDia = 2;
    t.itensPorPedido = 3;
    t.clientes = 60;
    t.produtos = 20;
    t.titulos = 5;
    t.mesasAbertas = 8;
    return t;
}

TTamanhoLojaAno lojaDoAno() {
    return qEnvironmentVariable("VELKARO_LOJA_ANO") == QLatin1String("reduzido") ? TTamanhoLojaAno::Reduzido()
                                                                                 : TTamanhoLojaAno::Ano();
}

// One store of the run, copied from the cache and open; the run's database while a benchmark uses it.
struct LojaBench {
    QTemporaryDir pasta;
    EnderecoBanco e;
    TDM2 dm;
    TArmazemMovimento armazem;

    explicit LojaBench(const TTamanhoLojaAno &t) {
        const QString origem = Loja_Ano(t, Pasta_Cache_Loja_Ano());
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        if (!QFile::copy(origem, e.caminho)) throw std::runtime_error("cópia da loja");
        QFile::setPermissions(e.caminho, QFile::ReadOwner | QFile::WriteOwner);
        dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
        armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
        executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, funcao) values (900001, '000907', "
                                "'JOAO', 'GARCOM')"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, venda, combo_codigo1, "
                                "combo_quant1, combo_codigo2, combo_quant2) values (900001, 'COMBO1', 'COMBO', 'COMBO', "
                                "'Combo', 30, '1', 1, '2', 1)"));
    }
    void executar(const QString &sql) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    void usar() {
        garantirAplicacao();
        DM2 = &dm;
        Definir_Armazem_Movimento(&armazem);
        Definir_Pasta_Programa(pasta.path());
        Modo_Nuvem() = TModoNuvem{};
        Variaveis().movimento.Data_Movimento = armazem.Ler_Estado().data_movimento;
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
    }
};

// Kept open to the end of the process, as the other benchmark databases are.
LojaBench *loja(int qual) {
    static std::map<int, LojaBench *> lojas;
    auto it = lojas.find(qual);
    if (it == lojas.end()) {
        garantirAplicacao();
        it = lojas.emplace(qual, new LojaBench(qual == 0 ? lojaNova() : lojaDoAno())).first;
    }
    it->second->usar();
    return it->second;
}

template <class F> void medir(benchmark::State &state, F &&operacao, const std::function<bool()> &preparar = [] { return true; }) {
    try {
        loja(static_cast<int>(state.range(0)));
        if (!preparar()) throw std::runtime_error("a preparação falhou");
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<qint64> ns;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!operacao(i++)) {
            state.SkipWithError("a operação falhou");
            return;
        }
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}

void BM_Caminho_Mapa_Mesas(benchmark::State &state) {
    medir(state, [](int) {
        auto q = DM2->Nova_Consulta();
        return !Ler_Texto_Mesas_Abertas(*q).isEmpty();
    });
}
BENCHMARK(BM_Caminho_Mapa_Mesas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Lancamento_Simples(benchmark::State &state) {
    medir(state, [](int i) {
        TLancamentoMesa l;
        l.mesa = QString::number(i % 8 + 1);
        l.codigo = QStringLiteral("1");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("12,00");
        l.garcom = QStringLiteral("JOAO");
        return Lancar_Item_Mesa(l).lancado;
    });
}
BENCHMARK(BM_Caminho_Lancamento_Simples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Lancamento_Combo(benchmark::State &state) {
    medir(state, [](int i) {
        TLancamentoMesa l;
        l.mesa = QString::number(i % 8 + 1);
        l.codigo = QStringLiteral("COMBO1");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("30,00");
        l.garcom = QStringLiteral("JOAO");
        l.opcionais = {{QStringLiteral("A1"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromUnits(3)}};
        return Lancar_Item_Mesa(l).lancado;
    });
}
BENCHMARK(BM_Caminho_Lancamento_Combo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Conta_Mesa(benchmark::State &state) {
    medir(state, [](int i) { return !Ler_Totais_Mesa(QStringLiteral("%1").arg(i % 8 + 1, 3, 10, QLatin1Char('0'))).itens.empty(); });
}
BENCHMARK(BM_Caminho_Conta_Mesa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Sorteio_NFCe(benchmark::State &state) {
    medir(state, [](int) { return Proximo_Numero_NFCe() > 0; });
}
BENCHMARK(BM_Caminho_Sorteio_NFCe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Caminho_Busca_Clientes_Tecla(benchmark::State &state) {
    const QString digitado = QStringLiteral("CLIENTE 4");
    medir(state, [&](int i) {
        Clientes_Digitacao(digitado.left(i % digitado.size() + 1));
        return true;
    });
}
BENCHMARK(BM_Caminho_Busca_Clientes_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(45);

void BM_Caminho_Registro_Na_Unidade(benchmark::State &state) {
    medir(state, [](int i) {
        return Executar_Unidade([i] {
            Gravar_Registro(QStringLiteral("recebimento"), QStringLiteral("valor"), Currency::fromUnits(10), false);
            return Gravar_Registro(QStringLiteral("recebimento"), QStringLiteral("cd_desc"), TValorSql::Inteiro(990000000 + i), true);
        });
    });
}
BENCHMARK(BM_Caminho_Registro_Na_Unidade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// A delivery order of 20 items with an extra each, saved, then read back as the screen loads it.
TResultadoGravacao gravarEntrega() {
    TPedidoTela tela;
    TVarEntrega en;
    for (int i = 1; i <= 20; ++i) {
        TItemEntrega item;
        item.item = i;
        item.codigo = QString::number(i % 5 + 1);
        item.nome = QStringLiteral("PRODUTO");
        item.Quantidade = Currency::fromUnits(1);
        item.unitario = item.total = Currency::fromUnits(10);
        tela.itens.push_back(item);
        en.Client_Adicionais_Acumulado.push_back({i, QStringLiteral("2"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(1)});
        tela.subtotal += item.total;
    }
    tela.taxa = Currency::fromUnits(5);
    en.Cd_Cliente_Entrega = QStringLiteral("48");
    en.Entrega_Cliente_Nome = QStringLiteral("CLIENTE 47 DA SILVA");
    en.Modalidade_Pagamento = QStringLiteral("01 - CAIXA");
    const Currency total = tela.subtotal + tela.taxa;
    en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), total, total});
    en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = total;
    return Gravar_Pedido_Entrega(tela, en);
}

void BM_Caminho_Gravar_Entrega_20_Itens(benchmark::State &state) {
    medir(state, [](int) { return gravarEntrega().gravado; });
}
BENCHMARK(BM_Caminho_Gravar_Entrega_20_Itens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Caminho_Carregar_Entrega_20_Itens(benchmark::State &state) {
    qint64 pedido = 0;
    medir(
        state,
        [&](int) {
            const auto lido = Ler_Pedido_Entrega(QString::number(pedido));
            return lido && lido->itens.size() == 20;
        },
        [&] {
            pedido = gravarEntrega().cd_entrega;
            return pedido > 0;
        });
}
BENCHMARK(BM_Caminho_Carregar_Entrega_20_Itens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
