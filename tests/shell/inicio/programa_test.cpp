// The program itself as a new user starts it: one copy per folder, a folder it cannot use told
// and ended with a failure status (SIGTERM ending the wait for OK), the notice while a new
// database is made, Qt's own texts in Portuguese.

#include "shell/apoio/inicio_apoio.h"
#include "shell/inicio/instancia_unica.h"
#include "shell/inicio/traducoes.h"
#include "shell/inicio/unit_criando_banco.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// The program started on a folder, offscreen, with the test's lock folder of the database engine.
struct Programa {
    QProcess p;
    QString saida;
    explicit Programa(const QString &pasta) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VELKARO_PROGRAMA), {QStringLiteral("--pasta"), pasta});
    }
    ~Programa() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    // Waits until the output holds the text.
    bool aguardarSaida(const QString &texto, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            p.waitForReadyRead(100);
            saida += QString::fromUtf8(p.readAll());
            if (saida.contains(texto)) return true;
            if (p.state() == QProcess::NotRunning) return false;
        }
        return false;
    }
    bool terminar(int sinal, int ms) {
        ::kill(static_cast<pid_t>(p.processId()), sinal);
        const bool fim = p.waitForFinished(ms);
        saida += QString::fromUtf8(p.readAll());
        return fim;
    }
};

TEST(Programa, SegundaCopiaNaMesmaPastaNaoEErro) {
    QTemporaryDir pasta;
    TInstanciaUnica primeira(pasta.path());
    ASSERT_TRUE(primeira.Adquirir());
    TInstanciaUnica segunda(pasta.path());
    EXPECT_FALSE(segunda.Adquirir());
    EXPECT_TRUE(segunda.Erro().isEmpty());
}

TEST(Programa, TravaQueNaoPodeSerCriadaEDita) {
    QTemporaryDir pasta;
    // Something that is not a lock file stands where the lock must be made.
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("velkarofood.lock/x")));
    TInstanciaUnica instancia(pasta.path());
    EXPECT_FALSE(instancia.Adquirir());
    EXPECT_TRUE(instancia.Erro().contains(QStringLiteral("Não foi possível criar o arquivo de trava"))) << instancia.Erro().toStdString();
}

// The program says why it cannot run and ends with a failure status (here ended by SIGTERM
// while its message waits for OK), not silently with 0.
TEST(Programa, PastaInutilizavelTerminaComMensagemEStatusDeFalha) {
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("velkarofood.lock/x")));
    Programa prog(pasta.path());
    ASSERT_TRUE(prog.p.waitForStarted(10000));
    ASSERT_TRUE(prog.aguardarSaida(QStringLiteral("Não foi possível criar o arquivo de trava"), 20000)) << prog.saida.toStdString();
    ASSERT_TRUE(prog.terminar(SIGTERM, 20000)) << prog.saida.toStdString();
    EXPECT_EQ(prog.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(prog.p.exitCode(), 1);
}

// The notice is up while the new database is made, and gone afterwards.
TEST_F(InicioTeste, AvisoEnquantoCriaOBanco) {
    marcar(QStringLiteral("config_srv.bin"));
    Variaveis().inicio.Instalacao_Nova = true;
    std::unique_ptr<Tform_criando_banco> aviso;
    QStringList vistos;
    TServicosInicio s;
    s.Aviso_Criando_Banco = [&](bool ativo) {
        if (ativo) {
            aviso = std::make_unique<Tform_criando_banco>();
            aviso->Mostrar();
            vistos << (aviso->isVisible() ? aviso->lb_mensagem->text() : QStringLiteral("oculto"));
            vistos << (QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))) ? QStringLiteral("banco já existe")
                                                                                    : QStringLiteral("banco ainda não existe"));
            Fotografar(*aviso, QStringLiteral("criando_banco.png"));
        } else {
            aviso.reset();
            vistos << QStringLiteral("fechado");
        }
    };
    ASSERT_TRUE(criar(s)) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Criando banco de dados…"), QStringLiteral("banco ainda não existe"),
                                   QStringLiteral("fechado")}));
    // An existing database shows nothing.
    principal.reset();
    Liberar_Queries();
    DM2 = nullptr;
    dm.reset();
    vistos.clear();
    Variaveis().inicio.Instalacao_Nova = false;
    ASSERT_TRUE(criar(s));
    EXPECT_TRUE(vistos.isEmpty());
}

TEST(Programa, TextosDoQtEmPortugues) {
    ASSERT_TRUE(Carregar_Traducoes_Qt());
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("ATENÇÃO"), QStringLiteral("?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QString sim = caixa.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
    const QString nao = caixa.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
    const QString cancelar = caixa.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
    Remover_Traducoes_Qt();
    EXPECT_EQ(sim, QStringLiteral("Sim"));
    EXPECT_EQ(nao, QStringLiteral("Não"));
    EXPECT_EQ(cancelar, QStringLiteral("Cancelar"));
    QMessageBox ingles(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    EXPECT_EQ(ingles.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Yes"));
}

}  // namespace
