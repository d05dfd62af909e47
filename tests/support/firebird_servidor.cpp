/*
 * Runs a private Firebird server out of a temporary folder and, on top of it, a database ready for
 * a test. The folder is prepared first, with links, configuration and a security database made by
 * isql-fb; then the server process is started and polled until its own listener answers.
 * BancoServidorTeste creates and upgrades a database there and makes its container the shared DM2,
 * which is global state that its destructor has to hand back. Failures up to that point are kept
 * as text in erro() instead of thrown by the server class.
 */
#include "support/firebird_servidor.h"
#include "support/base/prazo_teste.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>


namespace {
const char *kPastaFirebird = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

QString programa(const QString &nome, const QStringList &lugares) {
    for (const QString &l : lugares)
        if (QFile::exists(l + '/' + nome)) return l + '/' + nome;
    return QStandardPaths::findExecutable(nome);
}

// Listening on port 0 lets the system pick a free port. The port is released again on return, so
// it is a candidate and not a reservation; 0 means that none was found.
int portaLivre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    const int p = s.serverPort();
    s.close();
    return p;
}

// Opening for writing empties the file, so a second call replaces the former port. Port 0 is
// refused before the file is touched.
bool escreverConfiguracao(const QString &raiz, int porta) {
    QFile conf(raiz + QStringLiteral("/firebird.conf"));
    if (porta == 0 || !conf.open(QIODevice::WriteOnly)) return false;
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2/security3.fdb\n"
                              "ServerMode = Super\nAuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\n")
                   .arg(porta)
                   .arg(raiz)
                   .toUtf8());
    return true;
}

// Who listens on TCP `porta` of 127.0.0.1: the process `pid`, another one, or nobody yet. The
// kernel's socket table gives the listening socket's inode, the process's descriptors its sockets.
enum class Escuta { Nenhum, Processo, Outro };
Escuta quemEscuta(qint64 pid, int porta) {
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return Escuta::Nenhum;
    f.readLine();  // the heading
    QByteArray inode;
    while (!f.atEnd() && inode.isEmpty()) {
        const QList<QByteArray> c = f.readLine().simplified().split(' ');
        bool ok = false;
        // The port is the hexadecimal part after the colon of the local address: 0100007F:0BEA
        // gives 0BEA, which is 3050. Field 3 must hold 0A, the listening state, or a mere
        // connection using the port would match. The size check comes first because the inode is
        // field 9.
        if (c.size() >= 10 && c.at(3) == "0A" && c.at(1).mid(c.at(1).lastIndexOf(':') + 1).toInt(&ok, 16) == porta && ok) inode = c.at(9);
    }
    if (inode.isEmpty()) return Escuta::Nenhum;
    const QString alvo = QStringLiteral("socket:[%1]").arg(QString::fromLatin1(inode));
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // QDir::System is needed: a descriptor's link to a socket names no existing file, and such
    // links are listed only with it.
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        // readlink() adds no terminator; the zeroed buffer and the byte held back supply it.
        char destino[64] = {};
        if (::readlink(QFile::encodeName(fds.filePath(fd)).constData(), destino, sizeof destino - 1) > 0 && alvo == QLatin1String(destino))
            return Escuta::Processo;
    }
    return Escuta::Outro;
}

// Used for both isql-fb and the server, so that they read the same configuration and lock folder.
// The ISC_ variables are removed because Firebird clients take them as the default login.
QProcessEnvironment ambiente(const QString &raiz) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), raiz);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), raiz + QStringLiteral("/tmp"));
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}
} // namespace

ServidorFirebird::ServidorFirebird() : raiz_(QDir::tempPath() + QStringLiteral("/velkaro-fbsrv-XXXXXX")) {
    // Letters and digits alone, so the password can stand inside the quoted SQL text given to
    // isql-fb.
    const QByteArray letras("abcdefghijkmnpqrstuvwxyz23456789");
    for (int i = 0; i < 16; ++i) senha_ += QLatin1Char(letras.at(QRandomGenerator::global()->bounded(letras.size())));
    if (!prepararConfiguracao()) return;
    // The port was free when it was chosen; another test's server or connection may take it
    // before this server binds it: the server then starts on another.
    for (int vez = 0; vez < 3 && !iniciar() && portaTomada_; ++vez)
        if (!escreverConfiguracao(raiz_.path(), porta_ = portaLivre())) break;
}

ServidorFirebird::~ServidorFirebird() { parar(); }


// Only builds the address; the file need not exist yet. The "dados" folder is made by
// prepararConfiguracao().
EnderecoBanco ServidorFirebird::endereco(const QString &arquivo) const {
    EnderecoBanco e;
    e.embutido = false;
    e.host = host();
    e.porta = porta_;
    e.caminho = raiz_.path() + QStringLiteral("/dados/") + arquivo;
    return e;
}

bool ServidorFirebird::prepararConfiguracao() {
    if (!raiz_.isValid()) {
        erro_ = QStringLiteral("pasta temporária");
        return false;
    }
    const QString r = raiz_.path();
    const QString isql = programa(QStringLiteral("isql-fb"), {QStringLiteral("/usr/bin")});
    if (isql.isEmpty() || !QFile::exists(programa(QStringLiteral("firebird"), {QStringLiteral("/usr/sbin")})) ||
        !QFile::exists(QString::fromLatin1(kPastaFirebird) + QStringLiteral("/plugins/libEngine12.so"))) {
        erro_ = QStringLiteral("Firebird server not installed (scripts/install-deps --tests installs firebird3.0-server)");
        return false;
    }
    for (const char *d : {"lock", "tmp", "dados"}) QDir(r).mkpath(QLatin1String(d));
    for (const char *f : {"plugins", "intl", "lib", "UDF", "firebird.msg", "plugins.conf"})
        QFile::link(QString::fromLatin1(kPastaFirebird) + '/' + QLatin1String(f), r + '/' + QLatin1String(f));
    {
        // The server reads its alias file again when its time changes, to the second: dated in
        // the past, a test's first write is seen even within the server's first second.
        QFile aliases(r + QStringLiteral("/databases.conf"));
        if (aliases.open(QIODevice::WriteOnly))
            aliases.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    // The configuration must be written before isql-fb runs, since its SecurityDatabase line names
    // the file that the script below creates.
    porta_ = portaLivre();
    if (!escreverConfiguracao(r, porta_)) {
        erro_ = QStringLiteral("no free port or config not writable");
        return false;
    }

    // The security database with the fixture's SYSDBA, made through the embedded engine.
    QProcess p;
    p.setProcessEnvironment(ambiente(r));
    p.setWorkingDirectory(r);
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!p.waitForStarted(10000)) {
        erro_ = QStringLiteral("isql-fb did not start");
        return false;
    }
    p.write(QStringLiteral("create database '%1/security3.fdb';\ncreate user SYSDBA password '%2';\ncommit;\nquit;\n")
                .arg(r, senha_)
                .toUtf8());
    // Closing the input lets isql-fb see the end of its script.
    p.closeWriteChannel();
    p.waitForFinished(kPrazoTeste);
    // Both conditions are needed: the file can exist although a later statement, such as the
    // creation of the user, failed.
    if (!QFile::exists(r + QStringLiteral("/security3.fdb")) || p.exitCode() != 0) {
        erro_ = QStringLiteral("security database: ") + QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        return false;
    }
    return true;
}

// A set processo_ means started and not yet stopped, so a second call does nothing. After parar()
// the same folder, password and port are used again.
bool ServidorFirebird::iniciar() {
    if (processo_) return true;
    if (porta_ == 0) return false;
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ambiente(raiz_.path()));
    p->setWorkingDirectory(raiz_.path());
    p->setStandardOutputFile(raiz_.path() + QStringLiteral("/servidor.log"), QIODevice::Append);
    p->setStandardErrorFile(raiz_.path() + QStringLiteral("/servidor.log"), QIODevice::Append);
    p->start(programa(QStringLiteral("firebird"), {QStringLiteral("/usr/sbin")}), {});
    if (!p->waitForStarted(10000)) {
        erro_ = QStringLiteral("firebird server did not start");
        return false;
    }
    // Stored before the polling, which needs its process id, and so that parar() can end it if the
    // wait fails.
    processo_ = std::move(p);
    QElapsedTimer t;
    t.start();
    portaTomada_ = false;
    while (t.elapsed() < kPrazoTeste && processo_->state() == QProcess::Running) {
        // Only this server's own listener counts: a port taken meanwhile answers too.
        const Escuta quem = quemEscuta(processo_->processId(), porta_);
        // Owning the listener is not enough: the server must also answer a probe before a test may
        // connect.
        if (quem == Escuta::Processo && Servidor_Firebird_Responde(host(), porta_, 200)) {
            erro_.clear();
            return true;
        }
        // The server may still be binding it; one that found its port taken gave up on its
        // listener (a connection's own end may hold the port too, listening nowhere).
        if ((quem == Escuta::Outro && t.elapsed() > 2000) || (quem == Escuta::Nenhum && t.elapsed() > 15000)) {
            portaTomada_ = true;
            break;
        }
        QThread::msleep(50);
    }
    erro_ = QStringLiteral("firebird server did not answer on port %1").arg(porta_);
    // parar() empties processo_, so ativo() is false after a failed start.
    parar();
    return false;
}

// Waits for the process to end so that its port is let go before a new start. Calling it with no
// server running does nothing.
void ServidorFirebird::parar() {
    if (!processo_) return;
    processo_->kill();
    processo_->waitForFinished(10000);
    processo_.reset();
}

// ---------------------------------------------------------------- BancoServidorTeste

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/esquema_upgrade.h"
#include "support/pasta_teste.h"

#include <gtest/gtest.h>

// dm_ is filled only at the very end, so pronto() means that the server runs, the database exists
// and the upgrade reported no fault.
BancoServidorTeste::BancoServidorTeste(const QString &arquivo, const QString &computador) {
    if (!servidor_.ativo()) return;
    pasta_ = std::make_unique<PastaTeste>();
    endereco_ = servidor_.endereco(arquivo);
    Criar_Banco_Completo(endereco_, servidor_.usuario(), servidor_.senha());
    auto dm = std::make_unique<TDM2>();
    dm->Conectar(endereco_, servidor_.usuario(), servidor_.senha());
    anterior_ = DM2;
    // Set before Criar_Campos_Novos(), which is handed no connection of its own.
    DM2 = dm.get();
    TContextoUpgrade c;
    c.Nome_Computador = computador;
    const QStringList falhas = Criar_Campos_Novos(c).falhas;
    if (!falhas.isEmpty()) {
        erroUpgrade_ = falhas.join(QLatin1Char('\n'));
        // The new container is local and dies on this return, so DM2 must not keep pointing at it.
        DM2 = anterior_;
        return;
    }
    dm_ = std::move(dm);
}

BancoServidorTeste::~BancoServidorTeste() {
    // The shared queries were bound to this container: they go with it.
    Liberar_Queries();
    // DM2 is restored only if it still points here; a container installed later by someone else is
    // left alone. The members then go in reverse order, so dm_ is destroyed before the server is
    // killed.
    if (dm_ && DM2 == dm_.get()) DM2 = anterior_;
}

// Needs pronto(), as dm_ is used unchecked. A database error marks the test failed but lets it go
// on.
void BancoServidorTeste::executar(const QString &sql) {
    auto q = dm_->Nova_Consulta();
    q->SetSQL(sql);
    try {
        q->ExecSQL();
    } catch (const ErroBanco &e) {
        ADD_FAILURE() << e.mensagem().toStdString();
    }
}

// An empty text comes back for a select without rows and also after an error; only the error fails
// the test.
QString BancoServidorTeste::valor(const QString &sql) {
    auto q = dm_->Nova_Consulta();
    q->SetSQL(sql);
    try {
        q->Open();
    } catch (const ErroBanco &e) {
        ADD_FAILURE() << e.mensagem().toStdString();
        return {};
    }
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

// With the server running, this is the list of upgrade faults, empty when there were none;
// otherwise it is the server's own reason.
QString BancoServidorTeste::erro() const { return servidor_.ativo() ? erroUpgrade_ : servidor_.erro(); }
