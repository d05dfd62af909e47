/*
 * Builds a mail message and sends it over SMTP with libcurl. The TEmail setters only collect data;
 * Enviar() checks settings, addresses and attachments first, then turns them into a URL, an
 * envelope, headers and a MIME tree, and runs the transfer. The helpers above the class make
 * header text fit for ASCII mail headers and turn curl's result codes into messages for the
 * operator. Settings come from the workstation's INI unless the caller passes its own, and a
 * failed send leaves its reason in erro_.
 */
#include "shell/comum/email.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <memory>

namespace {

// An address as the SMTP envelope and the headers carry it: no spaces, brackets, quotes or line
// breaks that could smuggle a second recipient or a header into the message.
bool enderecoValido(const QString &e) {
    // One @ with at least one character on each side; the domain needs no dot, so a bare host name
    // passes.
    static const QRegularExpression re(QStringLiteral("^[^@\\s<>\"(),;:\\\\\\[\\]]+@[^@\\s<>\"(),;:\\\\\\[\\]]+$"));
    return re.match(e).hasMatch();
}

QString semQuebras(QString t) {
    // The CRLF pair goes first so that it becomes one space; replaced singly, it would leave two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// True for empty text. A tab or other control character counts as unprintable, so such text gets
// encoded too.
bool asciiImprimivel(const QString &t) {
    for (const QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// RFC 2047 encoded words of at most 45 bytes of UTF-8 each (a multi-byte character is never
// split), separated by spaces.
QString palavrasCodificadas(const QString &texto) {
    const QByteArray u = texto.toUtf8();
    QStringList palavras;
    int i = 0;
    while (i < u.size()) {
        // 45 bytes make 60 Base64 characters, and with the 12 of the wrapper a word is 72 long,
        // under the 75 that RFC 2047 allows. If the cut falls inside a character, fim steps back
        // to its first byte: a two-byte "ç" at bytes 44 and 45 moves fim from 45 to 44, and the
        // next word starts with the whole "ç".
        int fim = qMin<int>(i + 45, u.size());
        while (fim < u.size() && fim > i && (uchar(u[fim]) & 0xC0) == 0x80) --fim;
        palavras << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(u.mid(i, fim - i).toBase64()) + QStringLiteral("?=");
        i = fim;
    }
    return palavras.join(QLatin1Char(' '));
}

// Line breaks go first: they are outside printable ASCII, so a plain two-line subject would
// otherwise be encoded with its break inside.
QString cabecalhoTexto(const QString &texto) {
    const QString t = semQuebras(texto);
    return asciiImprimivel(t) ? t : palavrasCodificadas(t);
}

QString enderecoComNome(const QString &endereco, const QString &nome) {
    const QString n = semQuebras(nome).trimmed();
    if (n.isEmpty()) return endereco;
    if (asciiImprimivel(n)) {
        QString q = n;
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled as well. The name Ana "Bia" becomes "Ana \"Bia\"".
        q.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        q.replace(QLatin1String("\""), QLatin1String("\\\""));
        return QLatin1Char('"') + q + QStringLiteral("\" <") + endereco + QLatin1Char('>');
    }
    // Encoded words stay outside quotes, because mail readers don't decode them inside a quoted
    // string.
    return palavrasCodificadas(n) + QStringLiteral(" <") + endereco + QLatin1Char('>');
}

QByteArray tipoPorExtensao(const QString &nome) {
    // Looks only at the name, without touching the disk, and takes what follows the last dot:
    // nota.xml.zip is a zip. Unknown or absent extensions fall through to the generic binary type.
    const QString ext = QFileInfo(nome).suffix().toLower();
    if (ext == QLatin1String("xml")) return "application/xml";
    if (ext == QLatin1String("pdf")) return "application/pdf";
    if (ext == QLatin1String("zip")) return "application/zip";
    if (ext == QLatin1String("txt")) return "text/plain; charset=UTF-8";
    if (ext == QLatin1String("png")) return "image/png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

QString mensagemCurl(CURLcode r, const ConfiguracaoEmail &cfg, const char *detalhe) {
    // With porta 0 the message names the port curl picks from the URL scheme, 465 for smtps and 25
    // for smtp, so the operator sees where the connection went.
    const QString servidor = QStringLiteral("%1:%2").arg(cfg.host).arg(cfg.porta ? cfg.porta : (cfg.ssl ? 465 : 25));
    const QString extra = detalhe && *detalhe ? QStringLiteral(" (") + QString::fromUtf8(detalhe).trimmed() + QLatin1Char(')') : QString();
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Servidor de e-mail não encontrado: ") + cfg.host + QLatin1Char('.');
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor de e-mail ") + servidor + QLatin1Char('.');
    // Covers both limits set in Enviar(): the time to connect and the time with nothing moving.
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor de e-mail ") + servidor + QStringLiteral(" não respondeu a tempo.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.") + extra;
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor de e-mail não oferece conexão segura (TLS); o e-mail não foi enviado.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do servidor de e-mail não é válido; o e-mail não foi enviado.") + extra;
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha na conexão segura com o servidor de e-mail.") + extra;
    case CURLE_READ_ERROR:
        return QStringLiteral("Não foi possível ler um anexo do e-mail.") + extra;
    default:
        return QStringLiteral("O servidor de e-mail recusou a mensagem: ") + QString::fromUtf8(curl_easy_strerror(r)) + extra;
    }
}

// These deleters let unique_ptr free the curl objects on every return path of Enviar().
struct LiberaCurl {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct LiberaMime {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct LiberaLista {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

void acrescentar(std::unique_ptr<curl_slist, LiberaLista> &lista, const QString &linha) {
    // curl copies the text, so the temporary may die here. For a non-empty list the returned head
    // is the pointer already held, so it is released before reset(), which would otherwise free
    // the list just extended. On failure the list stays as it was.
    curl_slist *nova = curl_slist_append(lista.get(), linha.toUtf8().constData());
    if (nova) {
        (void)lista.release();
        lista.reset(nova);
    }
}

} // namespace

ConfiguracaoEmail Configurar_Email() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    ConfiguracaoEmail c;
    c.remetente = Ler_Ini(ini, kIni_EMAIL_REMETENTE).trimmed();
    c.nomeRemetente = Ler_Ini(ini, kIni_EMAIL_NOME_TITULO).trimmed();
    c.host = Ler_Ini(ini, kIni_EMAIL_SMTP).trimmed();
    // The INI has no separate user name, so the login is the sender; a caller can change it
    // through Configuracao().
    c.usuario = c.remetente;
    // Not trimmed like the others, since a space can be part of a password.
    c.senha = Ler_Ini(ini, kIni_EMAIL_SENHA_EMAIL);
    c.porta = Ler_Ini_Inteiro(ini, kIni_EMAIL_PORTA_SMTP);
    c.tls = Ini_Ligada(ini, kIni_EMAIL_AUTENTICAR_TSL);
    c.ssl = Ini_Ligada(ini, kIni_EMAIL_AUTENTICAR_SSL);
    return c;
}

QString Texto_Sem_Html(const QString &html) {
    QString t = html;
    static const QRegularExpression blocos(QStringLiteral("<(style|script|head)\\b[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression quebras(QStringLiteral("<br\\s*/?>|</p\\s*>|</div\\s*>|</tr\\s*>|</h[1-6]\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marcas(QStringLiteral("<[^>]*>"));
    // The order matters from here on. Style, script and head blocks go with their contents, as
    // removing only the tags would leave CSS and code in the text. Line-ending tags then become
    // newlines before the general pattern removes the remaining tags.
    t.remove(blocos);
    t.replace(QLatin1String("\r"), QString());
    t.replace(quebras, QStringLiteral("\n"));
    t.remove(marcas);
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // Entities are decoded after the tags are gone, so a written "&lt;b&gt;" survives as the text
    // "<b>".
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Last, so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not as "<".
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t.trimmed();
}

// Reads the INI once, at construction; later changes to the file don't reach this object.
TEmail::TEmail() : TEmail(Configurar_Email()) {}

TEmail::TEmail(const ConfiguracaoEmail &configuracao) : cfg_(configuracao) {}

void TEmail::Limpar() {
    para_.clear();
    copia_.clear();
    oculta_.clear();
    responderPara_.clear();
    assunto_.clear();
    corpo_.clear();
    html_ = false;
    anexos_.clear();
    erro_.clear();
}

// Addresses are only trimmed here; an invalid one is reported by Enviar().
void TEmail::AdicionarDestinatario(const QString &endereco, const QString &nome) { para_.append({endereco.trimmed(), nome}); }
void TEmail::AdicionarCopia(const QString &endereco, const QString &nome) { copia_.append({endereco.trimmed(), nome}); }
void TEmail::AdicionarCopiaOculta(const QString &endereco) { oculta_.append(endereco.trimmed()); }
void TEmail::AdicionarResponderPara(const QString &endereco) { responderPara_.append(endereco.trimmed()); }

void TEmail::AnexarArquivo(const QString &caminho) { anexos_.append({QFileInfo(caminho).fileName(), caminho, {}}); }
// The empty path marks the attachment as bytes in memory; Enviar() chooses the data source by it.
void TEmail::AnexarDados(const QString &nomeArquivo, const QByteArray &dados) { anexos_.append({nomeArquivo, QString(), dados}); }

// Blocks the calling thread until the transfer ends. The message is kept afterwards, so a second
// call sends it again unless Limpar() comes between.
bool TEmail::Enviar() {
    erro_.clear();
    if (cfg_.host.isEmpty()) {
        erro_ = QStringLiteral("Servidor de e-mail (SMTP) não configurado.");
        return false;
    }
    if (cfg_.remetente.isEmpty()) {
        erro_ = QStringLiteral("Remetente do e-mail não configurado.");
        return false;
    }
    if (!enderecoValido(cfg_.remetente)) {
        erro_ = QStringLiteral("Endereço de e-mail do remetente inválido: ") + semQuebras(cfg_.remetente);
        return false;
    }
    // These characters would end or split the host part of the URL built below.
    if (cfg_.host.contains(QRegularExpression(QStringLiteral("[\\s/@?#]")))) {
        erro_ = QStringLiteral("Servidor de e-mail (SMTP) inválido: ") + semQuebras(cfg_.host);
        return false;
    }
    if (cfg_.porta < 0 || cfg_.porta > 65535) {
        erro_ = QStringLiteral("Porta do servidor de e-mail inválida: %1").arg(cfg_.porta);
        return false;
    }
    QStringList envelope;
    for (const auto &e : para_) envelope << e.endereco;
    for (const auto &e : copia_) envelope << e.endereco;
    // Blind copies join the envelope only and get no header, so the other recipients don't see
    // them. A message with nothing but blind copies is accepted and goes out without To or Cc.
    envelope << oculta_;
    if (envelope.isEmpty()) {
        erro_ = QStringLiteral("Nenhum destinatário informado para o e-mail.");
        return false;
    }
    // Reply-To addresses are checked with the rest because they go into a header, though they
    // receive no mail.
    for (const QString &e : envelope + responderPara_) {
        if (!enderecoValido(e)) {
            erro_ = QStringLiteral("Endereço de e-mail inválido: ") + semQuebras(e);
            return false;
        }
    }
    // Catches a missing file before connecting. curl opens the file again while sending, so a read
    // error can still come later.
    for (const Anexo &a : anexos_) {
        if (!a.caminho.isEmpty() && !QFileInfo(a.caminho).isReadable()) {
            erro_ = QStringLiteral("Anexo do e-mail não encontrado: ") + a.caminho;
            return false;
        }
    }

    // Declared before the lists and the MIME tree, so it is destroyed after them.
    std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl) {
        erro_ = QStringLiteral("Não foi possível preparar o envio do e-mail.");
        return false;
    }
    CURL *c = curl.get();

    // A colon marks an IPv6 address, which a URL needs in brackets to tell it from the port.
    const QString hostUrl = cfg_.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + cfg_.host + QLatin1Char(']') : cfg_.host;
    QString url = (cfg_.ssl ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + hostUrl;
    if (cfg_.porta > 0) url += QStringLiteral(":%1").arg(cfg_.porta);
    // The name the client greets the server with; the sender's domain is as good as any.
    url += QLatin1Char('/') + cfg_.remetente.section(QLatin1Char('@'), 1);
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    // Demands TLS: if the server doesn't offer it, the transfer fails with CURLE_USE_SSL_FAILED
    // instead of going on in the clear.
    if (cfg_.ssl || cfg_.tls) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));

    const QByteArray usuario = cfg_.usuario.toUtf8();
    const QByteArray senha = cfg_.senha.toUtf8();
    if (!cfg_.usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }

    const QByteArray de = (QLatin1Char('<') + cfg_.remetente + QLatin1Char('>')).toUtf8();
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // curl keeps only the pointer to this list and to cabecalhos, so both must live until
    // curl_easy_perform returns.
    std::unique_ptr<curl_slist, LiberaLista> rcpt;
    for (const QString &e : envelope) acrescentar(rcpt, QLatin1Char('<') + e + QLatin1Char('>'));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, LiberaLista> cabecalhos;
    acrescentar(cabecalhos, QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date));
    acrescentar(cabecalhos, QStringLiteral("From: ") + enderecoComNome(cfg_.remetente, cfg_.nomeRemetente));
    QStringList lista;
    for (const auto &e : para_) lista << enderecoComNome(e.endereco, e.nome);
    if (!lista.isEmpty()) acrescentar(cabecalhos, QStringLiteral("To: ") + lista.join(QStringLiteral(", ")));
    lista.clear();
    for (const auto &e : copia_) lista << enderecoComNome(e.endereco, e.nome);
    if (!lista.isEmpty()) acrescentar(cabecalhos, QStringLiteral("Cc: ") + lista.join(QStringLiteral(", ")));
    if (!responderPara_.isEmpty()) acrescentar(cabecalhos, QStringLiteral("Reply-To: ") + responderPara_.join(QStringLiteral(", ")));
    acrescentar(cabecalhos, QStringLiteral("Subject: ") + cabecalhoTexto(assunto_));
    acrescentar(cabecalhos, QStringLiteral("Message-ID: <") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                QLatin1Char('@') + cfg_.remetente.section(QLatin1Char('@'), 1) + QLatin1Char('>'));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());

    std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(c));
    const QByteArray corpoTexto = (html_ ? Texto_Sem_Html(corpo_) : corpo_).toUtf8();
    if (html_) {
        curl_mime *alternativa = curl_mime_init(c);
        // Alternatives go from plainest to richest, since readers show the last one they support;
        // HTML must stay second.
        curl_mimepart *p = curl_mime_addpart(alternativa);
        curl_mime_data(p, corpoTexto.constData(), size_t(corpoTexto.size()));
        curl_mime_type(p, "text/plain; charset=UTF-8");
        curl_mime_encoder(p, "quoted-printable");
        const QByteArray corpoHtml = corpo_.toUtf8();
        p = curl_mime_addpart(alternativa);
        curl_mime_data(p, corpoHtml.constData(), size_t(corpoHtml.size()));
        curl_mime_type(p, "text/html; charset=UTF-8");
        curl_mime_encoder(p, "quoted-printable");
        p = curl_mime_addpart(mime.get());
        curl_mime_subparts(p, alternativa);  // now owned by the outer message
        curl_mime_type(p, "multipart/alternative");
    } else {
        curl_mimepart *p = curl_mime_addpart(mime.get());
        curl_mime_data(p, corpoTexto.constData(), size_t(corpoTexto.size()));
        curl_mime_type(p, "text/plain; charset=UTF-8");
        curl_mime_encoder(p, "quoted-printable");
    }
    for (const Anexo &a : anexos_) {
        curl_mimepart *p = curl_mime_addpart(mime.get());
        if (a.caminho.isEmpty()) {
            curl_mime_data(p, a.dados.constData(), size_t(a.dados.size()));
        } else {
            curl_mime_filedata(p, QFile::encodeName(a.caminho).constData());
        }
        // Set after curl_mime_filedata, which puts in a name of its own taken from the path; this
        // one replaces it.
        curl_mime_filename(p, semQuebras(a.nome).toUtf8().constData());
        curl_mime_type(p, tipoPorExtensao(a.nome).constData());
        curl_mime_encoder(p, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Zeroed so that mensagemCurl() adds no detail when curl writes none.
    char detalhe[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    // Keeps curl from using signals for its timeouts, which is unsuitable in a program with
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // At least 1, because curl reads 0 as its own default here, and for the low-speed time below
    // as no limit.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, cfg_.tempoConexaoSegundos)));
    // Under 1 byte per second for the whole low-speed time, 60 seconds by default, ends the send;
    // slow but moving transfers go on.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(qMax(1, cfg_.tempoSemRespostaSegundos)));

    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK) {
        erro_ = mensagemCurl(r, cfg_, detalhe);
        return false;
    }
    return true;
}
