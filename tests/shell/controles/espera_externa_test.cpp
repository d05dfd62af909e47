#include "fiscal_engine/espera_externa.h"
#include "shell/controles/unit_espera_externa.h"
#include "shell/principal/registro_telas.h"
#include "support/base/prazo_teste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// The device's answer comes once the test lets it (bounded, so that a notice that never shows
// fails the test instead of holding it).
void esperarAte(const std::atomic<bool> &sinal) {
    QElapsedTimer prazo;
    prazo.start();
    while (!sinal && prazo.elapsed() < kPrazoTeste) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

QWidget *avisoNaTela() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("aviso_espera") && w->isVisible()) return w;
    return nullptr;
}

// A box with the keyboard, as a closing screen holds it while the device is asked.
struct Janela {
    QWidget janela;
    QLineEdit *caixa = new QLineEdit(&janela);
    int enters = 0;
    Janela() {
        auto *l = new QVBoxLayout(&janela);
        l->addWidget(caixa);
        QObject::connect(caixa, &QLineEdit::returnPressed, caixa, [this] { ++enters; });
        janela.show();
        QApplication::setActiveWindow(&janela);
        caixa->setFocus();
    }
};

// A call that lasts: past about a second the notice says what is waited for, the window's keys
// do nothing meanwhile and reach the box afterwards, in their order; the notice goes at the end.
TEST(EsperaExterna, ChamadaDemoradaMostraAvisoEGuardaAsTeclasParaDepois) {
    Janela j;
    std::atomic<bool> liberar{false};
    QString visto;
    qint64 aos = -1;
    QString textoNaEspera;
    int entersNaEspera = -1;
    bool avisoVisivel = false;
    QElapsedTimer relogio;
    Observar_Aviso_Espera([&](const QString &texto) {
        visto = texto;
        aos = relogio.elapsed();
        // The notice's own turn: it is up once this returns; the keys come on the next one.
        QTimer::singleShot(0, [&] {
            avisoVisivel = avisoNaTela() != nullptr;
            QTest::keyClicks(j.caixa, QStringLiteral("12"));
            QTest::keyClick(j.caixa, Qt::Key_Return);
            QTest::keyClicks(j.caixa, QStringLiteral("3"));
            textoNaEspera = j.caixa->text();
            entersNaEspera = j.enters;
            liberar = true;
        });
    });
    bool noTrabalho = false;
    relogio.start();
    Aguardar_Externo(kAguardandoSAT, [&] {
        noTrabalho = QThread::currentThread() != qApp->thread();
        esperarAte(liberar);
    });
    EXPECT_EQ(visto, QStringLiteral("Aguardando o SAT…"));
    // Never before about a second (a timer may fire a little early), whatever the machine's load.
    EXPECT_GE(aos, 900);
    EXPECT_TRUE(avisoVisivel);
    EXPECT_TRUE(noTrabalho);
    EXPECT_EQ(textoNaEspera, QString());
    EXPECT_EQ(entersNaEspera, 0);
    EXPECT_EQ(avisoNaTela(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(j.caixa->text(), QStringLiteral("123"), kPrazoTeste);
    EXPECT_EQ(j.enters, 1);
}

// A quick call shows nothing; what the call throws reaches the caller; the main window's periodic
// jobs stand down while it lasts and run again after it.
TEST(EsperaExterna, ChamadaRapidaSemAvisoErroAoChamadorETarefasParadas) {
    int avisos = 0;
    Observar_Aviso_Espera([&](const QString &) { ++avisos; });
    Aguardar_Externo(kAguardandoSEFAZ, [] {});
    EXPECT_THROW(Aguardar_Externo(kAguardandoSEFAZ, [] { throw std::runtime_error("sem resposta"); }), std::runtime_error);
    EXPECT_EQ(avisos, 0);

    int execucoes = 0;
    Registro_Tarefas().Registrar_Tarefa(kTimer1Segundo, QStringLiteral("teste"), [&] { ++execucoes; });
    std::atomic<int> tiques{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        Registro_Tarefas().Executar_Tarefas(kTimer1Segundo);
        ++tiques;
    });
    timer.start(5);
    Aguardar_Externo(kAguardandoSEFAZ, [&] {
        QElapsedTimer prazo;
        prazo.start();
        while (tiques < 3 && prazo.elapsed() < kPrazoTeste) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_GE(tiques, 3);
    EXPECT_EQ(execucoes, 0);
    QTRY_VERIFY_WITH_TIMEOUT(execucoes > 0, kPrazoTeste);
    timer.stop();
}

} // namespace
