// HTTPS exchanges with the fake web service: what goes on the wire, the client certificate, the
// server checks, time-outs with and without the send thread, failures and their messages, a
// large answer and one exchange at a time per facade.

#include "apoio_seguranca.h"

#include "support/base/servidor_https_teste.h"

#include <QElapsedTimer>

#include <algorithm>
#include <thread>

using namespace apoio_seguranca;
using pki_teste::PKI;
using Resposta = ServidorHttpsTeste::Resposta;

namespace {

const std::string kAcao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
const QString kCaminho = QStringLiteral("/ws/NFeStatusServico4.asmx");

class Https : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(PKI().erro, QString());
        ASSERT_TRUE(srv.ativo()) << srv.erro().toStdString();
        ssl = NovoFacade();
    }
    std::string url(const QString &caminho = kCaminho) const { return srv.url(caminho).toStdString(); }

    ServidorHttpsTeste srv;
    std::unique_ptr<TDFeSSL> ssl;
};

}  // namespace

TEST_F(Https, CabecalhosECorpoExatosComCertificadoDoCliente) {
    srv.responder(kCaminho, {200, "<retConsStatServ>ação</retConsStatServ>"});
    const std::string corpo = "<soap12:Envelope>consulta de situação</soap12:Envelope>";
    EXPECT_EQ(ssl->Enviar(corpo, url(), kAcao), "<retConsStatServ>ação</retConsStatServ>");
    EXPECT_EQ(ssl->HTTPResultCode(), 200);
    const auto pedidos = srv.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto &p = pedidos[0];
    EXPECT_EQ(p.metodo, QStringLiteral("POST"));
    EXPECT_EQ(p.caminho, kCaminho);
    EXPECT_EQ(p.corpo, QByteArray::fromStdString(corpo));
    const std::vector<std::pair<QString, QString>> esperados{
        {"Host", QStringLiteral("127.0.0.1:%1").arg(srv.porta())},
        {"User-Agent", "ZARu/1.0"},
        {"Content-Type", "application/soap+xml; charset=utf-8; charset=utf-8"},
        {"Accept-Charset", "utf-8"},
        {"SOAPAction", QString::fromStdString("\"" + kAcao + "\"")},
        {"Content-Length", QString::number(corpo.size())},
    };
    EXPECT_EQ(p.cabecalhos, esperados);
    EXPECT_TRUE(p.cliente.contains(QStringLiteral("commonName=EMPRESA TESTE LTDA:11222333000181"))) << p.cliente.toStdString();

    // An Authorization line goes with the others; a GET has no body.
    srv.responder(QStringLiteral("/pedidos"), {200, "[]", "application/json"});
    EXPECT_EQ(ssl->Enviar("", url(QStringLiteral("/pedidos")), "", "application/json", "Bearer abc"), "[]");
    const auto get = srv.pedidos().back();
    EXPECT_EQ(get.metodo, QStringLiteral("GET"));
    EXPECT_EQ(get.cabecalho(QStringLiteral("Authorization")), QStringLiteral("Bearer abc"));
    EXPECT_EQ(get.cabecalho(QStringLiteral("SOAPAction")), QString());
    EXPECT_TRUE(get.corpo.isEmpty());
}

TEST_F(Https, ServidorNaoConfiavelOuDeOutroNomeRecusado) {
    srv.responder(kCaminho, {200, "<ok/>"});
    // The same server under a name its certificate does not carry.
    const std::string outroNome = srv.url(kCaminho, QStringLiteral("localhost")).toStdString();
    const std::string nome = Erro([&] { ssl->Enviar("<x/>", outroNome, kAcao); });
    EXPECT_NE(nome.find("Erro Interno: 12175\r\nErro HTTP: 0\r\nURL: " + outroNome + "\r\nErro: 12175 - "), std::string::npos) << nome;

    ServidorHttpsTeste falso(PKI().outraServidorCert, PKI().outraServidorChave, PKI().ca);
    ASSERT_TRUE(falso.ativo()) << falso.erro().toStdString();
    falso.responder(kCaminho, {200, "<autorizado/>"});
    const std::string ca = Erro([&] { ssl->Enviar("<x/>", falso.url(kCaminho).toStdString(), kAcao); });
    EXPECT_NE(ca.find("Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança"), std::string::npos) << ca;
    EXPECT_TRUE(falso.pedidos().empty());

    // A client certificate of an authority the server does not know gets no answer.
    auto estranho = NovoFacade(PKI().caDesconhecida.serie);
    EXPECT_NE(Erro([&] { estranho->Enviar("<x/>", url(), kAcao); }), "(nenhum erro)");
    EXPECT_TRUE(srv.pedidos().empty());
}

TEST_F(Https, ServidorMudoFalhaNoTempoComESemThread) {
    srv.responder(QStringLiteral("/mudo"), {200, "<tarde/>", {}, 20});
    srv.responder(kCaminho, {200, "<ok/>"});
    ssl->TimeOut = 2000;
    QElapsedTimer t;
    t.start();
    const std::string direto = Erro([&] { ssl->Enviar("<x/>", url(QStringLiteral("/mudo")), kAcao); });
    EXPECT_NE(direto.find("Erro Interno: 12002\r\n"), std::string::npos) << direto;
    EXPECT_NE(direto.find("Erro: 12002 - TimeOut de Requisição"), std::string::npos) << direto;
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), 6000);

    ssl->TimeOutPorThread = true;
    t.restart();
    EXPECT_EQ(Erro([&] { ssl->Enviar("<x/>", url(QStringLiteral("/mudo")), kAcao); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), 4000);
    // The abandoned send is aborted and lets the next one through.
    t.restart();
    EXPECT_EQ(ssl->Enviar("<x/>", url(), kAcao), "<ok/>");
    EXPECT_LT(t.elapsed(), 4000);
    EXPECT_EQ(Erro([&] { ssl->Enviar("", url(), kAcao); }), "TDFeSendThread, parâmetros inválidos");
    // An empty answer through the thread ends at once as a time-out.
    srv.responder(QStringLiteral("/vazio"), {200, ""});
    ssl->TimeOut = 10000;
    t.restart();
    EXPECT_EQ(Erro([&] { ssl->Enviar("<x/>", url(QStringLiteral("/vazio")), kAcao); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    EXPECT_LT(t.elapsed(), 5000);
    // A transport failure inside the thread keeps its wrapped message.
    srv.responder(QStringLiteral("/derruba"), {200, "", {}, 0, true});
    const std::string caiu = Erro([&] { ssl->Enviar("<x/>", url(QStringLiteral("/derruba")), kAcao); });
    EXPECT_EQ(caiu.rfind("Erro na thread de envio: Erro Interno: 12031\r\n", 0), 0u) << caiu;
}

TEST_F(Https, Http500ComFalhaSoapERespostaGrande) {
    const QByteArray falha = "<soap:Fault><soap:Reason>Rejeicao: XML mal formado</soap:Reason></soap:Fault>";
    srv.responder(QStringLiteral("/falha"), {500, falha});
    const std::string m = Erro([&] { ssl->Enviar("<x/>", url(QStringLiteral("/falha")), kAcao); });
    const std::string esperado = "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + url(QStringLiteral("/falha")) + "\r\n\r\n" +
                                 falha.toStdString();
    EXPECT_EQ(m, esperado);
    EXPECT_EQ(ssl->HTTPResultCode(), 500);
    // Without the status check the body comes back.
    EXPECT_EQ(ssl->Enviar("<x/>", url(QStringLiteral("/falha")), kAcao, {}, {}, false), falha.toStdString());

    QByteArray grande;
    for (int i = 0; grande.size() < 200 * 1024; ++i) grande += "<item n=\"" + QByteArray::number(i) + "\">ação</item>";
    srv.responder(QStringLiteral("/grande"), {200, grande});
    EXPECT_EQ(ssl->Enviar("<x/>", url(QStringLiteral("/grande")), kAcao), grande.toStdString());
}

TEST_F(Https, DuasThreadsNumFacadeNuncaSeSobrepoem) {
    srv.responder(kCaminho, {200, "<ok/>", {}, 0.15});
    std::atomic<int> certos{0};
    auto enviar = [&] {
        for (int i = 0; i < 3; ++i) {
            try {
                if (ssl->Enviar("<x/>", url(), kAcao) == "<ok/>") ++certos;
            } catch (...) {
            }
        }
    };
    ssl->CarregarCertificado();
    std::thread a(enviar), b(enviar);
    a.join();
    b.join();
    EXPECT_EQ(certos.load(), 6);
    auto pedidos = srv.pedidos();
    ASSERT_EQ(pedidos.size(), 6u);
    std::sort(pedidos.begin(), pedidos.end(), [](const auto &x, const auto &y) { return x.inicio < y.inicio; });
    for (size_t i = 1; i < pedidos.size(); ++i) EXPECT_GE(pedidos[i].inicio, pedidos[i - 1].fim) << i;
}
