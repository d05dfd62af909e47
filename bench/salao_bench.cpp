// The tables map's recolouring (one query and the state of 270 tiles, every 14.4 s on every
// workstation), a 100-item table's totals and grid rows, one launch of a combo with three extras
// and its monitor row, the writes of closing a 60-item table with the cloud off, the batched
// monitor job over 200 notes, and a confirmed transfer of 30 items.
#include "aplicacao_bench.h"

#include "floor/encerramento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "floor/monitor_mesas.h"
#include "floor/transferencia_mesa.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/ini_file.h"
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

// The workstation of the writing benchmarks: its program folder, no cloud, a business day, an operator.
void estacao(BancoSalaoBench &b) {
    Definir_Pasta_Programa(b.pasta.path());
    Modo_Nuvem() = TModoNuvem{};
    Variaveis().principal.IP_Estacao = QStringLiteral("192.168.0.11");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
}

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
    estacao(b);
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

// The batched monitor job of one workstation: 200 notes over 20 tables and 6 kitchen groups give
// 120 cards, each its own unit with its text.
void BM_Consolidar_Monitor_200_Notas(benchmark::State &state) {
    BancoSalaoBench b;
    estacao(b);
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("monitor_modelo_halmor"), QStringLiteral("1"));
    for (int g = 1; g <= 6; ++g) {
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (%1, 'GRUPO %1', 'Cozinha')").arg(g));
        for (int p = 0; p < 2; ++p)
            b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, grupo, tipo) values (%1, '%1', 'PRODUTO %1', 'GRUPO %2', "
                                      "'Normal')").arg(g * 10 + p).arg(g));
    }
    for (int m = 1; m <= 20; ++m)
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, %1, 'ABERTO')").arg(m));
    std::vector<qint64> ns;
    qint64 chave = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            ++chave;
            const int produto = ((i / 20) % 6 + 1) * 10 + (i / 120) % 2;
            b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, obs) values (%1, %2, '%3', "
                                      "'PRODUTO %3', 1, 'SEM SAL')").arg(chave).arg(i % 20 + 1).arg(produto));
            b.executar(QStringLiteral("insert into temp_monitor_producao (cd_desc, cd_pedido, processado, ip) values (%1, %2, 0, "
                                      "'192.168.0.11')").arg(chave).arg(i % 20 + 1));
        }
        QElapsedTimer t;
        t.start();
        const int grupos = Processar_Monitor_Producao(QStringLiteral("JOAO"));
        ns.push_back(t.nsecsElapsed());
        if (grupos != 120) state.SkipWithError(("grupos " + std::to_string(grupos)).c_str());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Consolidar_Monitor_200_Notas)->Unit(benchmark::kMillisecond)->Iterations(20);

// "Confirmar" of a whole table of 30 items, each with one addition, onto a free table.
void BM_Transferencia_30_Itens(benchmark::State &state) {
    BancoSalaoBench b;
    estacao(b);
    b.executar(QStringLiteral("update parametros set cd_desc = 1000000, cd_pedido = 100000"));
    for (int p = 1; p <= 30; ++p)
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, tipo, cobrar_taxa_servico) values (%1, '%1', 'PRODUTO %1', "
                                  "'Normal', %2)").arg(p).arg(p % 3 == 0 ? 0 : 1));
    std::vector<qint64> ns;
    qint64 pedido = 0;
    for (auto _ : state) {
        ++pedido;
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, 1, 'ABERTO')").arg(pedido));
        std::vector<TLinhaTransferencia> linhas;
        for (int i = 1; i <= 30; ++i) {
            const qint64 k = pedido * 100 + i;
            b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, total, "
                                      "tx_servico) values (%1, %2, '%3', 'PRODUTO', 2, 10, 1, 22, 2.2)").arg(k).arg(pedido).arg(i));
            b.executar(QStringLiteral("insert into mesas_descricao_adicion (idx, cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                      "(%1, %1, %2, 'A1', 'BACON', 1, 1)").arg(k).arg(pedido));
            linhas.push_back({QString(), k, Currency::fromUnits(2)});
        }
        QElapsedTimer t;
        t.start();
        const TResultadoTransferencia r = Transferir_Itens_Mesa(QStringLiteral("1"), QString::number(pedido % 260 + 2), linhas);
        ns.push_back(t.nsecsElapsed());
        if (!r.feito || !r.origemRemovida) state.SkipWithError("transferencia");
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_Transferencia_30_Itens)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
