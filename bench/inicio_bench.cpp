// The start-up up to the main window ready, on an installation whose database exists and with
// the cloud off: settings opened, database path pinned, the main window's creation (folders,
// fiscal settings, databases, company, business day) and its show (edition, status line, schema
// upgrade). Median of whole start-ups; the target is well under 1.5 s.

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/inicio/inicializacao.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/comum/ini_file.h"

#include "aplicacao_bench.h"
#include "inicio_apoio_bench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

bool Iniciar_Ate_Principal(TDM2 &dm) {
    Reiniciar_Variaveis();
    Modo_Nuvem() = TModoNuvem{};
    Variaveis().inicio.Instalacao_Nova = Detectar_Instalacao_Nova();
    Restaurar_Backup_Pendente();
    QString erro;
    if (!Abrir_Configuracoes(&erro)) return false;
    Mover_Nomes_Antigos();
    Fixar_Caminho_Banco(Ini_Configuracoes());
    Verificar_Atualizacao_Inicio();
    TComponentesPrincipal componentes;
    TInicializacao inicio(dm, componentes, {});
    if (!inicio.Criar()) return false;
    inicio.Mostrar();
    return inicio.tela().temporizador_armado;
}

namespace {

void BM_Inicio_Ate_Janela_Principal(benchmark::State &estado) {
    garantirAplicacao();
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-bench-inicio-XXXXXX"));
    Definir_Pasta_Programa(pasta.path());
    {
        QFile marcador(Caminho_Programa(QStringLiteral("config_srv.bin")));
        marcador.open(QIODevice::WriteOnly);
        marcador.write("x\n");
    }
    // The first start makes the installation's database; the measured ones find it.
    {
        TDM2 dm;
        DM2 = &dm;
        const bool ok = Iniciar_Ate_Principal(dm);
        Liberar_Queries();
        DM2 = nullptr;
        if (!ok) {
            estado.SkipWithError("a primeira inicialização não chegou à janela principal");
            return;
        }
    }
    for (auto _ : estado) {
        QElapsedTimer t;
        t.start();
        TDM2 dm;
        DM2 = &dm;
        const bool ok = Iniciar_Ate_Principal(dm);
        Liberar_Queries();
        DM2 = nullptr;
        estado.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ok) {
            estado.SkipWithError("inicialização sem janela principal");
            break;
        }
    }
    Reiniciar_Variaveis();
}
} // namespace

// The first start of a new store, from an empty program folder to the login: the network set-up
// confirmed as the server of the store (which makes the database), the creation and the show
// of the main window (schema upgrade of the new database). The target is under 3 s.
void BM_Primeiro_Inicio_Pasta_Vazia(benchmark::State &estado) {
    garantirAplicacao();
    qint64 criacao = 0, exibicao = 0;
    for (auto _ : estado) {
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-bench-primeiro-XXXXXX"));
        Definir_Pasta_Programa(pasta.path());
        {
            // The server role publishes its database in the alias file: the folder's own, never
            // the system's.
            TIniFile ini(Arquivo_Ini_Configuracoes());
            ini.WriteString(kSecaoIni, QStringLiteral("arquivo_alias_firebird"), pasta.path() + QStringLiteral("/databases.conf"));
        }
        QElapsedTimer t;
        t.start();
        qint64 criado = 0;
        TDM2 dm;
        DM2 = &dm;
        Reiniciar_Variaveis();
        Modo_Nuvem() = TModoNuvem{};
        // Nothing in the folder but the alias file's setting: a new installation.
        Variaveis().inicio.Instalacao_Nova = true;
        QString erro;
        bool ok = Abrir_Configuracoes(&erro);
        if (ok) {
            Mover_Nomes_Antigos();
            Fixar_Caminho_Banco(Ini_Configuracoes());
            Verificar_Atualizacao_Inicio();
            TComponentesPrincipal componentes;
            TInicializacao *inicio = nullptr;
            TServicosInicio servicos;
            servicos.Configurar_Rede = [&inicio] { return Registrar_Servidor(inicio->armazem()); };
            TInicializacao i(dm, componentes, servicos);
            inicio = &i;
            ok = i.Criar();
            criado = t.elapsed();
            if (ok) {
                i.Mostrar();
                ok = i.tela().temporizador_armado;
            }
        }
        Liberar_Queries();
        DM2 = nullptr;
        estado.SetIterationTime(t.nsecsElapsed() / 1e9);
        // Where it goes: the creation (network set-up, new database, company, business day) and
        // the show (schema upgrade of the new database).
        criacao += criado;
        exibicao += t.elapsed() - criado;
        if (!ok) {
            estado.SkipWithError("a primeira inicialização não chegou ao login");
            break;
        }
    }
    estado.counters["criacao_ms"] = benchmark::Counter(static_cast<double>(criacao), benchmark::Counter::kAvgIterations);
    estado.counters["exibicao_ms"] = benchmark::Counter(static_cast<double>(exibicao), benchmark::Counter::kAvgIterations);
    Reiniciar_Variaveis();
}

// A store whose customers came in without a trade name (an import, a build of before): the first
// start gives each its name as the trade name, and the copies the customer search and the printed
// list read follow. 50,000 such customers, the store copied afresh for each start; the target is
// the whole start under 2 s above the start of a store without them. The counter clientes_ms is
// the fill itself, timed on its own on a copy of the same store.
void BM_Inicio_Clientes_Sem_Fantasia(benchmark::State &estado) {
    garantirAplicacao();
    constexpr int kClientes = 50000;
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/velkaro-bench-fantasia-XXXXXX"));
    Definir_Pasta_Programa(pasta.path());
    {
        QFile marcador(Caminho_Programa(QStringLiteral("config_srv.bin")));
        marcador.open(QIODevice::WriteOnly);
        marcador.write("x\n");
    }
    const QString banco = Caminho_Programa(QStringLiteral("banco.fdb"));
    const QString modelo = pasta.filePath(QStringLiteral("modelo.fdb"));
    const auto sql = [](TDM2 &dm, const QString &texto) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(texto);
        q->ExecSQL();
        dm.IBTransaction1.CommitRetaining();
    };
    {
        TDM2 dm;
        DM2 = &dm;
        bool ok = Iniciar_Ate_Principal(dm);
        if (ok) {
            // The customers as an import leaves them: name, address and phones, no trade name.
            sql(dm, QStringLiteral("INSERT INTO CLIENTES (CD_CLIENTE, CODIGO, NOME, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, TELEFONE, "
                                   "CELULAR) WITH RECURSIVE A AS (SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM A "
                                   "WHERE N < 249), B AS (SELECT X.N * 250 + Y.N AS I FROM A X CROSS JOIN A Y) "
                                   "SELECT I + 1, LPAD(CAST(I + 1 AS VARCHAR(6)), 6, '0'), 'CLIENTE ' || TRIM(CAST(I AS VARCHAR(10))) "
                                   "|| ' DA SILVA', 'RUA ' || MOD(I, 900), MOD(I, 2000), 'BAIRRO ' || MOD(I, 60), 'SAO PAULO', 'SP', "
                                   "'11' || LPAD(CAST(30000000 + I AS VARCHAR(8)), 8, '0'), "
                                   "'119' || LPAD(CAST(80000000 + I AS VARCHAR(8)), 8, '0') FROM B WHERE I < %1")
                              .arg(kClientes));
        }
        Liberar_Queries();
        DM2 = nullptr;
        if (!ok || !QFile::copy(banco, modelo)) {
            estado.SkipWithError("a loja dos clientes sem nome fantasia não foi feita");
            return;
        }
    }
    qint64 preenchimento = 0;
    for (auto _ : estado) {
        // The fill alone, on a copy: the statement the start runs.
        QFile::remove(banco);
        QFile::copy(modelo, banco);
        {
            TDM2 dm;
            EnderecoBanco e;
            e.caminho = banco;
            dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
            QElapsedTimer t;
            t.start();
            Preencher_Fantasia_Clientes(dm);
            preenchimento += t.elapsed();
        }
        QFile::remove(banco);
        QFile::copy(modelo, banco);
        QElapsedTimer t;
        t.start();
        TDM2 dm;
        DM2 = &dm;
        const bool ok = Iniciar_Ate_Principal(dm);
        estado.SetIterationTime(t.nsecsElapsed() / 1e9);
        bool certo = false;
        if (ok) {
            auto q = dm.Nova_Consulta();
            q->SetSQL(QStringLiteral("select (select count(*) from clientes where fantasia is null) + (select count(*) from "
                                     "clientes_nomes where fantasia is distinct from nome) from rdb$database"));
            q->Open();
            certo = q->Fields(0).AsInteger() == 0;
        }
        Liberar_Queries();
        DM2 = nullptr;
        if (!ok || !certo) {
            estado.SkipWithError(ok ? "clientes sem nome fantasia depois do início" : "inicialização sem janela principal");
            break;
        }
    }
    estado.counters["clientes_ms"] = benchmark::Counter(static_cast<double>(preenchimento), benchmark::Counter::kAvgIterations);
    Reiniciar_Variaveis();
}
BENCHMARK(BM_Inicio_Clientes_Sem_Fantasia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_Primeiro_Inicio_Pasta_Vazia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_Inicio_Ate_Janela_Principal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
