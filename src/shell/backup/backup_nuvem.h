#pragma once
// Cloud backup and restore of the store's data: a consistent copy of the local database made by
// the Firebird engine's backup service, zipped with the two settings files under the company's CNPJ
// digits, AES-encrypted with the password of the settings, kept at Backup/<digits>.zip in the
// program folder and sent to the FTP server of the settings. A restore fetches that archive,
// checks it opens whole with the password and leaves its three files in Backup/ with the marker
// start_restore.bin; the next start swaps them in (Restaurar_Backup_Pendente, restauracao.h).
//
// Settings (ini_configuracoes.ini, section velkarofood): the ftp_endereco_* keys of cliente_ftp.h;
// backup_senha_arquivo, the archive's password (no default: without it nothing is sent);
// backup_endereco_WEB, the web host that serves the account's files (the download link is
// offered only when it is set).

#include "shell/backup/cliente_ftp.h"
#include "shell/banco/servico_firebird.h"

#include <QString>

class TBancoLocal;

inline const QString kPastaBackupRemota = QStringLiteral("/www/backup_velkaro/");
inline const QString kMarcadorRestauracao = QStringLiteral("start_restore.bin");

struct ResultadoBackup {
    bool ok = false;
    QString mensagem;  // what to tell the operator
    QString link;      // backup: the archive's download address, empty when no web host is set
    bool arquivoInexistente = false;  // restore: the server holds no archive for this CNPJ
};

// Archive name: the digits of the CNPJ + ".zip"; empty when the CNPJ has no digits.
QString Nome_Arquivo_Backup(const QString &cnpj);

// Makes a consistent copy of the open database as a new database file at `destino`: the engine
// that holds it backs it up (the program's own, for a file opened in-process) and the backup is
// restored as the copy. Every connection of the program stays open meanwhile, and what other
// workstations write during the copy lands in the database as usual. False with the reason in
// `falha`.
bool Copiar_Banco_Consistente(TBancoLocal &banco, const QString &destino, FalhaServicoFirebird &falha);

// Builds the AES-256 archive with the entries given (name in the archive -> file). False with
// the reason in `erro`; a half-written archive is removed.
bool Compactar_Backup(const QString &arquivoZip, const QString &senha,
                      const QList<std::pair<QString, QString>> &entradas, QString &erro);

// Extracts the named entries into `pasta`, reading each whole (so a wrong password, a damaged
// archive or a missing entry is found before anything is kept). False with the operator's
// message in `erro`; files already extracted into `pasta` are then removed.
bool Extrair_Backup(const QString &arquivoZip, const QString &senha, const QStringList &nomes, const QString &pasta,
                    QString &erro);

class TBackupNuvem {
public:
    TBackupNuvem(TBancoLocal &banco, const QString &cnpj) : banco_(banco), cnpj_(cnpj) {}
    void definirProgresso(ProgressoFtp progresso) { progresso_ = std::move(progresso); }

    // Builds Backup/<digits>.zip and sends it to /www/backup_velkaro/ on the FTP server.
    ResultadoBackup Fazer_Backup();
    // Fetches the archive, checks it and leaves its files in Backup/ with the marker. Nothing
    // local changes when the download fails or the archive cannot be read whole.
    ResultadoBackup Iniciar_Restauracao();

private:
    TBancoLocal &banco_;
    QString cnpj_;
    ProgressoFtp progresso_;
};
