#pragma once
// FTP transfers of the cloud backup and of the product pictures, through libcurl: passive mode,
// binary transfers, TLS whenever the server offers it (the login then travels encrypted), a
// bounded wait for the connection so that an unreachable server is told to the operator instead
// of freezing the till. One object keeps its connection open between transfers.

#include <QString>

#include <functional>
#include <memory>

// The FTP settings shared by the backup and the picture upload (ini_configuracoes.ini, section
// velkarofood): ftp_endereco_HOST, ftp_endereco_PORT (default 21), ftp_endereco_USER and
// ftp_endereco_PASS (both empty by default: the account is the installation's, never built in).
struct ConfiguracaoFtp {
    QString host;
    int porta = 21;
    QString usuario;
    QString senha;
    bool ativo = false;  // active mode (the picture upload); passive otherwise
};
ConfiguracaoFtp Ler_Configuracao_Ftp();

// How a transfer ended.
struct ResultadoFtp {
    enum Situacao { Ok, ArquivoInexistente, Falha } situacao = Falha;
    QString erro;  // the library's description, for the operator; never holds the password
    int codigo = 0;     // libcurl's code of the failure; 0 for one found before any transfer
    QString resposta;   // the server's last reply line ("530 Login incorrect."), when it gave one
    bool ok() const { return situacao == Ok; }
};

// What went wrong with the FTP server and what the operator can do about it, in Portuguese,
// naming the settings to look at (without the server's own words, which `r` carries).
QString Explicar_Falha_Ftp(const ConfiguracaoFtp &cfg, const ResultadoFtp &r);

// Bytes moved so far in the current transfer.
using ProgressoFtp = std::function<void(qint64)>;

class TClienteFtp {
public:
    explicit TClienteFtp(const ConfiguracaoFtp &configuracao);
    ~TClienteFtp();
    TClienteFtp(const TClienteFtp &) = delete;
    TClienteFtp &operator=(const TClienteFtp &) = delete;

    void definirProgresso(ProgressoFtp progresso) { progresso_ = std::move(progresso); }

    // Puts the local file at the remote path ("/www/backup_velkaro/x.zip", made of folders that
    // are created when missing). The server's previous copy is replaced only once the new one
    // has arrived whole: the file travels under a temporary name and is renamed at the end.
    ResultadoFtp Enviar(const QString &arquivoLocal, const QString &caminhoRemoto);
    // Fetches the remote file into the local path (replaced only when the download succeeds).
    ResultadoFtp Baixar(const QString &caminhoRemoto, const QString &arquivoLocal);
    // Closes the connection kept between transfers.
    void Desconectar();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    ProgressoFtp progresso_;
};
