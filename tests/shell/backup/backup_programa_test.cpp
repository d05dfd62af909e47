// The cloud backup inside the running program: the start-up holds its own attachments of the
// database file (the shared container's, the business-day store's), and the backup is made from
// the system menu's screen with all of them open, the archive goes to an FTP server on 127.0.0.1,
// and the restore is swapped in at the next start.

#include "shell/apoio/login_apoio.h"
#include "shell/backup/unit_backup_restore.h"
#include "shell/comum/ini_file.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_menu_sistema.h"
#include "support/servidor_ftp.h"
#include "support/tela_com_moldura.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

namespace {

const QString kCnpj = QStringLiteral("12.345.678/0001-95");

// Sees every event of one object before it does.
class Filtro_Eventos : public QObject {
public:
    Filtro_Eventos(QObject *alvo, std::function<void(QEvent *)> ver) : ver_(std::move(ver)) { alvo->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        ver_(e);
        return false;
    }

private:
    std::function<void(QEvent *)> ver_;
};

class BackupNoPrograma : public PrincipalTeste {
protected:
    void SetUp() override {
        PrincipalTeste::SetUp();
        ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
        pasta.definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
        pasta.definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
        pasta.definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("loja"));
        pasta.definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("ftp-segredo"));
        pasta.definir(QStringLiteral("backup_senha_arquivo"), QStringLiteral("Senha do backup 1"));
        pasta.definir(QStringLiteral("MARCA"), QStringLiteral("do backup"));
        pasta.endereco().WriteString(kSecaoIni, QStringLiteral("ip_nuvem"), QStringLiteral("10.0.0.1"));
        Tform_backup_restore::Pedir_Permissao = [](const QString &) { return true; };
    }
    void TearDown() override {
        Tform_backup_restore::Pedir_Permissao = nullptr;
        PrincipalTeste::TearDown();
    }

    void bairro(const QString &nome) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into bairros (bairro, codigo, valor) values (?, '1', 5)"));
        q->AddParam(nome);
        q->ExecSQL();
    }
    QStringList bairros() {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select bairro from bairros order by bairro"));
        q->Open();
        QStringList r;
        for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
        return r;
    }

    // "Sistema (7)" → "Backup / Restore (nuvem)", and `agir` on the screen.
    void naTelaDeBackup(const std::function<void(Tform_backup_restore &)> &agir) {
        bool vista = false;
        Quando_Abrir<Tform_menu_sistema>([&](Tform_menu_sistema &m) {
            Quando_Abrir<Tform_backup_restore>([&](Tform_backup_restore &t) {
                vista = true;
                agir(t);
                t.bt_fechar->click();
            });
            m.Label5->click();
            if (m.isVisible()) m.reject();
        });
        Registro_Telas().Abrir(QStringLiteral("Tform_menu_sistema"), principal.get());
        EXPECT_TRUE(vista);
    }

    // The program ended and started again: the main block's restore, then the whole start-up.
    void reiniciar() {
        principal.reset();
        Liberar_Queries();
        DM2 = nullptr;
        dm.reset();
        Reiniciar_Variaveis();
        troca = Restaurar_Backup_Pendente();
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
    }

    ServidorFtpTeste ftp{QStringLiteral("loja"), QStringLiteral("ftp-segredo")};
    TResultadoRestauracao troca;
};

TEST_F(BackupNoPrograma, BackupPeloBotaoComAsConexoesDoProgramaAbertasERestauracaoNoProximoInicio) {
    entrarComoDono();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Armazem_Movimento(), nullptr) << "the start-up keeps the business-day store open";
    Variaveis().empresa.var_empresa_CNPJ = kCnpj;
    Variaveis().principal.Papel_Rede = QStringLiteral("1");
    bairro(QStringLiteral("Centro"));

    int encerramentos = 0;
    naTelaDeBackup([&](Tform_backup_restore &t) {
        t.bt_backup->click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito.")))
            << dialogosTeste().textos().join('\n').toStdString();
        // After the backup the store goes on working on the same connections.
        bairro(QStringLiteral("Depois do backup"));
        pasta.definir(QStringLiteral("MARCA"), QStringLiteral("depois"));
        t.Encerrar_Programa = [&] { ++encerramentos; };
        t.bt_restaurar->click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Abra o programa novamente para carregar o novo banco de dados.")))
            << dialogosTeste().textos().join('\n').toStdString();
    });
    EXPECT_TRUE(QFile::exists(ftp.arquivo(QStringLiteral("www/backup_velkaro/12345678000195.zip"))));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(bairros(), (QStringList{QStringLiteral("Centro"), QStringLiteral("Depois do backup")}));

    reiniciar();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(troca.restaurado) << troca.mensagem.toStdString();
    EXPECT_EQ(bairros(), QStringList{QStringLiteral("Centro")});
    EXPECT_EQ(Ini_Configuracoes().ReadString(kSecaoIni, QStringLiteral("MARCA"), QString()), QStringLiteral("do backup"));
    // The former database and settings are kept under their time-stamped names.
    const QStringList guardados = QDir(pasta.caminho()).entryList(
        {QStringLiteral("banco_*.fdb"), QStringLiteral("velkarofood_*.ini"), QStringLiteral("endereco_*.ini")});
    EXPECT_EQ(guardados.size(), 3) << guardados.join(QLatin1Char(' ')).toStdString();
}

// "Backup / Restore (nuvem)" of the system menu at 1366 x 768 under a window manager, opened
// three times: each time centred over the main window, wholly on the screen, and what the screen
// shows at its place is the backup screen itself, nothing of the menu over it.
TEST_F(BackupNoPrograma, TelaDeBackupAbreNoCentroPorCimaDoMenuACadaAbertura) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "só sob um gerenciador de janelas";
    entrarComoDono();
    ASSERT_FALSE(HasFatalFailure());
    principal->showFullScreen();
    (void)QTest::qWaitFor([&] { return principal->size() == principal->screen()->size(); }, kPrazoTeste);
    QStringList falhas;
    QList<QRect> lugares;
    for (int vez = 0; vez < 3; ++vez) {
        naTelaDeBackup([&](Tform_backup_restore &t) {
            if (!QTest::qWaitForWindowExposed(&t, kPrazoTeste)) {
                falhas << QStringLiteral("a tela não apareceu");
                return;
            }
            const QPoint meio = principal->geometry().center();
            const auto desvio = [&] {
                const QPoint c = t.geometry().center();
                return std::max(std::abs(c.x() - meio.x()), std::abs(c.y() - meio.y()));
            };
            // What the X server shows where the screen stands is the screen's own picture.
            const auto vista = [&] {
                const QImage tela = t.screen()->grabWindow(0, t.x(), t.y(), t.width(), t.height()).toImage().convertToFormat(QImage::Format_RGB32);
                const QImage propria = t.grab().toImage().convertToFormat(QImage::Format_RGB32);
                if (tela.size() != propria.size()) return false;
                int diferentes = 0;
                for (int y = 0; y < tela.height(); y += 4)
                    for (int x = 0; x < tela.width(); x += 4)
                        if (tela.pixel(x, y) != propria.pixel(x, y)) ++diferentes;
                return diferentes * 16 < tela.width() * tela.height() / 100;  // under 1% of the samples
            };
            (void)QTest::qWaitFor([&] { return desvio() <= 4 && vista(); }, kPrazoTeste);
            lugares << t.geometry();
            if (desvio() > 4)
                falhas << QStringLiteral("abertura %1 em %2,%3, o centro da janela principal em %4,%5")
                              .arg(vez + 1).arg(t.x()).arg(t.y()).arg(meio.x()).arg(meio.y());
            if (!t.screen()->geometry().contains(t.geometry())) falhas << QStringLiteral("abertura %1 sai da tela").arg(vez + 1);
            if (!vista()) falhas << QStringLiteral("abertura %1 coberta por outra janela").arg(vez + 1);
            Fotografar(t, QStringLiteral("backup_restore_%1.png").arg(vez + 1));
        });
        if (!falhas.isEmpty()) break;
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    for (const QRect &r : lugares) EXPECT_EQ(r, lugares.first());
}

// The test above on a private X server where openbox frames and places every window.
TEST(BackupNoProgramaComMoldura, SobOGerenciadorDeJanelas) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "já sob o gerenciador de janelas";
    TelaComMoldura tela;
    ASSERT_TRUE(tela.iniciar(1366, 768, kPrazoTeste)) << tela.erro().toStdString();
    QString saida;
    const int codigo = tela.executar(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--gtest_filter=BackupNoPrograma.TelaDeBackup*"), QStringLiteral("--gtest_color=no")},
                                     &saida, 3 * kPrazoTeste);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << saida.toStdString();
}

// What the X server shows over the backup screen while a transfer runs (the message loop held):
// the screen itself, not the frame of the permission prompt that stood over it a moment before.
// Looked at on the first "Progresso: " line of a backup and of a restore.
TEST_F(BackupNoPrograma, ProgressoMostraATelaSemAMolduraDoPedidoDeSenha) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "só sob um gerenciador de janelas";
    entrarComoDono();
    ASSERT_FALSE(HasFatalFailure());
    Variaveis().empresa.var_empresa_CNPJ = kCnpj;
    Variaveis().principal.Papel_Rede = QStringLiteral("1");
    principal->showFullScreen();
    (void)QTest::qWaitFor([&] { return principal->size() == principal->screen()->size(); }, kPrazoTeste);
    // A framed prompt over the backup screen, answered as soon as the X server shows it.
    Tform_backup_restore::Pedir_Permissao = [](const QString &) {
        QDialog senha;
        senha.setWindowTitle(QStringLiteral("Senha"));
        senha.setStyleSheet(QStringLiteral("background: #3050c0;"));
        senha.resize(420, 320);
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &senha, [&] {
            if (senha.windowHandle() && senha.windowHandle()->isExposed()) senha.accept();
        });
        vigia.start(20);
        return senha.exec() == QDialog::Accepted;
    };
    QStringList vistos;
    naTelaDeBackup([&](Tform_backup_restore &t) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t, kPrazoTeste));
        bool olhar = false, olhando = false;
        // Below the header, which the progress line repaints on its own.
        const auto diferentes = [&] {
            const QImage tela = t.screen()->grabWindow(0, t.x(), t.y(), t.width(), t.height()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage propria = t.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (tela.size() != propria.size()) return -1;
            int n = 0;
            for (int y = 64; y < tela.height(); y += 4)
                for (int x = 0; x < tela.width(); x += 4)
                    if (tela.pixel(x, y) != propria.pixel(x, y)) ++n;
            return n;
        };
        Filtro_Eventos filtro(t.lb_encerramento, [&](QEvent *e) {
            if (e->type() != QEvent::Paint || !olhar || olhando || !t.lb_encerramento->text().startsWith(QStringLiteral("Progresso: ")))
                return;
            olhando = true;
            olhar = false;
            vistos << QStringLiteral("%1 amostras diferentes").arg(diferentes());
            olhando = false;
        });
        for (QPushButton *botao : {t.bt_backup, t.bt_restaurar}) {
            olhar = true;
            t.Encerrar_Programa = [] {};
            QTest::mouseClick(botao, Qt::LeftButton);
        }
        Fotografar(t, QStringLiteral("backup_restore_progresso.png"));
    });
    EXPECT_EQ(vistos, QStringList(2, QStringLiteral("0 amostras diferentes"))) << dialogosTeste().textos().join('\n').toStdString();
}

TEST(BackupNoProgramaComMoldura, ProgressoSemAMolduraDoPedidoDeSenha) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "já sob o gerenciador de janelas";
    TelaComMoldura tela;
    ASSERT_TRUE(tela.iniciar(1366, 768, kPrazoTeste)) << tela.erro().toStdString();
    QString saida;
    const int codigo = tela.executar(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--gtest_filter=BackupNoPrograma.ProgressoMostraATela*"), QStringLiteral("--gtest_color=no")},
                                     &saida, 3 * kPrazoTeste);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << saida.toStdString();
}

// After a restore the program ends at once: the restore has been confirmed, so the main window
// does not ask again whether to end (an answer "Não" there left the restored files waiting
// while the store went on selling on the database about to be replaced). The program's ending
// stops every event loop of the process, so the test runs in a process of its own.
TEST_F(BackupNoPrograma, RestauracaoEncerraOProgramaSemPerguntarDeNovo) {
    if (qEnvironmentVariable("VELKARO_TESTE_ENCERRAMENTO") != QLatin1String("1")) GTEST_SKIP() << "só no processo próprio";
    entrarComoDono();
    ASSERT_FALSE(HasFatalFailure());
    Variaveis().empresa.var_empresa_CNPJ = kCnpj;
    naTelaDeBackup([&](Tform_backup_restore &t) {
        t.bt_backup->click();
        ASSERT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito.")));
        t.bt_restaurar->click();  // the screen's own ending
        EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    });
    // A question would have been answered "Não" by the test's dialogs, and failed the test.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja finalizar o sistema?")));
    EXPECT_TRUE(QFile::exists(pasta.arquivo(QStringLiteral("start_restore.bin"))));
}

TEST(BackupNoProgramaEncerramento, EmProcessoProprio) {
    if (qEnvironmentVariable("VELKARO_TESTE_ENCERRAMENTO") == QLatin1String("1")) GTEST_SKIP() << "já no processo próprio";
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VELKARO_TESTE_ENCERRAMENTO"), QStringLiteral("1"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *v : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_FILTER"})
        ambiente.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=BackupNoPrograma.RestauracaoEncerra*"), QStringLiteral("--gtest_color=no")});
    ASSERT_TRUE(p.waitForFinished(3 * kPrazoTeste));
    const QString saida = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << saida.toStdString();
}

}  // namespace
