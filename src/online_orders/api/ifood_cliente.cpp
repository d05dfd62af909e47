/*
 * Builds iFood requests as plain values, sends them over HTTPS through one shared client, and
 * turns the answers into program state, INI values and diagnostic files. The access token is
 * copied into a request when it is built, so one built before a renewal still carries the old
 * token. Transport failures and HTTP statuses from 400 up leave the client as ErroIfood, whose
 * kind steers the callers: a 401 on the event polling starts a token renewal, while a TLS failure
 * there is passed on. The state shared by these steps is Variaveis().ifood.
 */
#include "online_orders/api/ifood_cliente.h"

#include "online_orders/api/json_valor.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <curl/curl.h>

namespace {

using Linhas = QList<QPair<QByteArray, QByteArray>>;

QByteArray token() { return Variaveis().ifood.IFood_AccessToken.toUtf8(); }

// The header lines of every JSON request, in the order iFood has always received them.
Linhas cabecalhosJson() {
    // A list and not a map, because Cache-Control stands in it twice and the order must hold.
    return {{"Cache-Control", "no-cache"},
            {"Content-Type", "application/json"},
            {"Accept", "application/json"},
            {"Authorization", "bearer " + token()},
            {"Cache-Control", "no-cache"}};
}

// An id inside a path is one segment whatever it holds ("/", "?", "#", blanks).
QString segmento(const QString &id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

TRequisicaoIfood json(const char *metodo, const QString &caminho, const QByteArray &corpo = {}) {
    return {metodo, caminho, cabecalhosJson(), corpo};
}

// The action name is the last path segment: id "a/b" with "confirm" gives
// /order/v1.0/orders/a%2Fb/confirm. The body is empty unless the caller fills it, as the
// cancellation does.
TRequisicaoIfood acao(const QString &order_id, const char *nome) {
    return json("POST", QStringLiteral("/order/v1.0/orders/") + segmento(order_id) + QLatin1Char('/') + QLatin1String(nome));
}

QString merchantIni() { return Ler_Ini(Ini_Configuracoes(), kIni_merchant_ID).trimmed(); }

// Members that carry a credential, masked in everything kept for display or written to a file.
const char *const kMembrosSecretos[] = {"accessToken", "refreshToken", "access_token", "refresh_token",
                                        "authorizationCodeVerifier", "clientSecret"};

// Works on a copy and descends through arrays and objects at any depth. A secret member is
// replaced whole, even when its value is an object. Names must match exactly, including case.
QJsonValue mascarar(const QJsonValue &v) {
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray()) a.append(mascarar(e));
        return a;
    }
    if (!v.isObject()) return v;
    QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool secreto = false;
        for (const char *m : kMembrosSecretos) secreto = secreto || it.key() == QLatin1String(m);
        it.value() = secreto ? QJsonValue(QStringLiteral("***")) : mascarar(it.value());
    }
    return o;
}

// Parsing and writing back also drops the blanks between members. An answer that is neither object
// nor array, such as an empty one, comes back as received.
QString semTokens(const QByteArray &resposta) {
    const QJsonDocument doc = QJsonDocument::fromJson(resposta);
    if (doc.isObject()) return QString::fromUtf8(QJsonDocument(mascarar(doc.object()).toObject()).toJson(QJsonDocument::Compact));
    if (doc.isArray()) return QString::fromUtf8(QJsonDocument(mascarar(doc.array()).toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(resposta);
}

// libcurl may deliver one answer in several pieces, so each is appended. Returning any number
// other than the bytes received would make libcurl abort the transfer.
size_t escrever(char *dados, size_t tamanho, size_t n, void *destino) {
    static_cast<QByteArray *>(destino)->append(dados, static_cast<qsizetype>(tamanho * n));
    return tamanho * n;
}

// TLS and certificate errors are kept apart because the event polling rethrows that kind and
// swallows the others. Codes not listed, such as a host name that does not resolve, count as a
// connection failure.
TFalhaIfood falhaDoTransporte(CURLcode c) {
    switch (c) {
    case CURLE_OPERATION_TIMEDOUT: return TFalhaIfood::Tempo_Esgotado;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED: return TFalhaIfood::Seguranca;
    default: return TFalhaIfood::Conexao;
    }
}

QString textoFalha(TFalhaIfood f) {
    switch (f) {
    case TFalhaIfood::Seguranca: return QStringLiteral("Falha na conexão segura (SSL) com o iFood");
    case TFalhaIfood::Tempo_Esgotado: return QStringLiteral("O iFood não respondeu a tempo");
    default: return QStringLiteral("Não foi possível falar com o iFood");
    }
}

// Only the exact state "OK" reads as open; any other text, an empty one included, shows the store
// as closed.
void atualizarRotulo() {
    TVarIFood &f = Variaveis().ifood;
    f.Texto_Status_Ifood = f.Estado_Loja_Ifood == QLatin1String("OK") ? QStringLiteral("ifood loja aberta")
                                                                       : QStringLiteral("ifood loja fechada");
}

} // namespace

// A transport failure carries status 0 and the curl code; a refusal by the server carries its HTTP
// status. The base class holds the message as UTF-8.
ErroIfood::ErroIfood(TFalhaIfood tipo, const QString &mensagem, long status_http, int codigo_curl)
    : std::runtime_error(mensagem.toStdString()), tipo_(tipo), status_(status_http), curl_(codigo_curl) {}

namespace Requisicao_Ifood {

TRequisicaoIfood Token() {
    const TVarIFood &f = Variaveis().ifood;
    const TIniFile &ini = Ini_Configuracoes();
    QList<QPair<QString, QString>> campos;
    // Type "C" needs only the client's id and secret. Any other value renews with the refresh
    // token stored in the INI, so that entry must be current before this is built.
    if (Ler_Ini(ini, kIni_IFOOD_TIPO) == QLatin1String("C")) {
        campos = {{QStringLiteral("grantType"), QStringLiteral("client_credentials")},
                  {QStringLiteral("clientId"), f.IFood_ClienteID},
                  {QStringLiteral("clientSecret"), f.IFood_ClientSecret}};
    } else {
        campos = {{QStringLiteral("grantType"), QStringLiteral("refresh_token")},
                  {QStringLiteral("clientId"), f.IFood_ClienteID},
                  {QStringLiteral("clientSecret"), f.IFood_ClientSecret},
                  {QStringLiteral("authorizationCode"), Ler_Ini(ini, kIni_authorizationCode)},
                  {QStringLiteral("authorizationCodeVerifier"), f.IFood_AuthorizationCodeVerifier},
                  {QStringLiteral("refreshToken"), Ler_Ini(ini, kIni_refreshToken)}};
    }
    QByteArray corpo;
    // Names and values are encoded separately, so a "&" or "=" inside a secret cannot split a
    // field: "a&b" travels as a%26b.
    for (const auto &c : campos) {
        if (!corpo.isEmpty()) corpo += '&';
        corpo += QUrl::toPercentEncoding(c.first) + '=' + QUrl::toPercentEncoding(c.second);
    }
    // No Authorization line here: this is the request that obtains the token.
    return {"POST", QStringLiteral("/authentication/v1.0/oauth/token"),
            {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}}, corpo};
}

TRequisicaoIfood Detalhes_Loja(const QString &merchant) {
    return json("GET", QStringLiteral("/merchant/v1.0/merchants/") + segmento(merchant));
}

TRequisicaoIfood Status_Loja(const QString &merchant) {
    return json("GET", QStringLiteral("/merchant/v1.0/merchants/") + segmento(merchant) + QStringLiteral("/status"));
}

TRequisicaoIfood Polling(const QString &merchant) {
    TRequisicaoIfood r = json("GET", QStringLiteral("/order/v1.0/events:polling"));
    r.cabecalhos.append({"x-polling-merchants", merchant.toUtf8()});
    return r;
}

// Ids "a" and "b" become [{"id":"a"},{"id":"b"}]; an empty list becomes [].
TRequisicaoIfood Reconhecimento(const QStringList &ids_eventos) {
    QJsonArray a;
    for (const QString &id : ids_eventos) a.append(QJsonObject{{QStringLiteral("id"), id}});
    return json("POST", QStringLiteral("/order/v1.0/events/acknowledgment"), QJsonDocument(a).toJson(QJsonDocument::Compact));
}

TRequisicaoIfood Pedido(const QString &order_id) {
    return {"GET", QStringLiteral("/order/v1.0/orders/") + segmento(order_id),
            {{"Content-Type", "application/json; charset=UTF-8"}, {"Accept", "application/json"}, {"Authorization", "bearer " + token()}},
            {}};
}

TRequisicaoIfood Confirmar(const QString &order_id) { return acao(order_id, "confirm"); }
TRequisicaoIfood Pronto_Para_Retirar(const QString &order_id) { return acao(order_id, "readyToPickup"); }
TRequisicaoIfood Despachar(const QString &order_id) { return acao(order_id, "dispatch"); }

// Wrapping the code in an array lets Qt do the quoting and escaping: 501 becomes ["501"], and
// cutting the first and last byte leaves "501" with its quotes.
TRequisicaoIfood Solicitar_Cancelamento(const QString &order_id, const QString &codigo) {
    // One blank after each colon and no other: the code as a JSON text.
    const QByteArray texto = QJsonDocument(QJsonArray{codigo}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    TRequisicaoIfood r = acao(order_id, "requestCancellation");
    r.corpo = "{\"reason\": \"\",\"cancellationCode\": " + texto + '}';
    return r;
}

} // namespace Requisicao_Ifood

TClienteIfood::TClienteIfood() {
    // The global set-up must come before the first handle. If no handle can be made, curl_ stays
    // null and Enviar reports it as a connection failure.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl_ = curl_easy_init();
}

TClienteIfood::~TClienteIfood() {
    if (curl_) curl_easy_cleanup(static_cast<CURL *>(curl_));
}

// Blocks the calling thread until the answer is complete or fails. Returns the raw body for a
// status below 400 and throws ErroIfood otherwise.
QByteArray TClienteIfood::Enviar(const TRequisicaoIfood &r) {
    CURL *c = static_cast<CURL *>(curl_);
    if (!c) throw ErroIfood(TFalhaIfood::Conexao, QStringLiteral("Não foi possível preparar a conexão com o iFood."));
    // Everything but the cookies, the connections and the TLS sessions goes back to the start.
    curl_easy_reset(c);
    const QByteArray url = (Ler_Ini(Ini_Configuracoes(), kIni_IFOOD_URL_BASE).trimmed() + r.caminho).toUtf8();
    const QByteArray ca = Ler_Ini(Ini_Configuracoes(), kIni_ARQUIVO_CA_HTTPS).trimmed().toUtf8();
    QByteArray resposta;
    char erro[CURL_ERROR_SIZE] = {0};
    curl_slist *linhas = nullptr;
    for (const auto &h : r.cabecalhos) linhas = curl_slist_append(linhas, QByteArray(h.first + ": " + h.second).constData());
    // A header name with nothing after the colon removes that header. Otherwise libcurl may
    // announce a larger POST with "Expect: 100-continue" and wait for the server's go-ahead.
    linhas = curl_slist_append(linhas, "Expect:");

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // A base address with another scheme fails in libcurl before anything is sent. The next lines
    // set TLS 1.2 as the minimum and require a valid certificate whose name matches the host.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a configured file, libcurl keeps its default certificate authorities.
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    // Gives up when less than 1 byte per second arrives for tempo_leitura seconds, which is
    // reported as a time-out. A slow answer that keeps moving has no limit on its total time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(tempo_leitura));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "VelkaroFood");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, linhas);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &escrever);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
    if (r.metodo == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; without it
        // libcurl would measure the body up to its first zero byte. Size 0 sends an empty POST.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.corpo.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, r.corpo.constData());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode codigo = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The handle outlives this call, but the header list and the error buffer do not, so it must
    // stop pointing at them.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(linhas);

    if (codigo != CURLE_OK) {
        const TFalhaIfood f = falhaDoTransporte(codigo);
        // libcurl does not fill the buffer for every error; its general text for the code then
        // stands in.
        const QString detalhe = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(codigo));
        // The detail is inserted last, so a "%" sequence inside it is not taken for a placeholder.
        throw ErroIfood(f, QStringLiteral("%1 (código %2): %3").arg(textoFalha(f)).arg(static_cast<int>(codigo)).arg(detalhe),
                        0, static_cast<int>(codigo));
    }
    // libcurl reports success for any completed HTTP exchange, so refusals are recognised here.
    // 401 has its own kind because a new token may cure it.
    if (status >= 400) {
        const TFalhaIfood f = status == 401 ? TFalhaIfood::Nao_Autorizado : TFalhaIfood::Recusado;
        throw ErroIfood(f, QStringLiteral("O iFood recusou o pedido (HTTP %1).").arg(status), status);
    }
    // Only the copies kept for display are masked; the caller gets the real bytes, from which the
    // renewal reads its tokens. The brackets make {"a":1} into [{"a":1}]. GET answers are stored
    // by their callers, if at all.
    if (r.metodo == "POST") {
        TVarIFood &v = Variaveis().ifood;
        v.Resposta_Ifood = semTokens(resposta);
        v.Ultima_Resposta_Ifood = QLatin1Char('[') + v.Resposta_Ifood + QLatin1Char(']');
    }
    return resposta;
}

// Replaces the previous content; a file that cannot be opened is skipped silently, so diagnostics
// never stop the work.
void Gravar_Diagnostico_Ifood(const QString &arquivo, const QString &texto) {
    QFile f(QDir(Pasta_Programa()).filePath(arquivo));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8());
}

// Created on first use and then kept, so connections, cookies and TLS sessions carry over between
// requests. A curl handle must not be used by two threads at once.
TClienteIfood &Cliente_Ifood() {
    static TClienteIfood cliente;
    return cliente;
}

// These actions let ErroIfood through to the caller, a 401 included: nothing is renewed or
// repeated here.
void Ifood_Pronto_Para_Retirar(const QString &order_id) { Cliente_Ifood().Enviar(Requisicao_Ifood::Pronto_Para_Retirar(order_id)); }
void Ifood_Despachar(const QString &order_id) { Cliente_Ifood().Enviar(Requisicao_Ifood::Despachar(order_id)); }
void Ifood_Confirmar(const QString &order_id) { Cliente_Ifood().Enviar(Requisicao_Ifood::Confirmar(order_id)); }
void Ifood_Solicitar_Cancelamento(const QString &order_id, const QString &codigo) {
    Cliente_Ifood().Enviar(Requisicao_Ifood::Solicitar_Cancelamento(order_id, codigo));
}

bool Ifood_Ativo() {
    const TVarIFood &f = Variaveis().ifood;
    return f.Ifood_Ativo && !f.IFood_ClienteID.trimmed().isEmpty() && !f.IFood_ClientSecret.isEmpty();
}

// Leaves an active integration untouched; otherwise clears the flag and sets the closed state and
// its label.
void Iniciar_Estado_Ifood() {
    TVarIFood &f = Variaveis().ifood;
    if (Ifood_Ativo()) return;
    f.Ifood_Ativo = false;
    f.Estado_Loja_Ifood = QStringLiteral("FECHADA");
    f.Texto_Status_Ifood = kTextoIfoodSemCredenciais;
}

TRenovacaoIfood Renovar_Token_Ifood() {
    TVarIFood &f = Variaveis().ifood;
    QByteArray resposta;
    try {
        resposta = Cliente_Ifood().Enviar(Requisicao_Ifood::Token());
    } catch (const ErroIfood &e) {
        // Only a 401 switches the integration off. A time-out or an HTTP 500 leaves the tokens and
        // the flag as they were, so a later call can try again.
        if (e.tipo() != TFalhaIfood::Nao_Autorizado) return TRenovacaoIfood::Falhou;
        f.Texto_Status_Ifood = QStringLiteral("ifood - Token de renovação fora da válidade");
        f.Ifood_Ativo = false;
        dialogos().aviso(QStringLiteral("Token de renovação fora da válidade."));
        return TRenovacaoIfood::Recusado;
    }
    // An answer without a token keeps the tokens in use: writing an empty one would only lose them.
    const QString texto = QString::fromUtf8(resposta);
    const QString acesso = Valor_JSON(texto, QStringLiteral("accessToken"));
    if (acesso.isEmpty()) return TRenovacaoIfood::Falhou;
    f.IFood_AccessToken = acesso;
    f.IFood_RefreshToken = Valor_JSON(texto, QStringLiteral("refreshToken"));
    // Both go to the INI as well, because the next refresh request reads its token from there and
    // not from memory.
    Gravar_Ini(Ini_Configuracoes(), kIni_accessToken, f.IFood_AccessToken);
    Gravar_Ini(Ini_Configuracoes(), kIni_refreshToken, f.IFood_RefreshToken);
    return TRenovacaoIfood::Renovado;
}

// Empty bytes mean inactive or failed. After a 401 the token is renewed but the polling is not
// repeated; the next call uses the new token.
QByteArray Consultar_Eventos_Ifood() {
    if (!Ifood_Ativo()) return {};
    try {
        return Cliente_Ifood().Enviar(Requisicao_Ifood::Polling(merchantIni()));
    } catch (const ErroIfood &e) {
        if (e.tipo() == TFalhaIfood::Seguranca) throw;
        if (e.tipo() == TFalhaIfood::Nao_Autorizado) Renovar_Token_Ifood();
        return {};
    }
}

void Atualizar_Loja_Ifood() {
    const QString merchant = merchantIni();
    if (merchant.isEmpty() || !Ifood_Ativo()) return;
    TVarIFood &f = Variaveis().ifood;
    // The details serve only the diagnostic file, so their failure is written there and the status
    // is still asked.
    try {
        f.Ultima_Resposta_Ifood = QLatin1Char('[') + semTokens(Cliente_Ifood().Enviar(Requisicao_Ifood::Detalhes_Loja(merchant))) + QLatin1Char(']');
        Gravar_Diagnostico_Ifood(QStringLiteral("ultimo_status_merchant_info.txt"), f.Ultima_Resposta_Ifood);
    } catch (const ErroIfood &e) {
        Gravar_Diagnostico_Ifood(QStringLiteral("ultimo_status_merchant_info.txt"),
                          e.mensagem() + QStringLiteral("\nEm: ../merchant/v1.0/merchants/") + merchant);
    }
    try {
        const QByteArray resposta = Cliente_Ifood().Enviar(Requisicao_Ifood::Status_Loja(merchant));
        f.Ultima_Resposta_Ifood = QLatin1Char('[') + semTokens(resposta) + QLatin1Char(']');
        Gravar_Diagnostico_Ifood(QStringLiteral("ultimo_status_merchant_status.txt"), f.Ultima_Resposta_Ifood);
        // The answer is the array of the merchant's operations; the first one's state counts.
        const QJsonDocument doc = QJsonDocument::fromJson(resposta);
        // [{"state":"OK"}] is read through "0.state", a lone object through "state". An answer
        // that is not JSON keeps the earlier state, while a failed request sets FECHADA.
        if (doc.isArray() || doc.isObject()) {
            const QString texto = QString::fromUtf8(resposta);
            f.Estado_Loja_Ifood = Valor_JSON(texto, doc.isArray() ? QStringLiteral("0.state") : QStringLiteral("state"));
        }
    } catch (const ErroIfood &) {
        f.Estado_Loja_Ifood = QStringLiteral("FECHADA");
    }
    atualizarRotulo();
}
