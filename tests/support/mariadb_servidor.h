#pragma once
// A private MariaDB server for the tests that need the cloud database. The first call of
// mariadbServidor() creates a data folder in a temporary folder, starts mariadbd on a free
// 127.0.0.1 port with its own socket, and creates a database and a user with a password; the
// server is stopped and its folder removed when the test process ends (also when it dies: the
// server is bound to the life of the process that started it). A server that cannot be started
// fails the test that asked for it.

#include <QSqlDatabase>
#include <QString>

class MariaDBServidor {
public:
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int porta() const { return porta_; }
    QString usuario() const { return QStringLiteral("velkaro"); }
    QString senha() const { return QStringLiteral("Teste#Senha'1\"x"); }
    QString banco() const { return QStringLiteral("velkaro_nuvem"); }
    QString socket() const { return socket_; }

    // An open QMYSQL connection to the test database as the test user, under the given
    // connection name (replaced when it exists).
    QSqlDatabase conexao(const QString &nome = QStringLiteral("mariadb_teste")) const;

    // Runs SQL as the server's administrator through the mariadb client; false on error.
    bool executarComoAdministrador(const QString &sql, QString *erro = nullptr) const;

    bool iniciado() const { return pid_ > 0; }

    // Stops the server and starts it again on the same port and data, as a cloud server that
    // goes away and comes back; connections open before desligar() are dead afterwards.
    bool desligar();
    bool religar();
    QString erro() const { return erro_; }

    ~MariaDBServidor() { parar(); }
    MariaDBServidor(const MariaDBServidor &) = delete;
    MariaDBServidor &operator=(const MariaDBServidor &) = delete;

private:
    friend MariaDBServidor &mariadbServidor();
    MariaDBServidor() = default;
    void iniciar();
    void parar();
    void lancar(const QString &usuarioSo, bool portaNova);

    QString pasta_;
    QString socket_;
    int porta_ = 0;
    long pid_ = 0;
    QString erro_;
};

// The server of this test process, started at the first call. Check iniciado() (and show
// erro()) with ASSERT in the test so that a server that could not start fails it.
MariaDBServidor &mariadbServidor();
