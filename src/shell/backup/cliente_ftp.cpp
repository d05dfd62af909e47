/*
 * Moves single files to and from an FTP server through libcurl and turns each outcome into a
 * result and a message in Portuguese. Enviar and Baixar both go through Impl::preparar, which
 * resets the one reused handle and sets the options they share; each then adds its own direction
 * and file, runs the transfer blocking and hands the code to Impl::resultado. That has to happen
 * before the next preparar, which wipes the error text and the server's reply. Both directions
 * write under a temporary name and take the real one after success.
 */
#include "shell/backup/cliente_ftp.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace {

// Both limits are long because curl_easy_setopt is variadic and reads these options as long; a
// plain int could be misread.
constexpr long kEsperaConexaoSegundos = 20;
constexpr long kEsperaRespostaSegundos = 60;

// curl_global_init must run once before any handle exists. Clients can live in different threads
// (TMyThread builds its own), so call_once makes a second caller wait for the first.
void iniciarCurl() {
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "/www/backup_velkaro/x.zip" -> "www/backup_velkaro/x.zip", each segment percent-encoded. The
// path is taken from the account's own folder, which is what hosting accounts show as "/".
QByteArray caminhoUrl(const QString &remoto) {
    // Empty parts are skipped, so leading and doubled slashes vanish. Encoding segment by segment
    // keeps the separators: "/www/a b.zip" gives "www/a%20b.zip".
    QByteArray saida;
    const QStringList partes = remoto.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : partes) {
        if (!saida.isEmpty()) saida += '/';
        saida += QUrl::toPercentEncoding(p);
    }
    return saida;
}

// libcurl takes any count other than the one it offered as a failure, so returning 0 on a write
// error ends the download with CURLE_WRITE_ERROR.
size_t escreverArquivo(char *dados, size_t tamanho, size_t n, void *destino) {
    return static_cast<QFile *>(destino)->write(dados, static_cast<qint64>(tamanho * n)) < 0 ? 0 : tamanho * n;
}

// A return of 0 means end of file to libcurl; a read error therefore needs the abort code, or a
// truncated upload would look finished.
size_t lerArquivo(char *dados, size_t tamanho, size_t n, void *origem) {
    const qint64 lidos = static_cast<QFile *>(origem)->read(dados, static_cast<qint64>(tamanho * n));
    return lidos < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(lidos);
}

// The server's replies come to the debug hook as incoming header lines: the last one is kept,
// for the operator to read after the program's own explanation. What the client sends (the
// password among it) is never looked at.
int guardarResposta(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *destino) {
    if (tipo == CURLINFO_HEADER_IN) {
        const QString linha = QString::fromUtf8(dados, static_cast<qsizetype>(tamanho)).trimmed();
        if (!linha.isEmpty()) *static_cast<QString *>(destino) = linha;
    }
    return 0;
}

// Only one direction moves at a time, so the download count wins when positive and the upload
// count serves otherwise: 0 down and 8192 up reports 8192. A nonzero return would abort the
// transfer.
int informarProgresso(void *alvo, curl_off_t, curl_off_t baixados, curl_off_t, curl_off_t enviados) {
    const auto *progresso = static_cast<const ProgressoFtp *>(alvo);
    if (*progresso) (*progresso)(static_cast<qint64>(baixados > 0 ? baixados : enviados));
    return 0;
}

}  // namespace

// Host and user are trimmed, but the password is taken exactly as read, since a space at its edge
// may belong to it. `ativo` stays false; a caller wanting active mode sets it afterwards.
ConfiguracaoFtp Ler_Configuracao_Ftp() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    ConfiguracaoFtp c;
    c.host = Ler_Ini(ini, kIni_ftp_endereco_HOST).trimmed();
    c.porta = Ler_Ini_Inteiro(ini, kIni_ftp_endereco_PORT);
    c.usuario = Ler_Ini(ini, kIni_ftp_endereco_USER).trimmed();
    c.senha = Ler_Ini(ini, kIni_ftp_endereco_PASS);
    return c;
}

// libcurl keeps the addresses of `erro` and `resposta` between calls, so this object must not move
// while the handle lives; the unique_ptr in TClienteFtp holds it in place.
struct TClienteFtp::Impl {
    ConfiguracaoFtp cfg;
    CURL *curl = nullptr;
    char erro[CURL_ERROR_SIZE] = {};
    QString resposta;

    // A handle set up for the server; reused, so the connection stays open between transfers.
    CURL *preparar(const QString &remoto, const ProgressoFtp *progresso) {
        iniciarCurl();
        // The reset drops every option of the previous transfer, among them the upload flag and
        // the pointer to a QFile that no longer exists, yet keeps the open connection.
        if (!curl) curl = curl_easy_init();
        else curl_easy_reset(curl);
        if (!curl) return nullptr;
        // resultado tests the first character to know whether libcurl wrote a description, so text
        // left from an earlier failure would be reported as this one's.
        erro[0] = '\0';
        resposta.clear();
        const QByteArray url = "ftp://" + QUrl::toAce(cfg.host) + ':' + QByteArray::number(cfg.porta) + '/' + caminhoUrl(remoto);
        // libcurl copies string options, which is why the temporaries here and below may die right
        // after each call.
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_USERNAME, cfg.usuario.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, cfg.senha.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        if (cfg.ativo) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kEsperaConexaoSegundos);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kEsperaRespostaSegundos);
        // Under 1 byte per second for 60 seconds ends the transfer as a timeout. There is no limit
        // on total time, so a slow link that keeps moving is not cut.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kEsperaRespostaSegundos);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
        // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, guardarResposta);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &resposta);
        // The debug hook is called only in verbose mode; without this `resposta` would stay empty.
        // With a hook set, nothing is printed to stderr.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        // Progress calls are off by default, so informarProgresso would not run without this.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, informarProgresso);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progresso);
        return curl;
    }

    // Reads what the last transfer left in `erro` and `resposta`. The original code is kept beside
    // `situacao`, because a refused folder counts as ArquivoInexistente here even on an upload,
    // and Explicar_Falha_Ftp needs the code to tell it apart.
    ResultadoFtp resultado(CURLcode codigo) const {
        ResultadoFtp r;
        if (codigo == CURLE_OK) {
            r.situacao = ResultadoFtp::Ok;
            return r;
        }
        // A missing file, or a missing folder on the way to it (the server refuses the CWD).
        r.situacao = codigo == CURLE_REMOTE_FILE_NOT_FOUND || codigo == CURLE_REMOTE_ACCESS_DENIED
                         ? ResultadoFtp::ArquivoInexistente
                         : ResultadoFtp::Falha;
        r.erro = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(codigo));
        r.codigo = static_cast<int>(codigo);
        // A reply that is not a refusal (a 2xx or 3xx before the connection dropped) is no word
        // of the server's on this failure.
        if (resposta.size() >= 3 && (resposta.at(0) == QLatin1Char('4') || resposta.at(0) == QLatin1Char('5')))
            r.resposta = resposta;
        return r;
    }
};

TClienteFtp::TClienteFtp(const ConfiguracaoFtp &configuracao) : d(std::make_unique<Impl>()) { d->cfg = configuracao; }

TClienteFtp::~TClienteFtp() { Desconectar(); }

// May be called repeatedly. The client stays usable: the next transfer finds a null handle and
// makes a new one.
void TClienteFtp::Desconectar() {
    if (d->curl) {
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
    }
}

ResultadoFtp TClienteFtp::Enviar(const QString &arquivoLocal, const QString &caminhoRemoto) {
    // Failures found before the transfer leave `codigo` at 0, which makes Explicar_Falha_Ftp
    // return this text unchanged.
    if (d->cfg.host.isEmpty()) return {ResultadoFtp::Falha, QStringLiteral("servidor FTP não configurado")};
    QFile origem(arquivoLocal);
    if (!origem.open(QIODevice::ReadOnly)) return {ResultadoFtp::Falha, origem.errorString()};
    const QString nome = QFileInfo(caminhoRemoto).fileName();
    const QString temporario = caminhoRemoto + QStringLiteral(".part");
    CURL *c = d->preparar(temporario, &progresso_);
    if (!c) return {ResultadoFtp::Falha, QStringLiteral("sem memória para a conexão FTP")};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lerArquivo);
    curl_easy_setopt(c, CURLOPT_READDATA, &origem);
    // With the size announced, a file that yields fewer bytes fails the transfer, and the rename
    // commands are then not sent.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(origem.size()));
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    // Commands after the transfer run in the file's folder: the finished file takes the real
    // name, so a broken upload never replaces the copy already on the server.
    const QByteArray rnfr = "RNFR " + (nome + QStringLiteral(".part")).toUtf8();
    const QByteArray rnto = "RNTO " + nome.toUtf8();
    // RNFR must come directly before RNTO. The list copies both strings, and a refusal of either
    // command fails the whole upload with CURLE_QUOTE_ERROR.
    curl_slist *depois = curl_slist_append(nullptr, rnfr.constData());
    depois = curl_slist_append(depois, rnto.constData());
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, depois);
    const CURLcode codigo = curl_easy_perform(c);
    // The handle outlives the list and holds only a pointer to it, so the option is cleared before
    // the list is freed.
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(depois);
    return d->resultado(codigo);
}

ResultadoFtp TClienteFtp::Baixar(const QString &caminhoRemoto, const QString &arquivoLocal) {
    if (d->cfg.host.isEmpty()) return {ResultadoFtp::Falha, QStringLiteral("servidor FTP não configurado")};
    const QString temporario = arquivoLocal + QStringLiteral(".baixando");
    QFile destino(temporario);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {ResultadoFtp::Falha, destino.errorString()};
    CURL *c = d->preparar(caminhoRemoto, &progresso_);
    if (!c) {
        destino.remove();
        return {ResultadoFtp::Falha, QStringLiteral("sem memória para a conexão FTP")};
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escreverArquivo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &destino);
    const CURLcode codigo = curl_easy_perform(c);
    // QFile buffers its writes, so a full disk may show only at this flush, after libcurl has
    // already reported success; the result is checked below for that reason.
    const bool gravado = destino.flush();
    destino.close();
    ResultadoFtp r = d->resultado(codigo);
    if (r.ok() && !gravado) r = {ResultadoFtp::Falha, destino.errorString()};
    if (!r.ok()) {
        QFile::remove(temporario);
        return r;
    }
    // QFile::rename refuses an existing target, so the old file has to go first. Only a complete,
    // flushed download gets this far.
    QFile::remove(arquivoLocal);
    if (!QFile::rename(temporario, arquivoLocal)) {
        QFile::remove(temporario);
        return {ResultadoFtp::Falha, QStringLiteral("não foi possível gravar %1").arg(arquivoLocal)};
    }
    return r;
}

// Chooses by `codigo` alone and ignores `situacao`: a file missing on the server would fall to the
// default text about an interrupted transfer, so callers should test for ArquivoInexistente first.
QString Explicar_Falha_Ftp(const ConfiguracaoFtp &cfg, const ResultadoFtp &r) {
    // No settings screen has the FTP boxes: the way on names the file, its section and the keys.
    const QString onde = QStringLiteral("no arquivo de configurações %1, seção [%2]")
                             .arg(QDir::toNativeSeparators(Arquivo_Ini_Configuracoes()), kSecaoIni);
    switch (static_cast<CURLcode>(r.codigo)) {
    case CURLE_OK: return r.erro;  // found before any transfer; already the operator's words
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor FTP recusou o usuário ou a senha: confira ftp_endereco_USER e ftp_endereco_PASS %1.").arg(onde);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O endereço do servidor FTP (%1) não foi encontrado: confira ftp_endereco_HOST %2 e a conexão "
                              "com a internet.")
            .arg(cfg.host, onde);
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
        return QStringLiteral("O servidor FTP não respondeu: confira ftp_endereco_HOST e ftp_endereco_PORT %1 e a conexão com "
                              "a internet, e tente de novo.")
            .arg(onde);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor FTP ofereceu conexão segura (TLS) com um certificado que este computador não "
                              "reconhece, e o programa não segue sem ela, para não expor a senha: peça ao provedor do "
                              "servidor um certificado válido para o endereço de ftp_endereco_HOST.");
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("O servidor FTP não deixou a conta gravar o arquivo: confira com o provedor se a conta de "
                              "ftp_endereco_USER pode gravar na sua pasta /www.");
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("O servidor FTP está sem espaço para o arquivo: libere espaço na conta ou fale com o provedor.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("O arquivo recebido não pôde ser gravado neste computador: confira o espaço livre no disco.");
    case CURLE_READ_ERROR:
        return QStringLiteral("O arquivo a enviar não pôde ser lido neste computador.");
    // Takes the remaining codes, such as a connection dropped halfway through the file.
    default:
        return QStringLiteral("A transferência com o servidor FTP foi interrompida: confira a conexão com a internet e tente "
                              "de novo.");
    }
}
