// Closing a business day on the embedded database: a day of 20,000 sold items and 5,000
// payments spread over tables, order pads, counter sales and deliveries, closed and moved into
// the history tables (the close, then the move of the cash rows). Reports the median of a whole
// close in milliseconds.

#include "shell/banco/dm2.h"
#include "shell/principal/encerramento.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kItens = 20000;
constexpr int kPagamentos = 5000;

// Inserts `n` rows from the numbers table in one statement, so that filling the day costs little.
// `linha` is the select list of one row, with I the row number.
void preencher(TDM2 &dm, int n, const QString &tabela, const QString &colunas, const QString &linha) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM BENCH_NUMEROS WHERE I < %4").arg(tabela, colunas, linha).arg(n));
    q->ExecSQL();
}

void diaCheio(TDM2 &dm) {
    const int porArea = kItens / 5;   // table, pad, counter and delivery items, plus sold items
    const int pagArea = kPagamentos / 5;
    preencher(dm, 200, QStringLiteral("mesas"), QStringLiteral("cd_pedido, status, mesa, data_movimento, total"), QStringLiteral("I, 'FECHADO', MOD(I, 30), '05.03.2026', 50"));
    preencher(dm, porArea, QStringLiteral("mesas_descricao"), QStringLiteral("cd_desc, cd_pedido, codigo, nome, qtd, total"), QStringLiteral("I, MOD(I, 200), '10', 'X-Burguer', 1, 20"));
    preencher(dm, porArea, QStringLiteral("COMANDA_DESCRICAO"), QStringLiteral("cd_desc, cd_pedido, codigo, descricao, quantidade"), QStringLiteral("I, MOD(I, 100), '20', 'Coca', 2"));
    preencher(dm, porArea, QStringLiteral("pdv_descricao"), QStringLiteral("cd_desc, cd_pedido, codigo, quantidade"), QStringLiteral("I, MOD(I, 300), '20', 1"));
    preencher(dm, 300, QStringLiteral("pedidos"), QStringLiteral("cd_entrega, numero_entrega, status, tipo_pedido, data_movimento"), QStringLiteral("I, I + 1, '6 - PEDIDO ENTREGUE', 'DELIVERY', '05.03.2026'"));
    preencher(dm, porArea, QStringLiteral("pedidos_descricao"), QStringLiteral("cd_desc, cd_entrega, codigo, nome, quantidade"), QStringLiteral("I, MOD(I, 300), '10', 'X-Burguer', 1"));
    preencher(dm, porArea, QStringLiteral("produtos_vendidos"), QStringLiteral("cd_desc, codigo, nome, quantidade"), QStringLiteral("I, IIF(MOD(I, 2) = 0, '10', '20'), 'Item', 1"));
    preencher(dm, pagArea, QStringLiteral("MESAS_RECEBIMENTO"), QStringLiteral("cd_desc, cd_pedido, fpagto, valor"), QStringLiteral("I, MOD(I, 200), 'PIX', 10"));
    preencher(dm, pagArea, QStringLiteral("COMANDA_RECEBIMENTO"), QStringLiteral("cd_desc, cd_pedido, fpagto, valor"), QStringLiteral("I, MOD(I, 100), 'PIX', 10"));
    preencher(dm, pagArea, QStringLiteral("pdv_RECEBIMENTO"), QStringLiteral("cd_desc, cd_pedido, fpagto, valor"), QStringLiteral("I, MOD(I, 300), 'PIX', 10"));
    preencher(dm, pagArea, QStringLiteral("pedidos_recebimento"), QStringLiteral("cd_desc, cd_entrega, fpagto, valor"), QStringLiteral("I, MOD(I, 300), 'PIX', 10"));
    preencher(dm, pagArea, QStringLiteral("recebimento"), QStringLiteral("cd_desc, fpagto, valor"), QStringLiteral("I, 'PIX', 10"));
    preencher(dm, 1000, QStringLiteral("produtos"), QStringLiteral("codigo, nome, estoque, custo"), QStringLiteral("IIF(I = 0, '10', IIF(I = 1, '20', 'P' || I)), 'Produto', 100, 2"));
}

void BM_EncerramentoDoDia(benchmark::State &state) {
    garantirAplicacao();
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-bench-XXXXXX"));
    Definir_Pasta_Programa(pasta.path());
    Reiniciar_Variaveis();
    Modo_Nuvem() = TModoNuvem{};

    // One upgraded empty database, copied for each day.
    EnderecoBanco modelo;
    modelo.caminho = pasta.filePath(QStringLiteral("modelo.fdb"));
    {
        TDM2 dm;
        dm.Conectar(modelo, QStringLiteral("SYSDBA"), QString(), true);
        TDM2 *anterior = DM2;
        DM2 = &dm;
        Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), QStringLiteral("127.0.0.1"), QString()});
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("CREATE TABLE BENCH_NUMEROS (I INTEGER)"));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("INSERT INTO BENCH_NUMEROS (I) WITH RECURSIVE A AS (SELECT 0 AS N FROM RDB$DATABASE UNION ALL "
                                 "SELECT N + 1 FROM A WHERE N < 199) SELECT X.N * 200 + Y.N FROM A X CROSS JOIN A Y"));
        q->ExecSQL();
        DM2 = anterior;
    }

    std::vector<double> ms;
    int dia = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EnderecoBanco e;
        e.caminho = pasta.filePath(QStringLiteral("dia%1.fdb").arg(++dia));
        QFile::copy(modelo.caminho, e.caminho);
        auto dm = std::make_unique<TDM2>();
        dm->Conectar(e, QStringLiteral("SYSDBA"), QString());
        TDM2 *anterior = DM2;
        DM2 = dm.get();
        TArmazemMovimento armazem;
        armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
        Definir_Armazem_Movimento(&armazem);
        TEstadoMovimento estado = armazem.Ler_Estado();
        estado.movimento_aberto = 1;
        estado.data_movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
        armazem.Gravar_Estado(estado);
        Variaveis().movimento.Data_Movimento = estado.data_movimento;
        diaCheio(*dm);
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        Procedimentos_encerrar_caixa();
        Mover_Dados_Para_TabMov();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);

        state.PauseTiming();
        Definir_Armazem_Movimento(nullptr);
        armazem.Fechar();
        DM2 = anterior;
        dm.reset();
        QFile::remove(e.caminho);
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["mediana_ms"] = ms[ms.size() / 2];
    Reiniciar_Variaveis();
}
BENCHMARK(BM_EncerramentoDoDia)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
