// The program itself as a new user starts it: one copy per folder, a folder it cannot use told
// and ended with a failure status (SIGTERM ending the wait for OK), SIGTERM and SIGINT ending a
// run with its database open, the notice while a new database is made, Qt's own texts in
// Portuguese.

#include "base/currency.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/inicio/instancia_unica.h"
#include "shell/inicio/traducoes.h"
#include "shell/inicio/unit_criando_banco.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "shell/apoio/login_apoio.h"
#include "support/base/prazo_teste.h"
#include "support/banco_teste.h"
#include "support/mariadb_servidor.h"
#include "support/servidor_tcp_teste.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/sql_pendente.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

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

// Waits for a file of the program folder to appear.
bool aguardarArquivo(Programa &prog, const QString &arquivo, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QFile::exists(arquivo)) return true;
        if (prog.p.state() == QProcess::NotRunning) return false;
        QThread::msleep(100);
    }
    return false;
}

// Stays up for the time given (a second copy, or a start that failed, would have ended).
bool segueRodando(Programa &prog, int ms) { return !prog.p.waitForFinished(ms) && prog.p.state() == QProcess::Running; }

// A new installation (the role already chosen: the network screen cannot be answered here) made
// its database and waits at the login over the main window: SIGTERM ends it at once with status 0,
// the lock released and the database whole; a new start on the folder runs, and SIGINT ends it
// the same way.
TEST(Programa, SinalComOBancoAbertoEncerraComoEncerrar) {
    QTemporaryDir pasta;
    const QString dir = pasta.path();
    {
        QFile marcador(dir + QStringLiteral("/config_srv.bin"));
        ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
    }
    const QString trava = dir + QStringLiteral("/velkarofood.lock");
    // The last file the start-up writes before the main window shows; each start writes it anew.
    const QString ultimo = dir + QStringLiteral("/ativar_img115.dll");
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal == SIGTERM ? "SIGTERM" : "SIGINT");
        QFile::remove(ultimo);
        Programa prog(dir);
        ASSERT_TRUE(prog.p.waitForStarted(10000));
        ASSERT_TRUE(aguardarArquivo(prog, ultimo, 60000)) << prog.saida.toStdString();
        ASSERT_TRUE(segueRodando(prog, 3000)) << prog.saida.toStdString();
        EXPECT_TRUE(QFile::exists(trava));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(prog.terminar(sinal, 30000)) << "did not end: " << prog.saida.toStdString();
        EXPECT_LT(t.elapsed(), 30000);
        EXPECT_EQ(prog.p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(prog.p.exitCode(), 0) << prog.saida.toStdString();
        EXPECT_FALSE(QFile::exists(trava));
    }
    // A signal in the middle of the start-up, once the database engine has the file open (and
    // has put its own signal handlers in place), ends the run the same way: the engine is not
    // shut down under the closing program.
    {
        SCOPED_TRACE("SIGINT na abertura");
        Programa prog(dir);
        ASSERT_TRUE(prog.p.waitForStarted(10000));
        const QString banco = QFileInfo(dir + QStringLiteral("/banco.fdb")).canonicalFilePath();
        const QString fds = QStringLiteral("/proc/%1/fd").arg(prog.p.processId());
        bool aberto = false;
        QElapsedTimer t;
        t.start();
        while (!aberto && t.elapsed() < kPrazoTeste && prog.p.state() == QProcess::Running) {
            for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                aberto = aberto || fd.symLinkTarget() == banco;
            if (!aberto) QThread::msleep(2);
        }
        ASSERT_TRUE(aberto) << prog.saida.toStdString();
        ASSERT_TRUE(prog.terminar(SIGINT, 30000)) << "did not end: " << prog.saida.toStdString();
        EXPECT_EQ(prog.p.exitStatus(), QProcess::NormalExit) << prog.saida.toStdString();
        EXPECT_EQ(prog.p.exitCode(), 0) << prog.saida.toStdString();
        EXPECT_FALSE(QFile::exists(trava));
    }
    // The database validates clean, and opens.
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-n"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                         dir + QStringLiteral("/banco.fdb")});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    const QString relato = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    EXPECT_EQ(gfix.exitCode(), 0) << relato.toStdString();
    EXPECT_TRUE(relato.isEmpty()) << relato.toStdString();
    // It opens, with the tables of a made database.
    {
        TBancoLocal banco;
        banco.SetDatabaseName(dir + QStringLiteral("/banco.fdb"));
        banco.SetLogin(QStringLiteral("SYSDBA"), QString());
        ASSERT_NO_THROW(banco.Open());
        QSqlQuery q(banco.conexao());
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'ESTADO_MOVIMENTO'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        q.finish();
        banco.Close();
    }
}

// The engine, closing the last connection of a file, retries a file call while errno reads EINTR:
// a value left by an interrupted call (the message loop's poll, when a signal came) must not
// reach it. A watchdog ends the test run if the close never returns.
TEST(Programa, FecharBancoDepoisDeChamadaInterrompidaNaoTrava) {
    std::mutex m;
    std::condition_variable cv;
    bool fechado = false;
    std::thread vigia([&] {
        std::unique_lock<std::mutex> l(m);
        if (!cv.wait_for(l, std::chrono::seconds(30), [&] { return fechado; })) {
            std::fprintf(stderr, "closing the database did not return\n");
            std::_Exit(1);
        }
    });
    {
        BancoTeste banco;
        ASSERT_TRUE(banco.dm().banco.Connected());
        errno = EINTR;
        banco.dm().banco.Close();
        EXPECT_FALSE(banco.dm().banco.Connected());
    }
    {
        std::lock_guard<std::mutex> l(m);
        fechado = true;
    }
    cv.notify_one();
    vigia.join();
}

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

// The notice keeps above every window, so a question asked while the database is being made (the
// published name's) would open under it: it steps aside while a message box is up, and comes back
// for the rest of the work. A dialog already up when the work began stays under it.
TEST(AvisoCriandoBanco, SaiDaFrenteDeUmaPergunta) {
    QDialog rede;
    rede.show();
    Tform_criando_banco aviso;
    aviso.Mostrar();
    ASSERT_TRUE(aviso.isVisible());
    {
        QMessageBox pergunta(QMessageBox::Question, QStringLiteral("ATENÇÃO"), QStringLiteral("Publicar?"),
                             QMessageBox::Yes | QMessageBox::No);
        pergunta.show();
        EXPECT_FALSE(aviso.isVisible());
        QMessageBox outra(QMessageBox::Warning, QStringLiteral("ATENÇÃO"), QStringLiteral("Recusado."));
        outra.show();
        outra.hide();
        EXPECT_FALSE(aviso.isVisible());
        pergunta.hide();
        EXPECT_TRUE(aviso.isVisible());
    }
    rede.hide();
    EXPECT_TRUE(aviso.isVisible());
}

namespace {
// Watches, as the events are delivered, when the notice shows and is drawn and when the login
// shows.
class VigiaInicio : public QObject {
public:
    explicit VigiaInicio(QString banco) : banco_(std::move(banco)) { qApp->installEventFilter(this); }
    ~VigiaInicio() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && qobject_cast<Tform_criando_banco *>(w->window())) {
            if (e->type() == QEvent::Show && w->isWindow() && avisoVisto.isEmpty()) {
                avisoVisto = QFile::exists(banco_) ? QStringLiteral("banco já existe") : QStringLiteral("banco ainda não existe");
                // Over a main window already on the screen, the notice is its transient: a
                // full-screen window keeps above any other.
                // (the window system reads that of a dialog or tool window only).
                const bool transitoria = w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool;
                const QWindow *dono = w->windowHandle() && transitoria ? w->windowHandle()->transientParent() : nullptr;
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible() && t->inherits("Tform_principal"))
                        avisoSobre = dono && dono == t->windowHandle() ? QStringLiteral("sobre a janela principal")
                                                                       : QStringLiteral("solto da janela principal");
            }
            if (e->type() == QEvent::Paint) {
                ++pinturas;
                // Each new text the notice is drawn with, and what the work had done by then.
                const QString texto = qobject_cast<Tform_criando_banco *>(w->window())->lb_mensagem->text();
                if (textos.isEmpty() || !textos.last().startsWith(texto + QLatin1Char('|')))
                    textos << texto + QLatin1Char('|') + (estadoDaObra ? estadoDaObra() : QString());
            }
        } else if (e->type() == QEvent::Show && qobject_cast<Tform_login *>(o) && loginVisto.isEmpty()) {
            bool avisoNaTela = false;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<Tform_criando_banco *>(w) && w->isVisible()) avisoNaTela = true;
            loginVisto = avisoNaTela ? QStringLiteral("aviso ainda na tela") : QStringLiteral("aviso fechado");
        }
        return false;
    }
    QString avisoVisto, loginVisto, avisoSobre;
    int pinturas = 0;
    QStringList textos;
    std::function<QString()> estadoDaObra;

private:
    QString banco_;
};
} // namespace

// A new store's first start from an empty folder: the network set-up confirmed as the store's
// server, the notice is up before the database file exists and drawn while the database is
// built, and gone when the login (which registers the first operator) opens.
TEST_F(InicioTeste, PrimeiroInicioDaPastaVaziaMostraOAvisoAteOLogin) {
    // The folder holds only the test's settings file (no database, no network role).
    ASSERT_FALSE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    ASSERT_FALSE(QFile::exists(pasta.arquivo(QStringLiteral("config_srv.bin"))));
    Variaveis().inicio.Instalacao_Nova = true;
    Instalar_Aviso_Criando_Banco();
    struct Remover {
        ~Remover() { Remover_Aviso_Criando_Banco(); }
    } remover;
    VigiaInicio vigia(pasta.arquivo(QStringLiteral("banco.fdb")));
    TServicosInicio s;
    s.Configurar_Rede = [this] {
        Tform_tela_servidor tela(principal->inicializacao().armazem());
        return tela.exec() == QDialog::Accepted;
    };
    Quando_Abrir<Tform_tela_servidor>([](Tform_tela_servidor &t) {
        t.op_servidor->setChecked(true);
        t.bt_confirmar->click();
    });
    const bool criado = criar(s);
    ASSERT_TRUE(criado) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
    principal->show();
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    ASSERT_TRUE(pronto.wait(kPrazoTeste));
    EXPECT_EQ(vigia.avisoVisto, QStringLiteral("banco ainda não existe"));
    // Drawn when shown and again and again while the work went on (its bar moves).
    EXPECT_GE(vigia.pinturas, 4);
    EXPECT_EQ(vigia.loginVisto, QStringLiteral("aviso fechado"));
    // Built without forced writes for speed, the database runs with them once the start is done.
    {
        QSqlDatabase c = dm->banco.Nova_Conexao(QStringLiteral("gravacao_forcada"));
        {
            QSqlQuery q(c);
            ASSERT_TRUE(q.exec(QStringLiteral("select mon$forced_writes from mon$database")) && q.next());
            EXPECT_EQ(q.value(0).toInt(), 1);
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gravacao_forcada"));
    EXPECT_TRUE(dialogosTeste().textos().filter(QStringLiteral("Não foi possível")).isEmpty())
        << dialogosTeste().textos().join('\n').toStdString();
}

// Tests that end the program and start it again on the same database, reading it in between.
class InicioDeNovo : public InicioTeste {
protected:
    void iniciar() {
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        Responder_Login_Quando_Abrir();
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
    }
    void encerrar() {
        principal.reset();
        Liberar_Queries();
        DM2 = nullptr;
        dm.reset();
    }
    // The statements in turn on a connection of their own to the folder's database (the program
    // ended, or reading beside it); the first value of the last one's first row.
    QString consultar(const QStringList &sqls) {
        TBancoLocal banco;
        banco.SetDatabaseName(pasta.arquivo(QStringLiteral("banco.fdb")));
        banco.SetLogin(QStringLiteral("SYSDBA"), QString());
        banco.Open();
        QString ultimo;
        {
            QSqlQuery q(banco.conexao());
            for (const QString &sql : sqls) {
                EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
                ultimo = q.next() ? q.value(0).toString() : QString();
            }
        }
        banco.Close();
        return ultimo;
    }
    QString consultar(const QString &sql) { return consultar(QStringList{sql}); }
};

// The first start after the upgrade that sums the sold items' history (minutes for a year of it):
// the start-up's notice is up, saying what is being done, and drawn before the summing is done, not
// a black screen; it is gone when the login opens, and the sums are there.
TEST_F(InicioDeNovo, UpgradeQueSomaOHistoricoMostraOAvisoAteOLogin) {
    prepararInstalacao();
    const QString arquivo = pasta.arquivo(QStringLiteral("banco.fdb"));
    // A store of the version before the sums, with sold items in its history.
    iniciar();
    encerrar();
    consultar({QStringLiteral("drop trigger PRODUTOS_VENDIDOS_RESUMO_AIUD"), QStringLiteral("drop table PRODUTOS_VENDIDOS_RESUMO"),
               QStringLiteral("drop table PRODUTOS_VENDIDOS_CHAVES"), QStringLiteral("delete from VERSAO_ESQUEMA"),
               QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (41)"),
               QStringLiteral("insert into produtos_vendidos_mov (codigo, nome, quantidade, total, data) "
                              "values ('7', 'PIZZA CALABRESA', 2, 90, '2026-03-10')")});
    Instalar_Aviso_Criando_Banco();
    struct Remover {
        ~Remover() { Remover_Aviso_Criando_Banco(); }
    } remover;
    VigiaInicio vigia(arquivo);
    // Read on a connection of its own: the sums the upgrade had committed when the notice was drawn.
    vigia.estadoDaObra = [this] {
        const QString n = consultar({QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'PRODUTOS_VENDIDOS_RESUMO'")});
        if (n.toInt() == 0) return QStringLiteral("sem tabela de somas");
        return QStringLiteral("%1 somas").arg(consultar({QStringLiteral("select count(*) from PRODUTOS_VENDIDOS_RESUMO")}));
    };
    iniciar();
    vigia.estadoDaObra = {};
    EXPECT_EQ(vigia.avisoVisto, QStringLiteral("banco já existe"));
    EXPECT_EQ(vigia.avisoSobre, QStringLiteral("sobre a janela principal"));
    EXPECT_TRUE(vigia.textos.contains(QStringLiteral("Atualizando o banco de dados…\nSomando o histórico de produtos vendidos|0 somas")))
        << vigia.textos.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(vigia.loginVisto, QStringLiteral("aviso fechado"));
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select sum(linhas), sum(total) from PRODUTOS_VENDIDOS_RESUMO where nivel = 'D'"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(Currency::parseSql(q->Fields(1).AsString().trimmed().toStdString()), Currency::parseSql("90"));
}

// Customers saved without a trade name (an import): the start that gives them their names as it
// shows the start-up's notice, saying so, drawn before the fill is done, and gone at the login;
// the next start has nothing to fill and shows none.
TEST_F(InicioDeNovo, InicioQuePreencheAsFantasiasMostraOAvisoAteOLogin) {
    prepararInstalacao();
    const QString arquivo = pasta.arquivo(QStringLiteral("banco.fdb"));
    iniciar();
    encerrar();
    consultar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, telefone) with recursive a as (select 1 as n from "
                             "rdb$database union all select n + 1 from a where n < 200) select n, lpad(cast(n as varchar(6)), 6, '0'), "
                             "'CLIENTE ' || n, '1930' || lpad(cast(n as varchar(4)), 4, '0') from a"));
    Instalar_Aviso_Criando_Banco();
    struct Remover {
        ~Remover() { Remover_Aviso_Criando_Banco(); }
    } remover;
    {
        VigiaInicio vigia(arquivo);
        // Read on a connection of its own: the customers still without one when the notice was drawn.
        vigia.estadoDaObra = [this] {
            return consultar(QStringLiteral("select count(*) from clientes where fantasia is null")) + QStringLiteral(" sem fantasia");
        };
        iniciar();
        vigia.estadoDaObra = {};
        EXPECT_EQ(vigia.avisoVisto, QStringLiteral("banco já existe"));
        EXPECT_EQ(vigia.avisoSobre, QStringLiteral("sobre a janela principal"));
        EXPECT_TRUE(vigia.textos.contains(QStringLiteral("Atualizando o banco de dados…\nCompletando o nome fantasia dos clientes|200 sem fantasia")))
            << vigia.textos.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(vigia.loginVisto, QStringLiteral("aviso fechado"));
    }
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select (select count(*) from clientes where fantasia is distinct from nome) || '|' || "
                             "(select count(*) from clientes_nomes where fantasia is distinct from nome) from rdb$database"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString().trimmed(), QStringLiteral("0|0"));
    encerrar();
    VigiaInicio vigia(arquivo);
    iniciar();
    EXPECT_EQ(vigia.avisoVisto, QString()) << vigia.textos.join(QStringLiteral(" / ")).toStdString();
}

// The same fill with the store's cloud away at that start: the cloud's customers get their trade
// names too once it answers, as every change of mirrored rows reaches it.
TEST_F(InicioDeNovo, PreenchimentoDasFantasiasChegaANuvem) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    const QString conexao = QStringLiteral("fantasias_nuvem");
    QSqlDatabase nuvem = s.conexao(conexao);
    const auto naNuvem = [&](const QString &sql) {
        QSqlQuery q(nuvem);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    };
    naNuvem(QStringLiteral("DROP TABLE IF EXISTS clientes"));
    naNuvem(QStringLiteral("CREATE TABLE clientes (Id int(11) NOT NULL AUTO_INCREMENT, CD_CLIENTE int(11), NOME varchar(250), "
                           "FANTASIA varchar(250), PRIMARY KEY (Id))"));
    naNuvem(QStringLiteral("INSERT INTO clientes (CD_CLIENTE, NOME, FANTASIA) VALUES (1, 'ANA', NULL), (2, 'BRUNO', NULL), "
                           "(3, 'CARLA', 'DOCES DA CARLA')"));
    prepararInstalacao();
    iniciar();
    encerrar();
    consultar({QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (1, '000001', 'ANA')"),
               QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (2, '000002', 'BRUNO')"),
               QStringLiteral("insert into clientes (cd_cliente, codigo, nome, fantasia) values (3, '000003', 'CARLA', 'DOCES DA CARLA')"),
               QStringLiteral("delete from sql_pendente")});
    // endereco.ini names the cloud; the internet test fails at once, so it is not tried.
    auto &e = pasta.endereco();
    e.WriteString(kSecaoIni, QStringLiteral("servidor_host"), s.host());
    e.WriteString(kSecaoIni, QStringLiteral("servidor_host_porta"), QString::number(s.porta()));
    e.WriteString(kSecaoIni, QStringLiteral("servidor_usuario"), s.usuario());
    e.WriteString(kSecaoIni, QStringLiteral("servidor_senha"), s.senha());
    e.WriteString(kSecaoIni, QStringLiteral("servidor_banco"), s.banco());
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(ServidorTcpTeste::portaFechada()));
    iniciar();
    EXPECT_EQ(consultar(QStringLiteral("select list(cd_cliente || ':' || trim(fantasia), ',') from (select cd_cliente, fantasia from clientes "
                                       "order by cd_cliente)")),
              QStringLiteral("1:ANA,2:BRUNO,3:DOCES DA CARLA"));
    EXPECT_GT(Contar_SQL_Pendente(), 0);

    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = conexao;
    m.Conectado_Nuvem = true;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(naNuvem(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(CD_CLIENTE, ':', FANTASIA) ORDER BY CD_CLIENTE) FROM clientes")),
              QStringLiteral("1:ANA,2:BRUNO,3:DOCES DA CARLA"));
    m = TModoNuvem{};
    nuvem.close();
    nuvem = QSqlDatabase();
    QSqlDatabase::removeDatabase(conexao);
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

// The file pickers (the SAT library's, the certificate's, a picture's) are Qt's own dialog: after
// the start-up's set-up its folders, kinds of file, sizes and dates read in Portuguese as in
// Brazil, whatever language the computer is set to (a store's computer set up in English, or with
// none, showed "Folder" and "16 Dec 2026").
TEST(Programa, SeletorDeArquivosEmPortugues) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("SAT")));
    QFile biblioteca(pasta.filePath(QStringLiteral("libsat.so")));
    ASSERT_TRUE(biblioteca.open(QIODevice::WriteOnly));
    biblioteca.write(QByteArray(1536, '\x7f'));
    ASSERT_TRUE(biblioteca.flush());
    const QDateTime quando(QDate(2026, 12, 16), QTime(13, 25));
    ASSERT_TRUE(biblioteca.setFileTime(quando, QFileDevice::FileModificationTime));
    biblioteca.close();

    ASSERT_TRUE(Carregar_Traducoes_Qt());
    struct Linha {
        QString tamanho, tipo, data;
    };
    std::map<QString, Linha> linhas;
    QString rotuloNome;
    {
        QFileDialog d(nullptr, QStringLiteral("Biblioteca do S@T"), pasta.path(), QStringLiteral("Todos (*)"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setViewMode(QFileDialog::Detail);
        d.show();
        auto *vista = d.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(vista, nullptr);
        const auto ler = [&] {
            linhas.clear();
            const QAbstractItemModel *m = vista->model();
            const QModelIndex raiz = vista->rootIndex();
            for (int i = 0; i < m->rowCount(raiz); ++i)
                linhas[m->index(i, 0, raiz).data().toString()] = {m->index(i, 1, raiz).data().toString(), m->index(i, 2, raiz).data().toString(),
                                                                  m->index(i, 3, raiz).data().toString()};
            // The kind of a file comes a moment after its name.
            return linhas.size() == 2 && !linhas[QStringLiteral("libsat.so")].tipo.isEmpty();
        };
        EXPECT_TRUE(QTest::qWaitFor(ler, kPrazoTeste));
        if (auto *l = d.findChild<QLabel *>(QStringLiteral("fileNameLabel"))) rotuloNome = l->text();
        d.reject();
    }
    Remover_Traducoes_Qt();
    EXPECT_EQ(rotuloNome.remove(QLatin1Char('&')).toStdString(), "Nome do arquivo:");
    const Linha sat = linhas[QStringLiteral("SAT")];
    EXPECT_EQ(sat.tipo.toStdString(), "Pasta");
    EXPECT_EQ(sat.tamanho.toStdString(), "");
    const Linha so = linhas[QStringLiteral("libsat.so")];
    EXPECT_EQ(so.data.toStdString(), "16/12/2026 13:25");
    EXPECT_EQ(so.tamanho.toStdString(), "1,50 KiB");
    EXPECT_EQ(so.tipo.toStdString(), "Biblioteca compartilhada");
    // Taken out, the program's set-up leaves Qt's own texts as they were.
    EXPECT_EQ(QLocale().name(), QLocale::system().name());
}

}  // namespace
