#pragma once
// Outgoing mail over SMTP (libcurl): the mail settings of the workstation and a message with
// recipients, body and attachments, as the NF-e mail, the accountant's monthly export and the
// settings screen's test mail send them. Text goes out in UTF-8.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ConfiguracaoEmail {
    QString remetente;      // sender address, also the SMTP user name
    QString nomeRemetente;  // sender's display name
    QString host;           // SMTP server
    QString usuario;
    QString senha;
    int porta = 0;          // 0: the protocol's own (25, or 465 with SSL)
    bool tls = false;       // STARTTLS demanded: no mail goes out over a plain connection
    bool ssl = false;       // TLS from the first byte (smtps)
    // Reaching the server, up to its greeting and the TLS handshake.
    int tempoConexaoSegundos = 15;
    // Then a send is given up when nothing moves for this long; a large attachment on a slow
    // line has no total limit.
    int tempoSemRespostaSegundos = 60;
};

// The workstation's mail settings from ini_configuracoes.ini: EMAIL_REMETENTE (sender and user
// name), EMAIL_NOME_TITULO, EMAIL_SMTP, EMAIL_SENHA_EMAIL, EMAIL_PORTA_SMTP,
// EMAIL_AUTENTICAR_TSL and EMAIL_AUTENTICAR_SSL ("1" on, default "0").
ConfiguracaoEmail Configurar_Email();

class TEmail {
public:
    TEmail();
    explicit TEmail(const ConfiguracaoEmail &configuracao);

    ConfiguracaoEmail &Configuracao() { return cfg_; }
    const ConfiguracaoEmail &Configuracao() const { return cfg_; }

    // Forgets recipients, subject, body and attachments; the settings stay.
    void Limpar();

    void AdicionarDestinatario(const QString &endereco, const QString &nome = {});
    void AdicionarCopia(const QString &endereco, const QString &nome = {});
    void AdicionarCopiaOculta(const QString &endereco);
    void AdicionarResponderPara(const QString &endereco);

    void DefinirAssunto(const QString &assunto) { assunto_ = assunto; }
    // An HTML body also goes out as plain text stripped of its tags, for readers without HTML.
    void DefinirCorpo(const QString &corpo, bool html = false) {
        corpo_ = corpo;
        html_ = html;
    }

    // A file from disk, sent under its own name (read when the mail is sent).
    void AnexarArquivo(const QString &caminho);
    // Bytes held in memory, sent under the given file name.
    void AnexarDados(const QString &nomeArquivo, const QByteArray &dados);

    // Sends the message. False with Erro() set (in Portuguese, no secret in it) when the
    // settings or addresses are incomplete or the server refuses or cannot be reached.
    bool Enviar();
    QString Erro() const { return erro_; }

private:
    struct Endereco {
        QString endereco;
        QString nome;
    };
    struct Anexo {
        QString nome;
        QString caminho;  // empty: dados
        QByteArray dados;
    };

    ConfiguracaoEmail cfg_;
    QList<Endereco> para_, copia_;
    QStringList oculta_, responderPara_;
    QString assunto_, corpo_;
    bool html_ = false;
    QList<Anexo> anexos_;
    QString erro_;
};

// Text of an HTML body with its tags removed, line breaks kept (<br>, </p>, </div>).
QString Texto_Sem_Html(const QString &html);
