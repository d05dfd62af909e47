#include "shell/backup/cliente_ftp.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace {

constexpr long kEsperaConexaoSegundos = 20;
constexpr long kEsperaRespostaSegundos = 60;

void iniciarCurl() {
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "/www/backup_velkaro/x.zip" -> "www/backup_velkaro/x.zip", each segment percent-encoded. The
// path is taken from the account's own folder, which is what hosting accounts show as "/".
QByteArray caminhoUrl(const QString &remoto) {
    QByteArray saida;
    const QStringList partes = remoto.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : partes) {
        if (!saida.isEmpty()) saida += '/';
        saida += QUrl::toPercentEncoding(p);
    }
    return saida;
}

size_t escreverArquivo(char *dados, size_t tamanho, size_t n, void *destino) {
    return static_cast<QFile *>(destino)->write(dados, static_cast<qint64>(tamanho * n)) < 0 ? 0 : tamanho * n;
}

size_t lerArquivo(char *dados, size_t tamanho, size_t n, void *origem) {
    const qint64 lidos = static_cast<QFile *>(origem)->read(dados, static_cast<qint64>(tamanho * n));
    return lidos < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(lidos);
}

int informarProgresso(void *alvo, curl_off_t, curl_off_t baixados, curl_off_t, curl_off_t enviados) {
    const auto *progresso = static_cast<const ProgressoFtp *>(alvo);
    if (*progresso) (*progresso)(static_cast<qint64>(baixados > 0 ? baixados : enviados));
    return 0;
}

}  // namespace

ConfiguracaoFtp Ler_Configuracao_Ftp() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    ConfiguracaoFtp c;
    c.host = Ler_Ini(ini, kIni_ftp_endereco_HOST).trimmed();
    c.porta = Ler_Ini_Inteiro(ini, kIni_ftp_endereco_PORT);
    c.usuario = Ler_Ini(ini, kIni_ftp_endereco_USER).trimmed();
    c.senha = Ler_Ini(ini, kIni_ftp_endereco_PASS);
    return c;
}

struct TClienteFtp::Impl {
    ConfiguracaoFtp cfg;
    CURL *curl = nullptr;
    char erro[CURL_ERROR_SIZE] = {};

    // A handle set up for the server; reused, so the connection stays open between transfers.
    CURL *preparar(const QString &remoto, const ProgressoFtp *progresso) {
        iniciarCurl();
        if (!curl) curl = curl_easy_init();
        else curl_easy_reset(curl);
        if (!curl) return nullptr;
        erro[0] = '\0';
        const QByteArray url = "ftp://" + QUrl::toAce(cfg.host) + ':' + QByteArray::number(cfg.porta) + '/' + caminhoUrl(remoto);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_USERNAME, cfg.usuario.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, cfg.senha.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        if (cfg.ativo) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kEsperaConexaoSegundos);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kEsperaRespostaSegundos);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kEsperaRespostaSegundos);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, informarProgresso);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progresso);
        return curl;
    }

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
        return r;
    }
};

TClienteFtp::TClienteFtp(const ConfiguracaoFtp &configuracao) : d(std::make_unique<Impl>()) { d->cfg = configuracao; }

TClienteFtp::~TClienteFtp() { Desconectar(); }

void TClienteFtp::Desconectar() {
    if (d->curl) {
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
    }
}

ResultadoFtp TClienteFtp::Enviar(const QString &arquivoLocal, const QString &caminhoRemoto) {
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
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(origem.size()));
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    // Commands after the transfer run in the file's folder: the finished file takes the real
    // name, so a broken upload never replaces the copy already on the server.
    const QByteArray rnfr = "RNFR " + (nome + QStringLiteral(".part")).toUtf8();
    const QByteArray rnto = "RNTO " + nome.toUtf8();
    curl_slist *depois = curl_slist_append(nullptr, rnfr.constData());
    depois = curl_slist_append(depois, rnto.constData());
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, depois);
    const CURLcode codigo = curl_easy_perform(c);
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
    const bool gravado = destino.flush();
    destino.close();
    ResultadoFtp r = d->resultado(codigo);
    if (r.ok() && !gravado) r = {ResultadoFtp::Falha, destino.errorString()};
    if (!r.ok()) {
        QFile::remove(temporario);
        return r;
    }
    QFile::remove(arquivoLocal);
    if (!QFile::rename(temporario, arquivoLocal)) {
        QFile::remove(temporario);
        return {ResultadoFtp::Falha, QStringLiteral("não foi possível gravar %1").arg(arquivoLocal)};
    }
    return r;
}
