// The iFood authorisation buttons of the settings screen against the fake iFood on 127.0.0.1
// over HTTPS: each request as iFood receives it, and for each button a good answer, an error
// status, an answer that is not JSON, one without the values asked for and a server the client
// does not trust; a failure shows its message and changes nothing but what is written before
// the request leaves (IFOOD_TIPO).

#include "apoio_configuracoes.h"

#include "online_orders/agendador.h"
#include "settings/ifood_autorizacao.h"
#include "support/base/pki_teste.h"
#include "support/base/servidor_https_teste.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>

using pki_teste::PKI;
using Resposta = ServidorHttpsTeste::Resposta;

namespace {

// Receives what the program asks the desktop to open.
class PaginasAbertas : public QObject {
    Q_OBJECT
public:
    QStringList urls;
    PaginasAbertas() {
        // While this object lives, QDesktopServices::openUrl hands these schemes to abrir()
        // instead of starting a browser. "file" is among them so that an attempt to open a local
        // path is recorded too.
        for (const char *e : {"https", "http", "file"}) QDesktopServices::setUrlHandler(QLatin1String(e), this, "abrir");
    }
    ~PaginasAbertas() override {
        // The handlers point to this object, so they must be removed before it is gone.
        for (const char *e : {"https", "http", "file"}) QDesktopServices::unsetUrlHandler(QLatin1String(e));
    }
    // Qt calls the handler by its name through the meta-object system, which is why it has to be
    // invokable.
    Q_INVOKABLE void abrir(const QUrl &url) { urls << url.toString(); }
};

Resposta json(const QByteArray &corpo, int status = 200) {
    Resposta r;
    r.status = status;
    r.corpo = corpo;
    r.tipo = QStringLiteral("application/json");
    return r;
}

const QString kUserCode = QStringLiteral("/authentication/v1.0/oauth/userCode");
const QString kToken = QStringLiteral("/authentication/v1.0/oauth/token");

// The authorisation state as the file and the program hold it.
const TChaveIni *const kChaves[] = {&kIni_IFOOD_TIPO, &kIni_userCode, &kIni_authorizationCodeVerifier, &kIni_verificationUrlComplete,
                                    &kIni_authorizationCode, &kIni_accessToken, &kIni_refreshToken};

// Starts each test from a complete old authorisation, in the file and in the program's variables,
// with values unlike those the fake server answers. A test can then tell a value that was replaced
// from one that was left alone.
class IfoodAutorizacao : public ConfiguracaoTeste {
public:
    void SetUp() override {
        ConfiguracaoTeste::SetUp();
        ASSERT_TRUE(PKI().erro.isEmpty()) << PKI().erro.toStdString();
        ASSERT_TRUE(srv.ativo()) << srv.erro().toStdString();
        apontar(srv);
        definir(QStringLiteral("IFOOD_TIPO"), QStringLiteral("C"));
        definir(QStringLiteral("userCode"), QStringLiteral("velho-uc"));
        definir(QStringLiteral("authorizationCodeVerifier"), QStringLiteral("velho-verif"));
        definir(QStringLiteral("verificationUrlComplete"), QStringLiteral("https://velho"));
        definir(QStringLiteral("authorizationCode"), QStringLiteral("velho-code"));
        definir(QStringLiteral("accessToken"), QStringLiteral("tok-velho"));
        definir(QStringLiteral("refreshToken"), QStringLiteral("ref-velho"));
        // Makes the screen open with check_desativar_ifood ticked, which the "2 - Validar" test
        // needs in order to see it cleared.
        definir(QStringLiteral("DELIVERY_DESATIVAR_IFOOD"), QStringLiteral("1"));
        TVarIFood &f = Variaveis().ifood;
        // The space here and the "&=+" in the secret make the form encoding matter: sent raw,
        // "segredo&=+" would be cut at the "&" and arrive as two fields.
        f.IFood_ClienteID = QStringLiteral("cliente id");
        f.IFood_ClientSecret = QStringLiteral("segredo&=+");
        // Deliberately different from the "velho-verif" in the file, so that a request shows which
        // of the two it was built from.
        f.IFood_AuthorizationCodeVerifier = QStringLiteral("verif-da-partida");
        f.IFood_AccessToken = QStringLiteral("tok-velho");
    }
    // Sends the program to the given server and names PKI().ca as the authority to check
    // certificates against. The address changes between rounds of the failure test; the authority
    // stays the same.
    void apontar(const ServidorHttpsTeste &s) {
        definir(QStringLiteral("IFOOD_URL_BASE"), s.url(QString()));
        definir(QStringLiteral("ARQUIVO_CA_HTTPS"), PKI().ca);
    }
    // One map with the keys of the file and the variables of the program, so that a single
    // comparison covers both. The "var:" prefix keeps accessToken in the file apart from its copy
    // in memory.
    std::map<QString, QString> estado() {
        std::map<QString, QString> r;
        for (const TChaveIni *k : kChaves) r[QString::fromLatin1(k->nome)] = ler(*k);
        const TVarIFood &f = Variaveis().ifood;
        r["var:accessToken"] = f.IFood_AccessToken;
        r["var:refreshToken"] = f.IFood_RefreshToken;
        r["var:userCode"] = f.IFood_UserCode;
        r["var:verifier"] = f.IFood_AuthorizationCodeVerifier;
        r["var:url"] = f.IFood_VerificationUrlComplete;
        return r;
    }
    // The fields of a form body, in order.
    static QStringList campos(const QByteArray &corpo) {
        // Split first and decoded afterwards, so an encoded separator stays inside its value:
        // "authorizationCode=COD%2077%26x" gives the one field "authorizationCode=COD 77&x".
        QStringList r;
        for (const QByteArray &par : corpo.split('&')) {
            // The first "=" ends the name; any later one belongs to the value.
            const int i = par.indexOf('=');
            // fromPercentEncoding leaves a "+" as it is, so a space sent as "+" would fail the
            // comparison: the tests expect it as %20.
            r << QString::fromUtf8(QByteArray::fromPercentEncoding(par.left(i))) + QLatin1Char('=') +
                     QString::fromUtf8(QByteArray::fromPercentEncoding(par.mid(i + 1)));
        }
        return r;
    }

    // GoogleTest builds a new fixture for each test, so the list of requests starts empty every
    // time and can be compared by its size.
    ServidorHttpsTeste srv{PKI().servidorCert, PKI().servidorChave, PKI().ca, true};
};

TEST_F(IfoodAutorizacao, SolicitarAutorizacaoGuardaOCodigoEAbreAPagina) {
    // In place before the click, so that the confirmation page is recorded instead of opening on
    // the desktop.
    PaginasAbertas paginas;
    srv.responder(kUserCode, json(R"({"userCode":"ABCD-1234","authorizationCodeVerifier":"verif-1",)"
                                  R"("verificationUrlComplete":"https://portal.ifood.com.br/apps/code?c=ABCD-1234","expiresIn":600})"));
    abrir();
    tela->Button1->click();
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('\n').toStdString();
    // Fatal on a mismatch, because front() is used right below. The click has finished the
    // exchange by the time it returns.
    ASSERT_EQ(srv.pedidos().size(), 1u);
    const auto p = srv.pedidos().front();
    EXPECT_EQ(p.metodo, QStringLiteral("POST"));
    EXPECT_EQ(p.caminho, kUserCode);
    EXPECT_EQ(p.cabecalho(QStringLiteral("Content-Type")), QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(p.cabecalho(QStringLiteral("Accept")), QStringLiteral("application/json"));
    EXPECT_EQ(campos(p.corpo), QStringList{QStringLiteral("clientId=cliente id")});
    // It was "C" in SetUp: asking for a user code switches the workstation to distributed mode.
    EXPECT_EQ(ler(kIni_IFOOD_TIPO), QStringLiteral("D"));
    EXPECT_EQ(ler(kIni_userCode), QStringLiteral("ABCD-1234"));
    EXPECT_EQ(ler(kIni_authorizationCodeVerifier), QStringLiteral("verif-1"));
    EXPECT_EQ(ler(kIni_verificationUrlComplete), QStringLiteral("https://portal.ifood.com.br/apps/code?c=ABCD-1234"));
    // The verifier must also replace the one in memory, because "2 - Validar" sends the value held
    // there.
    EXPECT_EQ(Variaveis().ifood.IFood_AuthorizationCodeVerifier, QStringLiteral("verif-1"));
    EXPECT_EQ(paginas.urls, QStringList{QStringLiteral("https://portal.ifood.com.br/apps/code?c=ABCD-1234")});
    // The tokens in use are not touched by this step.
    EXPECT_EQ(ler(kIni_accessToken), QStringLiteral("tok-velho"));
}

TEST_F(IfoodAutorizacao, ValidarTrocaOCodigoPorTokensEDesmarcaDesativar) {
    srv.responder(kToken, json(R"({"accessToken":"tok-novo","refreshToken":"ref-novo","type":"bearer","expiresIn":21600})"));
    abrir();
    ASSERT_TRUE(marca(QStringLiteral("check_desativar_ifood"))->isChecked());
    // The box opens with the code from the file; the test then types another, whose space and "&"
    // must survive the encoding.
    EXPECT_EQ(caixa(QStringLiteral("edit_codigo_ifood"))->text(), QStringLiteral("velho-code"));
    caixa(QStringLiteral("edit_codigo_ifood"))->setText(QStringLiteral("COD 77&x"));
    tela->Button2->click();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("OK - Autorizado")});
    // Ticked a moment ago: a successful exchange clears it on the screen, and the file follows
    // when the settings are saved further down.
    EXPECT_FALSE(marca(QStringLiteral("check_desativar_ifood"))->isChecked());
    ASSERT_EQ(srv.pedidos().size(), 1u);
    // Before any "1 - Solicitar autorização" of this run, the verifier loaded at start goes.
    EXPECT_EQ(campos(srv.pedidos().front().corpo),
              (QStringList{"grantType=authorization_code", "clientId=cliente id", "clientSecret=segredo&=+", "authorizationCode=COD 77&x",
                           "authorizationCodeVerifier=verif-da-partida"}));
    EXPECT_EQ(ler(kIni_accessToken), QStringLiteral("tok-novo"));
    EXPECT_EQ(ler(kIni_refreshToken), QStringLiteral("ref-novo"));
    EXPECT_EQ(ler(kIni_authorizationCode), QStringLiteral("COD 77&x"));
    EXPECT_EQ(ler(kIni_IFOOD_TIPO), QStringLiteral("C"));
    // Reloaded from the file.
    const TVarIFood &f = Variaveis().ifood;
    EXPECT_EQ(f.IFood_AccessToken, QStringLiteral("tok-novo"));
    EXPECT_EQ(f.IFood_RefreshToken, QStringLiteral("ref-novo"));
    EXPECT_EQ(f.IFood_AuthorizationCode, QStringLiteral("COD 77&x"));
    // The request carried "verif-da-partida" from memory, yet memory now holds the file's
    // "velho-verif". This is the sign that the variables were read again from the file after the
    // tokens were stored.
    EXPECT_EQ(f.IFood_AuthorizationCodeVerifier, QStringLiteral("velho-verif"));
    EXPECT_EQ(f.IFood_UserCode, QStringLiteral("velho-uc"));
    // Saved afterwards, iFood is switched on for this workstation.
    Variaveis().ifood.Ifood_Ativo = false;
    dialogosTeste().limpar();
    // Saving writes the cleared tick as "0", and it also has to set Ifood_Ativo, put to false just
    // above, and leave the order worker running.
    gravar();
    EXPECT_EQ(ler(kIni_DELIVERY_DESATIVAR_IFOOD), QStringLiteral("0"));
    EXPECT_TRUE(Variaveis().ifood.Ifood_Ativo);
    EXPECT_TRUE(Worker_Ativo());
}

TEST_F(IfoodAutorizacao, GerarTokenPelasCredenciaisEmUso) {
    // A workstation started in distributed mode sends the distributed application's pair.
    definir(QStringLiteral("IFOOD_TIPO"), QStringLiteral("D"));
    // The object comes wrapped in an array here, unlike in the test above; the tokens must be
    // found in this form too.
    srv.responder(kToken, json(R"([{"accessToken":"tok-c","refreshToken":"ref-c"}])"));
    abrir();
    tela->Button18->click();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("OK - Token gerado")});
    ASSERT_EQ(srv.pedidos().size(), 1u);
    // The whole list is compared, so an authorisation code or a verifier sent along would fail the
    // test: this kind of grant uses the credentials alone.
    EXPECT_EQ(campos(srv.pedidos().front().corpo),
              (QStringList{"grantType=client_credentials", "clientId=cliente id", "clientSecret=segredo&=+"}));
    // Set to "D" at the start of this test, so the button itself must have changed it back.
    EXPECT_EQ(ler(kIni_IFOOD_TIPO), QStringLiteral("C"));
    EXPECT_EQ(ler(kIni_accessToken), QStringLiteral("tok-c"));
    EXPECT_EQ(ler(kIni_refreshToken), QStringLiteral("ref-c"));
    EXPECT_EQ(ler(kIni_authorizationCode), QStringLiteral("velho-code"));
    EXPECT_EQ(Variaveis().ifood.IFood_AccessToken, QStringLiteral("tok-c"));
}

// Runs the three buttons against the five failures, fifteen rounds in all, and compares the state
// before and after each one.
TEST_F(IfoodAutorizacao, FalhasMostramAMensagemENadaMudaAlemDoTipo) {
    struct Botao {
        const char *nome;
        QString caminho;
        QString tipoDepois;  // what IFOOD_TIPO holds afterwards ("C" before)
        // A function and not a pointer, because each round opens a new screen with new buttons.
        std::function<QPushButton *(Tform_configuracoes &)> botao;
    };
    const std::vector<Botao> botoes = {
        {"1 - Solicitar autorização", kUserCode, QStringLiteral("D"), [](Tform_configuracoes &t) { return t.Button1; }},
        {"2 - Validar", kToken, QStringLiteral("C"), [](Tform_configuracoes &t) { return t.Button2; }},
        {"Gerar novo token de acesso", kToken, QStringLiteral("C"), [](Tform_configuracoes &t) { return t.Button18; }},
    };
    struct Falha {
        const char *nome;
        std::function<void(IfoodAutorizacao &, const QString &caminho)> preparar;
        QString trecho;  // part of the message shown
        // Marks the round that uses a second server, with a certificate the client must refuse;
        // preparar is not called for it.
        bool estranho = false;
    };
    const std::vector<Falha> falhas = {
        {"status 500", [](IfoodAutorizacao &t, const QString &c) { t.srv.responder(c, json(R"({"error":"x"})", 500)); },
         QStringLiteral("HTTP 500")},
        {"status 401", [](IfoodAutorizacao &t, const QString &c) { t.srv.responder(c, json(R"({"error":"x"})", 401)); },
         QStringLiteral("HTTP 401")},
        {"json malformado", [](IfoodAutorizacao &t, const QString &c) { t.srv.responder(c, json(R"({"accessToken":"tok-x", )")); },
         QStringLiteral("não pôde ser lida")},
        {"sem os valores", [](IfoodAutorizacao &t, const QString &c) { t.srv.responder(c, json(R"({"message":"ok"})")); },
         QStringLiteral("nada foi alterado")},
        {"certificado não confiável", [](IfoodAutorizacao &, const QString &) {}, QStringLiteral("SSL"), true},
    };
    PaginasAbertas paginas;
    for (const Botao &b : botoes) {
        for (const Falha &f : falhas) {
            SCOPED_TRACE(std::string(b.nome) + " / " + f.nome);
            // Needed in each round, since "1 - Solicitar autorização" leaves "D" behind even when
            // it fails.
            definir(QStringLiteral("IFOOD_TIPO"), QStringLiteral("C"));
            dialogosTeste().limpar();
            std::unique_ptr<ServidorHttpsTeste> estranho;
            if (f.estranho) {
                estranho = std::make_unique<ServidorHttpsTeste>(PKI().outraServidorCert, PKI().outraServidorChave, PKI().ca, true);
                ASSERT_TRUE(estranho->ativo()) << estranho->erro().toStdString();
                // A good answer for whichever button is pressed, holding all the values asked for.
                // If the certificate were accepted, the click would succeed and the checks below
                // would fail.
                estranho->responder(b.caminho, json(R"({"accessToken":"tok-x","userCode":"u","authorizationCodeVerifier":"v",)"
                                                    R"("verificationUrlComplete":"https://x"})"));
                apontar(*estranho);
            } else {
                // Must be repeated: after a round with the other server the stored address still
                // leads to that one, which no longer exists.
                apontar(srv);
                f.preparar(*this, b.caminho);
            }
            // Taken after the address and IFOOD_TIPO are set but before the screen opens, so that
            // changes made by opening it would show up as well.
            const auto antes = estado();
            abrir();
            b.botao(*tela)->click();
            // Exactly one message, neither silence nor a second one; it is fatal because front()
            // follows.
            ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
            EXPECT_TRUE(dialogosTeste().textos().front().contains(f.trecho)) << dialogosTeste().textos().front().toStdString();
            // Neither a token nor a secret in the message.
            for (const char *segredo : {"tok-velho", "tok-x", "segredo", "ref-velho"})
                EXPECT_FALSE(dialogosTeste().textos().front().contains(QLatin1String(segredo))) << segredo;
            auto depois = estado();
            EXPECT_EQ(depois["IFOOD_TIPO"], b.tipoDepois);
            // Once checked, the type is put back to its earlier value so that the rest can be
            // compared as a whole. For the first button it went from "C" to "D"; without this line
            // the maps would always differ there.
            depois["IFOOD_TIPO"] = antes.at("IFOOD_TIPO");
            EXPECT_EQ(depois, antes);
            if (estranho) {
                // The handshake has to fail before any HTTP request is sent, so neither the client
                // secret nor the code reaches this server.
                EXPECT_TRUE(estranho->pedidos().empty());
            }
            EXPECT_TRUE(paginas.urls.isEmpty());
            // Closes the screen before the next round rewrites the settings, and while the second
            // server, if there is one, still exists.
            tela.reset();
        }
    }
}

TEST_F(IfoodAutorizacao, PaginaDeConfirmacaoSoHttps) {
    PaginasAbertas paginas;
    // The answer is complete and just the scheme of the address is wrong, so the refusal can come
    // from nothing but the check on that address.
    srv.responder(kUserCode, json(R"({"userCode":"U1","authorizationCodeVerifier":"V1","verificationUrlComplete":"file:///etc/passwd"})"));
    abrir();
    tela->Button1->click();
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    EXPECT_TRUE(dialogosTeste().textos().front().contains(QStringLiteral("https"))) << dialogosTeste().textos().front().toStdString();
    // PaginasAbertas also handles "file", so an attempt to open this address would have been
    // recorded here.
    EXPECT_TRUE(paginas.urls.isEmpty());
}

} // namespace

#include "ifood_autorizacao_test.moc"
