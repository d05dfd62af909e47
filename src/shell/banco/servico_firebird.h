#pragma once
// Backup and restore of a local database through the services manager of the Firebird engine that
// holds it. A file opened in-process is backed up by the program's own engine, which shares the
// file's lock with every attachment the running program keeps (another process's engine would be
// refused while one is open); a database reached through a server is backed up by the server, its
// backup streamed to this computer. No program is started and no password goes on a command line.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Why an engine call failed, for the operator's message; `texto` holds the engine's own words.
struct FalhaServicoFirebird {
    enum Tipo {
        Nenhuma,
        Login,      // the server refused the account or its password
        Rede,       // the server could not be reached or the connection dropped
        Gravacao,   // a file of this computer could not be written (disk full, rights)
        EmUso,      // other attachments hold the database (it cannot be closed for the restore)
        Outra
    } tipo = Nenhuma;
    QString texto;
};

// Writes a backup of the database `nomeBanco` (as TBancoLocal names it: "path", or "host:path" /
// "host/port:path") into the local file `arquivo`. The engine reads it in one snapshot: the data
// of one moment, while the program's and other workstations' attachments stay open and go on
// writing. `recebidos` is told the bytes written so far. False with the reason in `falha`; a
// half-written `arquivo` is removed.
bool Backup_Pelo_Servico(const QString &nomeBanco, const QString &usuario, const QString &senha, const QString &arquivo,
                         FalhaServicoFirebird &falha, const std::function<void(qint64)> &recebidos = {});

// Restores the backup file `arquivo` as the new database file `destino` of this computer, through
// the in-process engine. False with the reason in `falha`; nothing is left at `destino` then.
bool Restaurar_Pelo_Servico(const QString &arquivo, const QString &destino, const QString &usuario,
                            FalhaServicoFirebird &falha);

// Restores the backup file `arquivo` of this computer as the new database `nomeBanco`
// ("host[/port]:path") through that server's services manager: the backup is streamed to the
// server, which makes the file itself, under its own account and mode, as it makes every database
// it opens. False with the reason in `falha`; the server removes what it began then.
bool Restaurar_No_Servidor(const QString &arquivo, const QString &nomeBanco, const QString &usuario, const QString &senha,
                           FalhaServicoFirebird &falha);

// Takes the database `nomeBanco` ("host[/port]:path") off line on its server (full shutdown), only
// when no attachment holds it: one that does makes it fail at once with EmUso, and the database
// stays as it was. While off line the server refuses every new attachment, so nothing can be
// written into it. Reabrir puts it back on line.
bool Fechar_Banco_No_Servidor(const QString &nomeBanco, const QString &usuario, const QString &senha,
                              FalhaServicoFirebird &falha);
bool Reabrir_Banco_No_Servidor(const QString &nomeBanco, const QString &usuario, const QString &senha,
                               FalhaServicoFirebird &falha);

class QSqlDatabase;

// The other workstations attached to the database of `conexao` (a server's): one line each, the
// computer's name, its address and the program, as the server knows them. The attachments of this
// process and the server's own are left out. Nothing when the server's list could not be read.
std::optional<QStringList> Estacoes_Conectadas(QSqlDatabase &conexao);
