#pragma once
// A Firebird server of the test's own: a private configuration folder (its own firebird.conf,
// security database and lock folder, the packaged plugins linked in), listening only on a free
// 127.0.0.1 port, with a SYSDBA password chosen here. It does not touch the system's service.
// Starting it fails the test when the server package is missing.

#include "shell/banco/banco_criacao.h"

#include <QString>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

class ServidorFirebird {
public:
    ServidorFirebird();
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird &) = delete;
    ServidorFirebird &operator=(const ServidorFirebird &) = delete;

    bool ativo() const { return processo_ != nullptr; }
    // Why the server could not start (empty when it runs).
    const QString &erro() const { return erro_; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int porta() const { return porta_; }
    QString usuario() const { return QStringLiteral("SYSDBA"); }
    QString senha() const { return senha_; }
    // "127.0.0.1/port", as INI `ip_servidor` would hold it.
    QString ipServidor() const { return host() + QLatin1Char('/') + QString::number(porta_); }
    // Address of a database file kept in the server's data folder.
    EnderecoBanco endereco(const QString &arquivo) const;
    // The server's own databases.conf (empty at start), where a test publishes aliases; the
    // server reads it again when it changes.
    QString arquivoAlias() const { return raiz_.path() + QStringLiteral("/databases.conf"); }

    // Kills the server process, as a crash or a power cut would (connections die with it); iniciar
    // starts it again on the same port.
    void parar();
    bool iniciar();

private:
    bool prepararConfiguracao();

    QTemporaryDir raiz_;
    QString erro_;
    QString senha_;
    int porta_ = 0;
    bool portaTomada_ = false;  // another process listened on the port the server was given
    std::unique_ptr<QProcess> processo_;
};

class TDM2;

// A database of the program's current layout on a private Firebird server, connected as the run's
// data container (DM2) in a program folder of its own; the former container comes back at the end.
// Check pronto() (and erro()) with ASSERT, so that a server that cannot start fails the test.
class BancoServidorTeste {
public:
    explicit BancoServidorTeste(const QString &arquivo, const QString &computador = QStringLiteral("caixa1"));
    ~BancoServidorTeste();
    bool pronto() const { return dm_ != nullptr; }
    QString erro() const;
    ServidorFirebird &servidor() { return servidor_; }
    EnderecoBanco endereco() const { return endereco_; }
    TDM2 &dm() { return *dm_; }
    // Runs one statement on the database (fails the test on error).
    void executar(const QString &sql);
    // First column of the first row of a select, as text without padding.
    QString valor(const QString &sql);

private:
    ServidorFirebird servidor_;
    std::unique_ptr<class PastaTeste> pasta_;
    EnderecoBanco endereco_;
    std::unique_ptr<TDM2> dm_;
    TDM2 *anterior_ = nullptr;
    QString erroUpgrade_;
};
