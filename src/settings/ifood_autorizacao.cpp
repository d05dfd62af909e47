/*
 * Obtains iFood access by OAuth and keeps the result in two places, the program-wide iFood
 * variables and the INI file. Each public call builds a form request, sends it, turns the answer
 * into a list of JSON elements, checks the values it needs and then stores them.
 * Solicitar_Autorizacao_Ifood() has to come before Validar_Autorizacao_Ifood(), because the
 * verifier it stores is sent along with the merchant's code. Gerar_Token_Ifood() stands alone and
 * needs just the client id and secret.
 */
#include "settings/ifood_autorizacao.h"

#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/json_valor.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>
#include <vector>

namespace {

const QString kCaminhoUserCode = QStringLiteral("/authentication/v1.0/oauth/userCode");
const QString kCaminhoToken = QStringLiteral("/authentication/v1.0/oauth/token");

// Names and values are percent-encoded before joining, so a separator inside a value cannot split
// the field: a&b c is sent as a%26b%20c. The ampersand is added only once the body has content, so
// the first field has none before it.
TRequisicaoIfood formulario(const QString &caminho, const QList<QPair<QString, QString>> &campos) {
    QByteArray corpo;
    for (const auto &[nome, valor] : campos) {
        if (!corpo.isEmpty()) corpo += '&';
        corpo += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    return {"POST", caminho, {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}}, corpo};
}

// The answer's elements: one object, or each element of an array. Nothing when it is not JSON.
std::optional<std::vector<QJsonValue>> elementos(const QByteArray &resposta) {
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(resposta, &erro);
    // No value means unreadable JSON, an empty answer included. An empty array is valid JSON and
    // gives an empty list instead, so callers must handle that case themselves.
    if (erro.error != QJsonParseError::NoError || doc.isNull()) return std::nullopt;
    std::vector<QJsonValue> r;
    if (doc.isObject()) r.push_back(doc.object());
    else
        for (const QJsonValue &v : doc.array()) r.push_back(v);
    return r;
}

// The answer itself is not shown: it may carry a token.
const QString kRespostaIlegivel = QStringLiteral("A resposta do iFood não pôde ser lida; nada foi alterado.");

// Sends the request; the answer's elements, or the message of what went wrong.
std::optional<std::vector<QJsonValue>> enviar(const TRequisicaoIfood &r, QString &mensagem) {
    QByteArray resposta;
    try {
        // Only ErroIfood is turned into a message; another exception type passes through to the
        // caller. On success mensagem is left untouched, which lets callers pass their result's
        // own field.
        resposta = Cliente_Ifood().Enviar(r);
    } catch (const ErroIfood &e) {
        mensagem = e.mensagem();
        return std::nullopt;
    }
    auto e = elementos(resposta);
    if (!e) mensagem = kRespostaIlegivel;
    return e;
}

// Sets five variables from what the file now holds. The refresh token is not among them and keeps
// the value guardarTokens() gave it.
void recarregar() {
    TVarIFood &f = Variaveis().ifood;
    const TIniFile &ini = Ini_Configuracoes();
    f.IFood_UserCode = Ler_Ini(ini, kIni_userCode);
    f.IFood_VerificationUrlComplete = Ler_Ini(ini, kIni_verificationUrlComplete);
    f.IFood_AuthorizationCode = Ler_Ini(ini, kIni_authorizationCode);
    f.IFood_AuthorizationCodeVerifier = Ler_Ini(ini, kIni_authorizationCodeVerifier);
    f.IFood_AccessToken = Ler_Ini(ini, kIni_accessToken);
}

// The tokens of the answer into the variables and the file; false (nothing written) when an
// element has no access token.
bool guardarTokens(const std::vector<QJsonValue> &resposta, const QString *codigo) {
    if (resposta.empty()) return false;
    // The whole answer is checked in a first pass, before anything is stored, so a bad second
    // element cannot leave the first one's tokens behind. When several elements pass, the last
    // one's tokens remain.
    for (const QJsonValue &e : resposta)
        if (Valor_JSON(e, QStringLiteral("accessToken")).isEmpty()) return false;
    TVarIFood &f = Variaveis().ifood;
    for (const QJsonValue &e : resposta) {
        f.IFood_AccessToken = Valor_JSON(e, QStringLiteral("accessToken"));
        f.IFood_RefreshToken = Valor_JSON(e, QStringLiteral("refreshToken"));
        // The merchant's code is saved in the same write as the tokens it produced. It goes just
        // to the file here; recarregar() later copies it into IFood_AuthorizationCode. With a null
        // pointer the stored code is left alone.
        if (codigo)
            Gravar_Ini(Ini_Configuracoes(), {{&kIni_accessToken, f.IFood_AccessToken},
                                             {&kIni_refreshToken, f.IFood_RefreshToken},
                                             {&kIni_authorizationCode, *codigo}});
        else
            Gravar_Ini(Ini_Configuracoes(), {{&kIni_accessToken, f.IFood_AccessToken}, {&kIni_refreshToken, f.IFood_RefreshToken}});
    }
    return true;
}

const QString kSemToken = QStringLiteral("A resposta do iFood não trouxe o accessToken; nada foi alterado.");

} // namespace

TResultadoIfood Solicitar_Autorizacao_Ifood() {
    TResultadoIfood r;
    Gravar_Ini(Ini_Configuracoes(), kIni_IFOOD_TIPO, QStringLiteral("D"));
    TVarIFood &f = Variaveis().ifood;
    const auto resposta = enviar(formulario(kCaminhoUserCode, {{QStringLiteral("clientId"), f.IFood_ClienteID}}), r.mensagem);
    if (!resposta) return r;
    QString pagina;
    for (const QJsonValue &e : *resposta) {
        const QString codigo = Valor_JSON(e, QStringLiteral("userCode"));
        const QString verificador = Valor_JSON(e, QStringLiteral("authorizationCodeVerifier"));
        const QString url = Valor_JSON(e, QStringLiteral("verificationUrlComplete"));
        // All three values are required together: the code and page are for the merchant, and the
        // verifier is needed later for the token exchange.
        if (codigo.isEmpty() || verificador.isEmpty() || url.isEmpty()) {
            r.mensagem = QStringLiteral("A resposta do iFood não trouxe o código de autorização; nada foi alterado.");
            return r;
        }
        f.IFood_UserCode = codigo;
        f.IFood_AuthorizationCodeVerifier = verificador;
        f.IFood_VerificationUrlComplete = url;
        Gravar_Ini(Ini_Configuracoes(),
                   {{&kIni_userCode, codigo}, {&kIni_authorizationCodeVerifier, verificador}, {&kIni_verificationUrlComplete, url}});
        pagina = url;
    }
    // Reached with an empty page only when the answer was an empty array, since an element without
    // an address has already returned above.
    if (pagina.isEmpty()) {
        r.mensagem = QStringLiteral("A resposta do iFood não trouxe o código de autorização; nada foi alterado.");
        return r;
    }
    // The address comes from outside: only a web page is handed to the system, never a file or
    // another program's scheme.
    const QUrl url(pagina.trimmed());
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        r.mensagem = QStringLiteral("O endereço de confirmação enviado pelo iFood não é uma página segura (https): %1").arg(pagina);
        return r;
    }
    // The parsed address is what gets opened, and success depends on the system accepting it, not
    // on the merchant confirming anything.
    r.ok = Abrir_Arquivo(url.toString());
    return r;
}

TResultadoIfood Validar_Autorizacao_Ifood(const QString &codigo) {
    TResultadoIfood r;
    const TVarIFood &f = Variaveis().ifood;
    // The verifier comes from the variables, where the last user code request left it. A code
    // obtained from an earlier request does not match it, so asking for a new user code
    // invalidates the older pair.
    const auto resposta = enviar(formulario(kCaminhoToken, {{QStringLiteral("grantType"), QStringLiteral("authorization_code")},
                                                           {QStringLiteral("clientId"), f.IFood_ClienteID},
                                                           {QStringLiteral("clientSecret"), f.IFood_ClientSecret},
                                                           {QStringLiteral("authorizationCode"), codigo},
                                                           {QStringLiteral("authorizationCodeVerifier"), f.IFood_AuthorizationCodeVerifier}}),
                                 r.mensagem);
    if (!resposta) return r;
    if (!guardarTokens(*resposta, &codigo)) {
        r.mensagem = kSemToken;
        return r;
    }
    // Must follow guardarTokens(), which writes the file this reads; earlier, it would bring back
    // the previous token.
    recarregar();
    r.ok = true;
    r.mensagem = QStringLiteral("OK - Autorizado");
    return r;
}

TResultadoIfood Gerar_Token_Ifood() {
    TResultadoIfood r;
    Gravar_Ini(Ini_Configuracoes(), kIni_IFOOD_TIPO, QStringLiteral("C"));
    const TVarIFood &f = Variaveis().ifood;
    const auto resposta = enviar(formulario(kCaminhoToken, {{QStringLiteral("grantType"), QStringLiteral("client_credentials")},
                                                           {QStringLiteral("clientId"), f.IFood_ClienteID},
                                                           {QStringLiteral("clientSecret"), f.IFood_ClientSecret}}),
                                 r.mensagem);
    if (!resposta) return r;
    // The null pointer says that no merchant code is involved in this grant, so the authorization
    // code kept in the file survives.
    if (!guardarTokens(*resposta, nullptr)) {
        r.mensagem = kSemToken;
        return r;
    }
    r.ok = true;
    r.mensagem = QStringLiteral("OK - Token gerado");
    recarregar();
    return r;
}
