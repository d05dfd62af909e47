// Main of every test executable: a home folder of its own, an offscreen application (screens are
// driven with QTest) and the answerable dialogs service.

#include "support/base/casa_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/telas_teste.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_selecao_caixas.h"
#include "shell/controles/unit_espera_externa.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Each test starts from the program's own state: no recorded message, no queued answer, fresh
// program-wide variables and the registry holding only the program's screens.
class ReiniciarEstado : public ::testing::EmptyTestEventListener {
    // The shard of this process is chosen by now: a second workstation the tests start from this
    // executable with a filter of its own must run its whole filter, not a shard of it.
    void OnTestProgramStart(const ::testing::UnitTest &) override {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
    void OnTestStart(const ::testing::TestInfo &) override { Reiniciar_Estado_Programa(); }
    // Runs before the result is printed (end events go to the listeners in reverse order), so a
    // handler the test left unused fails that very test.
    void OnTestEnd(const ::testing::TestInfo &) override {
        Encerrar_Tratadores_Janela();
        dialogosTeste().encerrarTeste();
    }
};
} // namespace

int main(int argc, char **argv) {
    // Before anything reads the environment: the user's home and its settings stay out of reach.
    const CasaTeste casa;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The in-process database engine keeps its lock tables in one folder per user; test
    // programs running side by side (ctest -j) never share a database file, so each gets a lock
    // folder of its own and one that dies holding a lock cannot stall the others. A child
    // process started by a test inherits its parent's folder, as it must to share a file.
    std::unique_ptr<QTemporaryDir> travas;
    if (qEnvironmentVariableIsEmpty("VELKARO_TESTE_TRAVAS")) {
        travas = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velkaro-travas-XXXXXX"));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(travas->path()));
        qputenv("VELKARO_TESTE_TRAVAS", "1");
    }
    QApplication app(argc, argv);
    definirDialogos(&dialogosTeste());
    // The program's start-up installs it too: screens under test enter their boxes as they do.
    instalarSelecaoAoEntrar();
    Instalar_Centragem_Dialogos();
    Instalar_Aviso_Espera();
    Instalar_Respostas_De_Proposito();
    Instalar_Passagem_Do_Teclado();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReiniciarEstado);
    return RUN_ALL_TESTS();
}
