// The window handlers of the test support: a handler belongs to the test that set it. One that
// never found its window fails that test by name; once its test ended none fires again, so a
// window of a later test is never answered by an earlier test's handler.

#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class JanelaDeTeste : public QDialog {};

TEST(TratadoresJanela, NaoUsadoFalhaOProprioTesteComONome) {
    EXPECT_NONFATAL_FAILURE(
        {
            Quando_Abrir<JanelaDeTeste>([](JanelaDeTeste &) {});
            Encerrar_Tratadores_Janela();
        },
        "Quando_Abrir<(anonymous namespace)::JanelaDeTeste>: a janela esperada nunca abriu");
    EXPECT_NONFATAL_FAILURE(
        {
            aoAbrir<JanelaDeTeste>([](JanelaDeTeste &) {});
            Encerrar_Tratadores_Janela();
        },
        "aoAbrir<(anonymous namespace)::JanelaDeTeste>");
    // Optional, cancelled and used handlers end quietly.
    Quando_Abrir<JanelaDeTeste>([](JanelaDeTeste &) {}, UsoTratador::Opcional);
    Quando_Abrir<JanelaDeTeste>([](JanelaDeTeste &) {}).cancelar();
    Encerrar_Tratadores_Janela();
}

TEST(TratadoresJanela, EncerradoNaoAtendeAJanelaDeDepois) {
    auto antigo = std::make_shared<int>(0);
    Quando_Abrir<JanelaDeTeste>([antigo](JanelaDeTeste &) { ++*antigo; }, UsoTratador::Opcional);
    Encerrar_Tratadores_Janela();  // what the test main does between two tests

    int novo = 0;
    aoAbrir<JanelaDeTeste>([&](JanelaDeTeste &) { ++novo; });
    JanelaDeTeste j;
    EXPECT_EQ(j.exec(), QDialog::Rejected);
    EXPECT_EQ(novo, 1);
    EXPECT_EQ(*antigo, 0);
}

TEST(TratadoresJanela, JanelaLentaAindaEAtendida) {
    // A window that opens long after the handler was set (a loaded machine) is still answered.
    int vezes = 0;
    auto t = Quando_Abrir<JanelaDeTeste>([&](JanelaDeTeste &j) {
        ++vezes;
        j.reject();
    });
    JanelaDeTeste j;
    bool abriu = false;
    QTimer::singleShot(1500, &j, [&] {
        abriu = true;
        j.open();
    });
    QEventLoop espera;
    QObject::connect(&j, &QDialog::finished, &espera, &QEventLoop::quit);
    QTimer::singleShot(120000, &espera, &QEventLoop::quit);
    espera.exec();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(t.usado());
    EXPECT_FALSE(t.pendente());
}

TEST(TratadoresJanela, RespostaNaoPedidaFalhaOTeste) {
    EXPECT_NONFATAL_FAILURE(
        {
            dialogosTeste().responder(true);
            dialogosTeste().encerrarTeste();
        },
        "nunca pedida");
}

} // namespace
