// The tables map's recolouring (one query and the state of 270 tiles, every 14.4 s on every
// workstation), a 100-item table's totals and grid rows, one launch of a combo with three extras
// and its monitor row, and the writes of closing a 60-item table with the cloud off.
#include "aplicacao_bench.h"

#include "floor/encerramento_mesa.h"
#include "floor/lancamento_mesa.h"
#include "floor/mapa_mesas.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A database of the current layout on which `preparar` writes its rows; DM2 while it lives.
struct BancoSalaoBench {
    explicit BancoSalaoBench() {
        garantirAplicacao();
        e.embutido = true;
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        Criar_Banco_Completo(e, QStringLiteral("SYSDBA"), QString());
        dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
        anterior = DM2;
        DM2 = &dm;
        Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("bench"), {}, {}});
    }
    ~BancoSalaoBench() { DM2 = anterior; }
    void executar(const QString &sql) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    QTemporaryDir pasta;
    EnderecoBanco e;
    TDM2 dm;
    TDM2 *anterior = nullptr;
};

void BM_Mesas_Abertas_270(benchmark::State &state) {
    BancoSalaoBench b;
    for (int i = 1; i <= kTotalMesas; ++i)
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (%1, %1, '%2', %3)")
                       .arg(i).arg(i % 3 == 0 ? QStringLiteral("CONTA") : QStringLiteral("ABERTO")).arg(i % 5 == 0 ? 1 : 0));
    auto q = b.dm.Nova_Consulta();
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto estados = Estados_Mesas(Ler_Texto_Mesas_Abertas(*q));
        benchmark::DoNotOptimize(estados);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Mesas_Abertas_270)->Unit(benchmark::kMillisecond);

void BM_Calcular_Total_100_Itens(benchmark::State &state) {
    BancoSalaoBench b;
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (1, 12, 'ABERTO')"));
    for (int i = 1; i <= 100; ++i)
        b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, obs, garcom, hora, qtd, unitario, "
                                  "tx_adicional, total, tx_servico) values (%1, 1, '%2', 'PRODUTO %1', 'obs', 'ANA', '12:00:00', 2, "
                                  "12.35, 1, 26.70, 2.66)").arg(i).arg(i, 6, 10, QLatin1Char('0')));
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TTotaisMesa totais = Ler_Totais_Mesa(QStringLiteral("012"));
        if (totais.itens.size() != 100) state.SkipWithError("itens");
        benchmark::DoNotOptimize(totais);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Calcular_Total_100_Itens)->Unit(benchmark::kMillisecond);

// A combo of three components launched with three extras on an open table: the order found, the
// batch roll, the item, its reservation, extras, combo rows and production-monitor row, in one unit.
void BM_Lancamento_Combo_Tres_Adicionais(benchmark::State &state) {
    BancoSalaoBench b;
    Definir_Pasta_Programa(b.pasta.path());
    Modo_Nuvem() = TModoNuvem{};
    Variaveis().principal.IP_Estacao = QStringLiteral("192.168.0.11");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    b.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, funcao) values (1, '000007', 'JOAO', 'GARCOM')"));
    for (int i = 1; i <= 3; ++i)
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, venda) values (%1, 'C%1', 'PARTE %1', "
                                  "'PARTE %1', 'Normal', 5)").arg(i));
    b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, venda, cobrar_taxa_servico, combo_codigo1, "
                              "combo_quant1, combo_codigo2, combo_quant2, combo_codigo3, combo_quant3) values (10, '10', 'COMBO', 'COMBO', "
                              "'Combo', 30, 1, 'C1', 1, 'C2', 1, 'C3', 2)"));
    TLancamentoMesa l;
    l.codigo = QStringLiteral("10");
    l.quantidade = QStringLiteral("2");
    l.unitario = QStringLiteral("30,00");
    l.garcom = QStringLiteral("JOAO");
    l.opcionais = {{QStringLiteral("A1"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromUnits(3)},
                   {QStringLiteral("A2"), QStringLiteral("OVO"), Currency::fromUnits(1), Currency::fromUnits(2)},
                   {QStringLiteral("ADICIONAL"), QStringLiteral("CHEDDAR"), Currency::fromUnits(1), Currency::fromUnits(4)}};
    std::vector<qint64> ns;
    int mesa = 0;
    for (auto _ : state) {
        l.mesa = QString::number(mesa++ % 20 + 1);
        QElapsedTimer t;
        t.start();
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        ns.push_back(t.nsecsElapsed());
        if (!r.lancado) state.SkipWithError("lancamento");
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Lancamento_Combo_Tres_Adicionais)->Unit(benchmark::kMillisecond)->Iterations(200);

// What a confirmed closing of a 60-item table writes, cloud off: 60 sold products with their stock,
// the order's closing columns and the clean-up, in one unit.
void BM_Fechamento_Mesa_60_Itens(benchmark::State &state) {
    BancoSalaoBench b;
    Definir_Pasta_Programa(b.pasta.path());
    Modo_Nuvem() = TModoNuvem{};
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    for (int i = 1; i <= 60; ++i)
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, tipo, estoque) values (%1, '%2', 'PRODUTO %1', 'Normal', 1000)")
                       .arg(i).arg(i, 6, 10, QLatin1Char('0')));
    std::vector<qint64> ns;
    qint64 pedido = 0;
    for (auto _ : state) {
        ++pedido;
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, %2, 'ABERTO')").arg(pedido).arg(pedido % 270 + 1));
        for (int i = 1; i <= 60; ++i) {
            const QString codigo = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico) "
                                      "values (%1, %2, '%3', 'PRODUTO', 2, 10, 20, 2)").arg(pedido * 100 + i).arg(pedido).arg(codigo));
            b.executar(QStringLiteral("insert into mesa_descricao_temp (codigo, mesa, cd_pedido, quantidade, cd_desc) values "
                                      "('%3', '001', %2, 2, %1)").arg(pedido * 100 + i).arg(pedido).arg(codigo));
        }
        TFechamentoPedido f;
        f.cd_pedido = pedido;
        f.mesa = QStringLiteral("001");
        f.subtotal = Currency::fromUnits(1200);
        f.taxa = Currency::fromUnits(120);
        f.total = Currency::fromUnits(1320);
        QElapsedTimer t;
        t.start();
        Gravar_Pedido_Fechado(f);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Fechamento_Mesa_60_Itens)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
