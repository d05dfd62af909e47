// Main of every test executable: an offscreen application (screens are driven with QTest)
// and the answerable dialogs service.

#include "support/dialogos_teste.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Each test starts with no recorded message and no queued answer.
class LimparDialogos : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { dialogosTeste().limpar(); }
};
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    definirDialogos(&dialogosTeste());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LimparDialogos);
    return RUN_ALL_TESTS();
}
