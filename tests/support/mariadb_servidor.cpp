#include "support/mariadb_servidor.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

QString programa(const QString &nome) {
    // The server lives in sbin, which an ordinary user's PATH often lacks.
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty()) p = QStandardPaths::findExecutable(nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                                                               QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
    return p;
}

// A port the kernel hands out as free now; the server binds it a moment later (a start that
// loses the race is retried with another port).
int portaLivre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int porta = 0;
    socklen_t n = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

bool socketResponde(const QString &caminho) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray c = QFile::encodeName(caminho);
    std::strncpy(a.sun_path, c.constData(), sizeof a.sun_path - 1);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

QString nomeUsuarioAtual() {
    if (const passwd *pw = ::getpwuid(::geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

QString sqlTexto(QString v) {
    v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    v.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

MariaDBServidor &mariadbServidor() {
    static MariaDBServidor servidor;
    static bool tentou = false;
    if (!tentou) {
        tentou = true;
        servidor.iniciar();
    }
    return servidor;
}

void MariaDBServidor::iniciar() {
    const QString mariadbd = programa(QStringLiteral("mariadbd"));
    const QString instalar = programa(QStringLiteral("mariadb-install-db"));
    if (mariadbd.isEmpty() || instalar.isEmpty() || programa(QStringLiteral("mariadb")).isEmpty()) {
        erro_ = QStringLiteral("mariadbd, mariadb-install-db ou mariadb não encontrados (pacotes mariadb-server e mariadb-client)");
        return;
    }

    QByteArray modelo = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velkaro-mariadb-XXXXXX"));
    if (!::mkdtemp(modelo.data())) {
        erro_ = QStringLiteral("não foi possível criar a pasta temporária do MariaDB");
        return;
    }
    pasta_ = QFile::decodeName(modelo);
    const QString dados = pasta_ + QStringLiteral("/dados");
    socket_ = pasta_ + QStringLiteral("/mariadb.sock");
    const QString usuarioSo = nomeUsuarioAtual();

    // The server refuses to run as root unless told to; as anyone else it runs as that user.
    QStringList instalacao{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                           QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                           QStringLiteral("--skip-name-resolve"),
                           // Its own temporary folder: a server starting meanwhile clears the
                           // temporary tables it finds in the shared one, failing this bootstrap.
                           QStringLiteral("--tmpdir=") + pasta_};
    if (!usuarioSo.isEmpty()) instalacao << QStringLiteral("--user=") + usuarioSo;
    QProcess inst;
    inst.setProcessChannelMode(QProcess::MergedChannels);
    inst.start(instalar, instalacao);
    if (!inst.waitForFinished(120000) || inst.exitStatus() != QProcess::NormalExit || inst.exitCode() != 0) {
        erro_ = QStringLiteral("mariadb-install-db falhou: ") + QString::fromLocal8Bit(inst.readAll()).right(2000);
        return;
    }

    lancar(usuarioSo, true);
    if (pid_ <= 0) return;

    const QString sql =
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;"
                       "CREATE USER '%2'@'%' IDENTIFIED BY %3;"
                       "CREATE USER '%2'@'localhost' IDENTIFIED BY %3;"
                       "GRANT ALL PRIVILEGES ON %1.* TO '%2'@'%';"
                       "GRANT ALL PRIVILEGES ON %1.* TO '%2'@'localhost';"
                       "FLUSH PRIVILEGES;")
            .arg(banco(), usuario(), sqlTexto(senha()));
    QString e;
    if (!executarComoAdministrador(sql, &e)) {
        erro_ = QStringLiteral("não foi possível criar o banco e o usuário de teste: ") + e;
        parar();
    } else {
        erro_.clear();
    }
}

bool MariaDBServidor::executarComoAdministrador(const QString &sql, QString *erro) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa(QStringLiteral("mariadb")),
            {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket_, QStringLiteral("--user=root"),
             QStringLiteral("--batch")});
    if (!p.waitForStarted(10000)) {
        if (erro) *erro = p.errorString();
        return false;
    }
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && erro) *erro = QString::fromLocal8Bit(p.readAll());
    return ok;
}

QSqlDatabase MariaDBServidor::conexao(const QString &nome) const {
    if (QSqlDatabase::contains(nome)) QSqlDatabase::removeDatabase(nome);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    db.setHostName(host());
    db.setPort(porta_);
    db.setUserName(usuario());
    db.setPassword(senha());
    db.setDatabaseName(banco());
    db.open();
    return db;
}

// Starts mariadbd on the data folder made by iniciar(): on a new free port, or on the same one
// again after desligar().
void MariaDBServidor::lancar(const QString &usuarioSo, bool portaNova) {
    for (int tentativa = 0; tentativa < 3 && pid_ <= 0; ++tentativa) {
        if (portaNova) porta_ = portaLivre();
        const QString log = pasta_ + QStringLiteral("/erro.log");
        QStringList args{QStringLiteral("--no-defaults"),
                         QStringLiteral("--datadir=") + pasta_ + QStringLiteral("/dados"),
                         QStringLiteral("--socket=") + socket_,
                         QStringLiteral("--port=%1").arg(porta_),
                         QStringLiteral("--bind-address=127.0.0.1"),
                         QStringLiteral("--pid-file=") + pasta_ + QStringLiteral("/mariadb.pid"),
                         QStringLiteral("--log-error=") + log,
                         QStringLiteral("--tmpdir=") + pasta_,
                         QStringLiteral("--skip-name-resolve"),
                         QStringLiteral("--character-set-server=utf8mb4"),
                         QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                         QStringLiteral("--innodb-buffer-pool-size=32M"),
                         QStringLiteral("--innodb-flush-log-at-trx-commit=2")};
        if (!usuarioSo.isEmpty()) args << QStringLiteral("--user=") + usuarioSo;

        std::vector<std::string> textos{QFile::encodeName(programa(QStringLiteral("mariadbd"))).toStdString()};
        for (const QString &a : args) textos.push_back(a.toStdString());
        std::vector<char *> argv;
        for (auto &t : textos) argv.push_back(t.data());
        argv.push_back(nullptr);
        const std::string saida = QFile::encodeName(pasta_ + QStringLiteral("/saida.log")).toStdString();

        const pid_t pai = ::getpid();
        const pid_t filho = ::fork();
        if (filho < 0) {
            erro_ = QStringLiteral("fork falhou");
            return;
        }
        if (filho == 0) {
            // Only async-signal-safe calls here. The server dies with the test process, even
            // when that one is killed.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != pai) ::_exit(127);
            const int fd = ::open(saida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }

        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool pronto = false;
        bool morreu = false;
        while (std::chrono::steady_clock::now() < limite) {
            int estado = 0;
            if (::waitpid(filho, &estado, WNOHANG) == filho) {
                morreu = true;
                break;
            }
            if (socketResponde(socket_)) {
                pronto = true;
                break;
            }
            QThread::msleep(50);
        }
        if (pronto) {
            pid_ = filho;
            break;
        }
        if (!morreu) {
            ::kill(filho, SIGKILL);
            ::waitpid(filho, nullptr, 0);
        }
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        erro_ = QStringLiteral("mariadbd não respondeu: ") + QString::fromLocal8Bit(f.readAll()).right(2000);
    }
}

bool MariaDBServidor::desligar() {
    if (pid_ <= 0) return false;
    ::kill(pid_t(pid_), SIGTERM);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limite) {
        if (::waitpid(pid_t(pid_), nullptr, WNOHANG) == pid_t(pid_)) {
            pid_ = 0;
            return true;
        }
        ::usleep(20000);
    }
    ::kill(pid_t(pid_), SIGKILL);
    ::waitpid(pid_t(pid_), nullptr, 0);
    pid_ = 0;
    return true;
}

bool MariaDBServidor::religar() {
    if (pid_ > 0 || pasta_.isEmpty()) return pid_ > 0;
    lancar(nomeUsuarioAtual(), false);
    return pid_ > 0;
}

void MariaDBServidor::parar() {
    if (pid_ > 0) {
        ::kill(pid_t(pid_), SIGTERM);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool terminou = false;
        while (std::chrono::steady_clock::now() < limite) {
            if (::waitpid(pid_t(pid_), nullptr, WNOHANG) == pid_t(pid_)) {
                terminou = true;
                break;
            }
            ::usleep(20000);
        }
        if (!terminou) {
            ::kill(pid_t(pid_), SIGKILL);
            ::waitpid(pid_t(pid_), nullptr, 0);
        }
        pid_ = 0;
    }
    if (!pasta_.isEmpty()) {
        std::error_code ec;
        std::filesystem::remove_all(QFile::encodeName(pasta_).toStdString(), ec);
        pasta_.clear();
    }
}
