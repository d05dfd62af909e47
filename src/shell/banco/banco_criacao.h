#pragma once
// Where the local database lives and how a new one is made. Firebird's embedded engine opens the
// file in-process when no database server is named (or a loopback name has no server answering);
// otherwise the connection goes through the Firebird server at `ip_servidor` ("host" or
// "host/port"). A new database file is created through the Firebird client API itself, so no
// statement text is built from the path.

#include <QString>

#include <optional>

struct EnderecoBanco {
    bool embutido = true;  // file opened in-process
    QString host;          // server connections only
    int porta = 3050;
    QString caminho;       // embedded: absolute path; server: the path as the server sees it

    // The name handed to the client library: "path", or "host/port:path".
    QString nomeConexao() const;
};

inline constexpr int kPortaFirebirdPadrao = 3050;

// Sets what the embedded engine needs before the client library is first used: a lock folder of
// this user's own (FIREBIRD_LOCK, unless the environment already names one). Idempotent.
void Preparar_Ambiente_Firebird();

// To be called right before every attach to or detach from a database. Firebird 3's engine,
// opening its shared files (the monitoring area among them, at attach and at the last detach),
// retries a file call for as long as errno reads EINTR, without clearing it first: a value left
// by any call that a signal interrupted earlier on the thread (the message loop's poll, when
// SIGTERM arrives) makes it spin for ever.
void Preparar_Chamada_Firebird();

// True when something accepts a TCP connection at host:porta within the time given.
bool Servidor_Firebird_Responde(const QString &host, int porta, int milissegundos = 300);

// The account of the program listening on TCP port `porta` of this computer (the Firebird
// server's), from the kernel's socket tables; nothing when none listens there.
std::optional<uint> Conta_Servidor_Local(int porta);

// The address of the local database from the settings: `ip_servidor` (empty, a loopback name, a
// host or "host/port") and `caminho_banco`. For a file on this computer (embedded, or a server at a
// loopback name) a relative path, or a Windows path with its drive letter, is taken under the
// program folder; for another host the path is the server's own. A loopback name goes through the
// server answering there, except for an existing file owned by another account than the server's:
// a database made in-process before the server came, opened in-process until it is given to the
// server's account.
EnderecoBanco Resolver_Endereco_Banco(const QString &ipServidor, const QString &caminhoBanco);

// The database that the Firebird server at `ipServidor` ("host" or "host/port") publishes under
// `nome` (an alias of the server's databases.conf): always a server connection, whatever the host.
EnderecoBanco Endereco_Servidor(const QString &ipServidor, const QString &nome);

// Creates an empty database (page size 8192, SQL dialect 3, default character set UTF8). Throws
// ErroBanco when the file exists or cannot be made.
void Criar_Arquivo_Banco(const EnderecoBanco &endereco, const QString &usuario, const QString &senha);

// Login of the local database: INI `usuario_banco` and `senha_banco` of the program's settings
// file, "SYSDBA" and "masterkey" when absent (the engine's usual pair). The embedded engine
// checks no password.
QString Usuario_Banco();
QString Senha_Banco();
// The password the settings file holds, empty when it holds none: what the network set-up screen
// shows, so that its hidden box never holds a value the operator did not type.
QString Senha_Banco_Gravada();
// Writes the login typed on the network set-up screen; the settings file is left untouched when
// it already gives that pair.
void Gravar_Login_Banco(const QString &usuario, const QString &senha);
