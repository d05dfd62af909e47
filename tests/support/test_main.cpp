// Main of every test executable: an offscreen application (screens are driven with QTest)
// and the answerable dialogs service.

#include "support/dialogos_teste.h"
#include "support/telas_teste.h"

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
    void OnTestStart(const ::testing::TestInfo &) override { Reiniciar_Estado_Programa(); }
};
} // namespace

int main(int argc, char **argv) {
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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReiniciarEstado);
    return RUN_ALL_TESTS();
}
