// The start-up up to the main window ready, on an installation whose database exists and with
// the cloud off: settings opened, database path pinned, the main window's creation (folders,
// fiscal settings, databases, company, business day) and its show (edition, status line, schema
// upgrade). Median of whole start-ups; the target is well under 1.5 s.

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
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

BENCHMARK(BM_Primeiro_Inicio_Pasta_Vazia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_Inicio_Ate_Janela_Principal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
