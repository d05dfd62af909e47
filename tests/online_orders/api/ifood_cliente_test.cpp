// The iFood merchant API client against a fake iFood on 127.0.0.1 over HTTPS: every request as
// iFood receives it, the token renewal in both forms, a refused renewal, the transport failures
// told apart by their codes, malformed answers, cookies, and the JSON member reader.

#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/json_valor.h"
#include "online_orders/telas.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"
#include "support/base/pki_teste.h"
#include "support/base/servidor_https_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include <functional>

using pki_teste::PKI;
using Resposta = ServidorHttpsTeste::Resposta;

namespace {

// Runs the iFood client against a local HTTPS server and checks both what the server received and
// the state the client leaves behind. The fixture points the settings at that server and fills the
// credentials in Variaveis().ifood, which the client's functions read and update. A test first
// scripts an answer for a path, then makes the call, then looks at the recorded requests, the
// shared variables or the settings folder. The recorded requests pile up during a test, so counts
// are taken before a call and compared after it. The last two tests use no server.
Resposta json(const QByteArray &corpo, int status = 200) {
    Resposta r;
    r.status = status;
    r.corpo = corpo;
    r.tipo = QStringLiteral("application/json");
    return r;
}

class ClienteIfood : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PKI().erro.isEmpty()) << PKI().erro.toStdString();
        ASSERT_TRUE(srv.ativo()) << srv.erro().toStdString();
        apontar(srv);
        // The spaces around the id are deliberate: the status test scripts its answers under
        // /merchants/loja-1, so they are reached only if the id is trimmed before it enters the
        // path.
        pasta.definir(QStringLiteral("merchant_ID"), QStringLiteral(" loja-1 "));
        TVarIFood &f = Variaveis().ifood;
        f.IFood_ClienteID = QStringLiteral("cliente-id");
        // The secret holds "&" and "=" because unescaped they would split the form body into extra
        // fields; the token cases expect segredo%26%3Dx.
        f.IFood_ClientSecret = QStringLiteral("segredo&=x");
        f.IFood_AccessToken = QStringLiteral("tok-velho");
        f.IFood_AuthorizationCodeVerifier = QStringLiteral("verif");
        // Set again for each test, since the transport failure test lowers it to 1.
        Cliente_Ifood().tempo_leitura = 10;
    }
    // Sends the client to the given server while the accepted authority stays PKI().ca. A server
    // with a certificate from another authority can therefore be reached but must be refused.
    void apontar(const ServidorHttpsTeste &s) {
        pasta.definir(QStringLiteral("IFOOD_URL_BASE"), s.url(QString()));
        pasta.definir(QStringLiteral("ARQUIVO_CA_HTTPS"), PKI().ca);
    }
    // The headers as sent, without the host line (its port changes).
    static QStringList cabecalhos(const ServidorHttpsTeste::Pedido &p) {
        // Order and repeated names are kept, so a header sent twice, or in another place, changes
        // the comparison.
        QStringList l;
        for (const auto &[k, v] : p.cabecalhos)
            if (k.compare(QLatin1String("Host"), Qt::CaseInsensitive) != 0) l << k + QStringLiteral(": ") + v;
        return l;
    }

    PastaTeste pasta;
    ServidorHttpsTeste srv{PKI().servidorCert, PKI().servidorChave, PKI().ca, true};
};

// The order matters and Cache-Control is expected twice, because the comparison joins the headers
// into one string. The token is the one SetUp puts in use.
const QStringList kJson = {"User-Agent: VelkaroFood", "Cache-Control: no-cache", "Content-Type: application/json",
                           "Accept: application/json", "Authorization: bearer tok-velho", "Cache-Control: no-cache"};

// The list is taken by value, so adding to it leaves kJson as it was for the other cases.
QStringList mais(QStringList l, const QStringList &extra) { return l << extra; }

} // namespace

TEST_F(ClienteIfood, CadaRequisicaoComoOIfoodRecebe) {
    // The space shows the escaping used in the form body: "cod auth" must arrive as cod%20auth,
    // not with a plus sign.
    pasta.definir(QStringLiteral("authorizationCode"), QStringLiteral("cod auth"));
    pasta.definir(QStringLiteral("refreshToken"), QStringLiteral("ref-1"));
    struct Caso {
        const char *nome;
        // A function and not a ready request, so each one is built inside the loop. The two token
        // cases depend on it: each sets IFOOD_TIPO just before calling Token(), and building both
        // up front would mix setting up the cases with running them.
        std::function<TRequisicaoIfood()> requisicao;
        QString metodo, caminho;
        QStringList cabecalhos;
        QByteArray corpo;
    };
    // The token request carries no Authorization header, unlike the requests that use kJson.
    const QStringList form = {"User-Agent: VelkaroFood", "Content-Type: application/x-www-form-urlencoded",
                              "Accept: application/json"};
    const Caso casos[] = {
        {"token C", [&] { pasta.definir(QStringLiteral("IFOOD_TIPO"), QStringLiteral("C")); return Requisicao_Ifood::Token(); },
         "POST", "/authentication/v1.0/oauth/token", form,
         "grantType=client_credentials&clientId=cliente-id&clientSecret=segredo%26%3Dx"},
        {"token D", [&] { pasta.definir(QStringLiteral("IFOOD_TIPO"), QStringLiteral("D")); return Requisicao_Ifood::Token(); },
         "POST", "/authentication/v1.0/oauth/token", form,
         "grantType=refresh_token&clientId=cliente-id&clientSecret=segredo%26%3Dx&authorizationCode=cod%20auth&"
         "authorizationCodeVerifier=verif&refreshToken=ref-1"},
        {"detalhes", [] { return Requisicao_Ifood::Detalhes_Loja(QStringLiteral("loja-1")); }, "GET",
         "/merchant/v1.0/merchants/loja-1", kJson, {}},
        {"status", [] { return Requisicao_Ifood::Status_Loja(QStringLiteral("loja-1")); }, "GET",
         "/merchant/v1.0/merchants/loja-1/status", kJson, {}},
        {"polling", [] { return Requisicao_Ifood::Polling(QStringLiteral("loja-1")); }, "GET", "/order/v1.0/events:polling",
         mais(kJson, {"x-polling-merchants: loja-1"}), {}},
        {"reconhecimento", [] { return Requisicao_Ifood::Reconhecimento({"e1", "e\"2", "e3"}); }, "POST",
         "/order/v1.0/events/acknowledgment", kJson, R"([{"id":"e1"},{"id":"e\"2"},{"id":"e3"}])"},
        {"pedido", [] { return Requisicao_Ifood::Pedido(QStringLiteral("p-1")); }, "GET", "/order/v1.0/orders/p-1",
         {"User-Agent: VelkaroFood", "Content-Type: application/json; charset=UTF-8", "Accept: application/json",
          "Authorization: bearer tok-velho"},
         {}},
        {"confirmar", [] { return Requisicao_Ifood::Confirmar(QStringLiteral("p-1")); }, "POST", "/order/v1.0/orders/p-1/confirm",
         kJson, {}},
        {"pronto", [] { return Requisicao_Ifood::Pronto_Para_Retirar(QStringLiteral("p-1")); }, "POST",
         "/order/v1.0/orders/p-1/readyToPickup", kJson, {}},
        {"despachar", [] { return Requisicao_Ifood::Despachar(QStringLiteral("p-1")); }, "POST", "/order/v1.0/orders/p-1/dispatch",
         kJson, {}},
        {"cancelar", [] { return Requisicao_Ifood::Solicitar_Cancelamento(QStringLiteral("p-1"), QStringLiteral("503")); }, "POST",
         "/order/v1.0/orders/p-1/requestCancellation", kJson,
         R"({"reason": "","cancellationCode": "503"})"},
        // An id holding "/" or "?" stays one path segment.
        {"id hostil", [] { return Requisicao_Ifood::Confirmar(QStringLiteral("a/b?c=1#d e")); }, "POST",
         "/order/v1.0/orders/a%2Fb%3Fc%3D1%23d%20e/confirm", kJson, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The answer is registered under the path without a query. In the case with the odd id the
        // "?" is already written as %3F, so nothing is cut and the whole path is the key.
        srv.responder(c.caminho.section(QLatin1Char('?'), 0, 0), json("{}"));
        // A new client for each case keeps cookies or other connection state of one request out of
        // the next one's headers.
        TClienteIfood cliente;
        const auto antes = srv.pedidos().size();
        EXPECT_EQ(cliente.Enviar(c.requisicao()), QByteArray("{}"));
        const auto pedidos = srv.pedidos();
        // Exactly one more request: a silent retry or an extra token renewal would fail here, and
        // it also guarantees that back() is this case's request.
        ASSERT_EQ(pedidos.size(), antes + 1);
        const auto &p = pedidos.back();
        EXPECT_EQ(p.metodo, c.metodo);
        EXPECT_EQ(p.caminho, c.caminho);
        QStringList esperados = c.cabecalhos;
        // A POST states its length even with no body, so confirming an order expects
        // "Content-Length: 0"; a GET expects no such header.
        if (c.metodo == QLatin1String("POST")) esperados << QStringLiteral("Content-Length: %1").arg(c.corpo.size());
        EXPECT_EQ(cabecalhos(p).join(QLatin1Char('|')).toStdString(), esperados.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(p.corpo.toStdString(), c.corpo.toStdString());
    }
}

TEST_F(ClienteIfood, Polling401RenovaNasDuasFormas) {
    for (const char *tipo : {"C", "D"}) {
        SCOPED_TRACE(tipo);
        pasta.definir(QStringLiteral("IFOOD_TIPO"), QLatin1String(tipo));
        // Put back on every round, because the renewal of the round before stored ref-novo in the
        // settings and form D sends whatever is stored there.
        pasta.definir(QStringLiteral("refreshToken"), QStringLiteral("ref-ini"));
        Variaveis().ifood.IFood_AccessToken = QStringLiteral("tok-velho");
        srv.responder(QStringLiteral("/order/v1.0/events:polling"), json(R"({"message":"token expired"})", 401));
        srv.responder(QStringLiteral("/authentication/v1.0/oauth/token"),
                      json(R"({"accessToken":"tok-novo-)" + QByteArray(tipo) + R"(","refreshToken":"ref-novo","type":"bearer"})"));
        const auto antes = srv.pedidos().size();
        // The turn that meets the 401 returns no events even though the renewal succeeds. It makes
        // two requests, the polling and the token, and does not repeat the polling; the events
        // come with the next call.
        EXPECT_TRUE(Consultar_Eventos_Ifood().isEmpty());
        auto pedidos = srv.pedidos();
        ASSERT_EQ(pedidos.size(), antes + 2);
        EXPECT_EQ(pedidos[antes + 1].caminho, QStringLiteral("/authentication/v1.0/oauth/token"));
        const QString corpo = QString::fromUtf8(pedidos[antes + 1].corpo);
        // Separators count the fields: form C sends three, so 2 "&", and form D sends six, so 5.
        // The "&" inside the secret is escaped and does not add to the count.
        EXPECT_EQ(corpo.count(QLatin1Char('&')), tipo[0] == 'C' ? 2 : 5) << corpo.toStdString();
        if (tipo[0] == 'D') EXPECT_TRUE(corpo.endsWith(QLatin1String("&refreshToken=ref-ini")));
        // The new tokens are in use and in the settings file at once; nothing kept for display holds them.
        const QString novo = QStringLiteral("tok-novo-") + QLatin1String(tipo);
        EXPECT_EQ(Variaveis().ifood.IFood_AccessToken, novo);
        EXPECT_EQ(Variaveis().ifood.IFood_RefreshToken, QStringLiteral("ref-novo"));
        // A new reader on the file proves the tokens reached the disk and not only the variables
        // checked above.
        TIniFile relido(pasta.arquivo(QStringLiteral("ini_configuracoes.ini")));
        EXPECT_EQ(Ler_Ini(relido, kIni_accessToken), novo);
        EXPECT_EQ(Ler_Ini(relido, kIni_refreshToken), QStringLiteral("ref-novo"));
        EXPECT_FALSE(Variaveis().ifood.Ultima_Resposta_Ifood.contains(novo));
        EXPECT_FALSE(Variaveis().ifood.Resposta_Ifood.contains(QLatin1String("ref-novo")));

        srv.responder(QStringLiteral("/order/v1.0/events:polling"), json(R"([{"id":"e1","code":"PLC","orderId":"p1"}])"));
        EXPECT_EQ(Consultar_Eventos_Ifood(), QByteArray(R"([{"id":"e1","code":"PLC","orderId":"p1"}])"));
        // The next polling must already carry the renewed token, without restarting anything.
        EXPECT_EQ(srv.pedidos().back().cabecalho(QStringLiteral("Authorization")), QStringLiteral("bearer ") + novo);
        EXPECT_TRUE(Ifood_Ativo());
    }
}

TEST_F(ClienteIfood, RenovacaoRecusadaDesligaOIfoodNaExecucao) {
    // Polling and renewal both answer 401, so there is no way left to get a valid token.
    srv.responder(QStringLiteral("/order/v1.0/events:polling"), json("{}", 401));
    srv.responder(QStringLiteral("/authentication/v1.0/oauth/token"), json(R"({"error":"invalid"})", 401));
    EXPECT_TRUE(Consultar_Eventos_Ifood().isEmpty());
    EXPECT_FALSE(Ifood_Ativo());
    EXPECT_EQ(Variaveis().ifood.Texto_Status_Ifood, QStringLiteral("ifood - Token de renovação fora da válidade"));
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Token de renovação fora da válidade.")});
    // A refused renewal does not wipe the token in use; it is the inactive state that stops
    // further requests.
    EXPECT_EQ(Variaveis().ifood.IFood_AccessToken, QStringLiteral("tok-velho"));
    // Later turns reach no service and say nothing more.
    const auto antes = srv.pedidos().size();
    EXPECT_TRUE(Consultar_Eventos_Ifood().isEmpty());
    Atualizar_Loja_Ifood();
    EXPECT_EQ(srv.pedidos().size(), antes);
    EXPECT_EQ(dialogosTeste().textos().size(), 1);
}

TEST_F(ClienteIfood, FalhasDoTransporteClassificadasPeloCodigo) {
    // A server whose certificate comes from an authority nobody trusts.
    {
        // Only the certificate and key differ from those of the usual server. The client still
        // accepts PKI().ca alone, so the handshake has to fail.
        ServidorHttpsTeste estranho(PKI().outraServidorCert, PKI().outraServidorChave, PKI().ca, true);
        ASSERT_TRUE(estranho.ativo()) << estranho.erro().toStdString();
        estranho.responder(QStringLiteral("/order/v1.0/orders/p/confirm"), json("{}"));
        apontar(estranho);
        try {
            Ifood_Confirmar(QStringLiteral("p"));
            // Reached only when the call returns normally, so a missing exception fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "aceitou um servidor não confiável";
        } catch (const ErroIfood &e) {
            EXPECT_EQ(e.tipo(), TFalhaIfood::Seguranca) << e.what();
        }
        // The refusal comes before any HTTP request is sent, so the bearer token never reaches
        // this server.
        EXPECT_TRUE(estranho.pedidos().empty());
        // The polling passes a TLS failure on to its caller.
        EXPECT_THROW(Consultar_Eventos_Ifood(), ErroIfood);
    }
    // Back to the fixture's server, as the other one ended with its block and would turn every
    // case below into a connection failure.
    apontar(srv);
    struct Caso {
        const char *nome;
        Resposta resposta;
        TFalhaIfood falha;
        // Zero stands for no HTTP answer at all, as with the stalled and the dropped connection;
        // otherwise it is the status received.
        long status;
    };
    Resposta parado = json("{}");
    // Longer than the read limit of 1 set below, so the client gives up before the answer comes.
    parado.atraso = 4;
    Resposta derrubado;
    derrubado.derrubar = true;
    const Caso casos[] = {
        {"servidor parado", parado, TFalhaIfood::Tempo_Esgotado, 0},
        {"conexão derrubada", derrubado, TFalhaIfood::Conexao, 0},
        {"não autorizado", json("{}", 401), TFalhaIfood::Nao_Autorizado, 401},
        {"pedido inexistente", json(R"({"code":"NotFound"})", 404), TFalhaIfood::Recusado, 404},
        {"erro do servidor", json("", 503), TFalhaIfood::Recusado, 503},
    };
    // Lowered only here, after the TLS part, to make the stalled case end quickly.
    Cliente_Ifood().tempo_leitura = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        srv.responder(QStringLiteral("/order/v1.0/orders/p/dispatch"), c.resposta);
        QElapsedTimer t;
        t.start();
        try {
            Ifood_Despachar(QStringLiteral("p"));
            ADD_FAILURE() << "sem falha";
        } catch (const ErroIfood &e) {
            EXPECT_EQ(e.tipo(), c.falha) << e.what();
            EXPECT_EQ(e.statusHttp(), c.status);
            // The error text may be shown or logged, so it must not contain the access token.
            EXPECT_FALSE(e.mensagem().contains(QLatin1String("tok-velho")));
        }
        // The bound falls between the read limit and the server's delay: waiting for the late
        // answer, or trying several times, would go past it.
        EXPECT_LT(t.elapsed(), 3500);
    }
}

TEST_F(ClienteIfood, EstadoDaLojaERespostasMalformadas) {
    const QString status = QStringLiteral("/merchant/v1.0/merchants/loja-1/status");
    // The store details carry a marked accessToken, so that the file read at the end can show
    // whether that answer was written to it.
    srv.responder(QStringLiteral("/merchant/v1.0/merchants/loja-1"), json(R"({"id":"loja-1","accessToken":"vazou"})"));
    struct Caso {
        const char *nome;
        Resposta resposta;
        QString estado, rotulo;
    };
    // The order of the cases matters, as the state carries over from one to the next. The first
    // takes "OK" from the first operation although the second is closed. A null state gives an
    // empty text, which the malformed answer then leaves alone, while an HTTP failure sets
    // FECHADA. Only "OK" gives the open label here.
    const Caso casos[] = {
        {"aberta", json(R"([{"operation":"delivery","state":"OK"},{"operation":"takeout","state":"CLOSED"}])"), "OK", "ifood loja aberta"},
        {"fechada", json(R"([{"operation":"delivery","state":"CLOSED"}])"), "CLOSED", "ifood loja fechada"},
        {"sem estado", json(R"([{"operation":"delivery","state":null}])"), "", "ifood loja fechada"},
        // An answer that is not JSON leaves the state as it was.
        {"malformada", json("<html>"), "", "ifood loja fechada"},
        {"falha", json("{}", 500), "FECHADA", "ifood loja fechada"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        srv.responder(status, c.resposta);
        Atualizar_Loja_Ifood();
        EXPECT_EQ(Variaveis().ifood.Estado_Loja_Ifood, c.estado);
        EXPECT_EQ(Variaveis().ifood.Texto_Status_Ifood, c.rotulo);
    }
    QFile info(pasta.arquivo(QStringLiteral("ultimo_status_merchant_info.txt")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray texto = info.readAll();
    // The file still begins with a status list after the last two cases, whose bodies were
    // "<html>" and "{}", so neither of them took its place.
    EXPECT_TRUE(texto.startsWith("[{")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("vazou"));

    // A token answer without a token, or not JSON, keeps the tokens in use.
    for (const QByteArray &corpo : {QByteArray("<html>"), QByteArray(R"({"refreshToken":"r"})"), QByteArray("[]")}) {
        // These answers come with status 200, so the renewal has to judge the content. A refresh
        // token without an access token counts as a failure too.
        srv.responder(QStringLiteral("/authentication/v1.0/oauth/token"), json(corpo));
        EXPECT_EQ(Renovar_Token_Ifood(), TRenovacaoIfood::Falhou) << corpo.toStdString();
        EXPECT_EQ(Variaveis().ifood.IFood_AccessToken, QStringLiteral("tok-velho"));
    }
    // An empty merchant id: no merchant request.
    pasta.definir(QStringLiteral("merchant_ID"), QString());
    const auto antes = srv.pedidos().size();
    Atualizar_Loja_Ifood();
    EXPECT_EQ(srv.pedidos().size(), antes);
}

TEST_F(ClienteIfood, CookiesGuardadosEntreRequisicoes) {
    Resposta comCookie = json("{}");
    // Path=/ makes the cookie valid for both order paths. Only the name and value go back, without
    // the attribute.
    comCookie.cabecalhos = {{QStringLiteral("Set-Cookie"), QStringLiteral("sessao=abc; Path=/")}};
    srv.responder(QStringLiteral("/order/v1.0/orders/p/confirm"), comCookie);
    srv.responder(QStringLiteral("/order/v1.0/orders/p/dispatch"), json("{}"));
    // The same object sends both requests, because the cookie is expected to last within one
    // client.
    TClienteIfood cliente;
    cliente.Enviar(Requisicao_Ifood::Confirmar(QStringLiteral("p")));
    cliente.Enviar(Requisicao_Ifood::Despachar(QStringLiteral("p")));
    EXPECT_EQ(srv.pedidos().back().cabecalho(QStringLiteral("Cookie")), QStringLiteral("sessao=abc"));
}

TEST_F(ClienteIfood, SemCredenciaisOIfoodFicaDesligado) {
    // One missing credential is enough: the client id and the tokens from SetUp are still filled
    // in.
    Variaveis().ifood.IFood_ClientSecret.clear();
    Iniciar_Estado_Ifood();
    EXPECT_FALSE(Ifood_Ativo());
    EXPECT_EQ(Variaveis().ifood.Texto_Status_Ifood, kTextoIfoodSemCredenciais);
    EXPECT_TRUE(Consultar_Eventos_Ifood().isEmpty());
    // Nothing was sent at all, not even an attempt to get a token.
    EXPECT_TRUE(srv.pedidos().empty());
}

TEST(ValorJSON, MembroPorCaminho) {
    const QString doc = QStringLiteral(R"({"a":{"b":[{"c":"texto"},{"c":12},{"c":1.5},{"c":true},{"c":null}]},"o":{"x":1}})");
    // A number in the path is a position in an array. The default comes back for a null, a
    // position past the end (9 of 5 items), a missing member, an empty segment ("a..b") and a name
    // used on an array ("a.b.c"). Numbers and booleans come back as text, and an object as compact
    // JSON.
    const struct {
        const char *caminho;
        const char *esperado;
    } casos[] = {
        {"a.b.0.c", "texto"}, {"a.b.1.c", "12"}, {"a.b.2.c", "1.5"}, {"a.b.3.c", "true"}, {"a.b.4.c", "padrão"},
        {"a.b.9.c", "padrão"}, {"a.x", "padrão"}, {"o", R"({"x":1})"}, {"a..b", "padrão"}, {"a.b.c", "padrão"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Valor_JSON(doc, QLatin1String(c.caminho), QStringLiteral("padrão")), QString::fromUtf8(c.esperado)) << c.caminho;
    // The root may itself be an array, as in the store's status answer, so a path can start with a
    // position.
    EXPECT_EQ(Valor_JSON(QStringLiteral("[{\"state\":\"OK\"}]"), QStringLiteral("0.state")), QStringLiteral("OK"));
    EXPECT_EQ(Valor_JSON(QStringLiteral("não é json"), QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(RotuloIfood, SegueOEstadoDoIfood) {
    QWidget janela;
    auto *rotulo = new QLabel(QStringLiteral("ifood loja fechada"), &janela);
    // The label is found by this object name inside the window, so renaming it would leave the
    // text unchanged. The window is its parent and deletes it.
    rotulo->setObjectName(QStringLiteral("lb_status"));
    Variaveis().ifood.Texto_Status_Ifood = QStringLiteral("ifood loja aberta");
    Mostrar_Status_Ifood(&janela);
    EXPECT_EQ(rotulo->text(), QStringLiteral("ifood loja aberta"));
    Mostrar_Status_Ifood(nullptr);  // no window: nothing
}
