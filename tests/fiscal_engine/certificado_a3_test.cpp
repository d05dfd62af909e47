// A3 certificates: the company's certificate and key on a smart card (a SoftHSM2 token behind a
// module that locks the PIN and lets the card be pulled out), found by serial number, read, its
// PIN handed once per process and cleared on unload; signing with the card's key (checked by
// xmlsec1), the card's certificate as TLS client certificate, and the PIN's three answers.

#include "apoio_seguranca.h"
#include "apoio_token.h"

#include "fiscal_engine/security/token_pkcs11.h"
#include "support/base/servidor_https_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace apoio_seguranca;
using apoio_token::TokenTeste;
using pki_teste::PKI;

namespace {

const std::string kPinErrado = "O cartão não pode ser acessado porque o PIN errado foi apresentado.";
const std::string kPinBloqueado =
    "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido";
const std::string kSemChave = "Falha ao obter a Chave Privada do Certificado para Assinatura.";

std::unique_ptr<TDFeSSL> FacadeA3(const std::string &pin) {
    const apoio_token::Token &t = TokenTeste();
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl->SetSSLHttpLib(TSSLHttpLib::httpWinINet);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    ssl->ModuloPKCS11 = t.modulo;
    ssl->ArquivoCA = PKI().ca.toStdString();
    ssl->SetSenha(pin);
    ssl->SetNumeroSerie(t.serie);
    return ssl;
}

std::string VerificarComXmlSec1(const std::string &xml) {
    QTemporaryDir d;
    const QString arq = QDir(d.path()).filePath(QStringLiteral("nfce.xml"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly)) return "arquivo não gravado";
    f.write(xml.data(), static_cast<qint64>(xml.size()));
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {"--verify", "--trusted-pem", QString::fromStdString(TokenTeste().ca),
                                        "--id-attr:Id", "http://www.portalfiscal.inf.br/nfe:infNFe", arq});
    if (!p.waitForStarted(10000)) return "xmlsec1 não pôde ser iniciado";
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? "" : p.readAll().toStdString();
}

class CertificadoA3 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TokenTeste().erro, "");
        ASSERT_EQ(PKI().erro, QString());
        TokenTeste().retirarCartao(false);
        TokenTeste().zerarTentativas();
    }
    void TearDown() override {
        // Every facade is gone: no PIN is left with the card.
        EXPECT_EQ(CertificadosComPIN(), "");
        TokenTeste().retirarCartao(false);
        TokenTeste().zerarTentativas();
    }
};

}  // namespace

TEST_F(CertificadoA3, CarregaDoCartaoPelaSerieComOsDadosDoCertificado) {
    const apoio_token::Token &t = TokenTeste();
    // Typed as a person copies it from a listing: lower case, with blanks.
    auto ssl = FacadeA3(t.pin);
    ssl->SetNumeroSerie("3a 3a 3a 3a 01");
    ssl->CarregarCertificado();
    const TDadosCertificado &d = ssl->DadosCertificado();
    EXPECT_EQ(d.NumeroSerie, t.serie);
    EXPECT_EQ(d.Tipo, TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(d.CNPJ, t.cnpj);
    EXPECT_EQ(d.RazaoSocial(), t.razao);
    EXPECT_NE(d.IssuerName().find("AC TOKEN VELKARO TESTE"), std::string::npos) << d.IssuerName();
    EXPECT_EQ(d.ThumbPrint, t.thumbprint());
    EXPECT_FALSE(d.DERBase64.empty());
    const qint64 dias = QDateTime::currentDateTime().daysTo(d.DataVenc);
    EXPECT_TRUE(dias >= 364 && dias <= 365) << dias;
    EXPECT_EQ(CertificadosComPIN(), t.serie + ",");
    EXPECT_NE(ssl->SSLCryptClass().ChavePrivada(), nullptr);

    // Unloading clears the PIN: the card no longer lets its key be used without one.
    ssl->DescarregarCertificado();
    EXPECT_EQ(CertificadosComPIN(), "");
    auto semPin = FacadeA3({});
    semPin->CarregarCertificado();
    EXPECT_EQ(semPin->CertTipo(), TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(Erro([&] { semPin->Assinar(NotaSemAssinatura(65), "NFe", "infNFe"); }), kSemChave);
}

TEST_F(CertificadoA3, PINEntregueUmaVezPorProcesso) {
    const apoio_token::Token &t = TokenTeste();
    auto primeiro = FacadeA3(t.pin);
    primeiro->CarregarCertificado();
    // A second facade of the same certificate finds the card open: its (wrong) password never
    // reaches the card, which would count it as a failed try.
    auto segundo = FacadeA3("0000");
    segundo->CarregarCertificado();
    EXPECT_EQ(t.tentativas(), 0);
    EXPECT_EQ(CertificadosComPIN(), t.serie + ",");
    EXPECT_EQ(VerificarComXmlSec1(segundo->Assinar(NotaSemAssinatura(65), "NFe", "infNFe")), "");

    // The first one lets go; the second still signs with the open card until it lets go too.
    primeiro.reset();
    EXPECT_EQ(CertificadosComPIN(), t.serie + ",");
    EXPECT_EQ(VerificarComXmlSec1(segundo->Assinar(NotaSemAssinatura(65), "NFe", "infNFe")), "");
    segundo.reset();
    EXPECT_EQ(CertificadosComPIN(), "");
}

TEST_F(CertificadoA3, AssinaNFCeComAChaveDoCartao) {
    auto ssl = FacadeA3(TokenTeste().pin);
    const std::string assinado = ssl->Assinar(NotaSemAssinatura(65, 50), "NFe", "infNFe");
    EXPECT_EQ(VerificarComXmlSec1(assinado), "");
    std::string msg;
    EXPECT_TRUE(ssl->VerificarAssinatura(assinado, msg)) << msg;
    EXPECT_TRUE(ssl->Validar(assinado, Schema("nfe-4.00/nfe_v4.00.xsd"), msg)) << msg;
    // The certificate in KeyInfo is the card's.
    EXPECT_NE(assinado.find(ssl->DadosCertificado().DERBase64), std::string::npos);
}

TEST_F(CertificadoA3, HttpsComOCertificadoDoCartao) {
    // The web service trusts only the card's authority for its clients.
    ServidorHttpsTeste srv(PKI().servidorCert, PKI().servidorChave, QString::fromStdString(TokenTeste().ca));
    ASSERT_TRUE(srv.ativo()) << srv.erro().toStdString();
    const QString caminho = QStringLiteral("/ws/NFeStatusServico4.asmx");
    ServidorHttpsTeste::Resposta r;
    r.corpo = "<retConsStatServ><cStat>107</cStat></retConsStatServ>";
    srv.responder(caminho, r);
    const std::string url = srv.url(caminho).toStdString();

    auto ssl = FacadeA3(TokenTeste().pin);
    EXPECT_EQ(ssl->Enviar("<consStatServ/>", url, "acao"), "<retConsStatServ><cStat>107</cStat></retConsStatServ>");
    // Through the send thread too: the exchange runs on another thread with the card's key.
    ssl->TimeOutPorThread = true;
    EXPECT_EQ(ssl->Enviar("<consStatServ/>", url, "acao"), "<retConsStatServ><cStat>107</cStat></retConsStatServ>");
    const auto pedidos = srv.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    for (const auto &p : pedidos)
        EXPECT_TRUE(p.cliente.contains(QStringLiteral("EMPRESA TOKEN LTDA:11222333000181"))) << p.cliente.toStdString();

    // The A1 file certificate of another authority is turned away by the same server.
    auto a1 = NovoFacade();
    EXPECT_NE(Erro([&] { a1->Enviar("<consStatServ/>", url, "acao"); }), "(nenhum erro)");
    EXPECT_EQ(srv.pedidos().size(), 2u);
}

TEST_F(CertificadoA3, PINErradoEsvaziaASenha) {
    auto ssl = FacadeA3("9999");
    EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }), kPinErrado);
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->Senha(), "");
    EXPECT_EQ(TokenTeste().tentativas(), 1);
    EXPECT_EQ(CertificadosComPIN(), "");
    // The next load goes on without a PIN: the certificate reads, its key stays locked.
    ssl->CarregarCertificado();
    EXPECT_EQ(TokenTeste().tentativas(), 1);
    EXPECT_EQ(Erro([&] { ssl->Assinar(NotaSemAssinatura(65), "NFe", "infNFe"); }), kSemChave);
    // The right PIN opens it.
    ssl->SetSenha(TokenTeste().pin);
    EXPECT_EQ(VerificarComXmlSec1(ssl->Assinar(NotaSemAssinatura(65), "NFe", "infNFe")), "");
    EXPECT_EQ(TokenTeste().tentativas(), 0);
}

TEST_F(CertificadoA3, PINBloqueadoAposTresTentativas) {
    auto ssl = FacadeA3({});
    const struct {
        std::string pin, esperado;
    } casos[] = {
        {"1111", kPinErrado},
        {"2222", kPinErrado},
        {"3333", kPinErrado},
        // Locked now: even the right PIN is refused.
        {TokenTeste().pin, kPinBloqueado},
        {"4444", kPinBloqueado},
    };
    for (const auto &c : casos) {
        ssl->SetSenha(c.pin);
        EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }), c.esperado) << c.pin;
        EXPECT_EQ(ssl->Senha(), "") << c.pin;
    }
    EXPECT_EQ(CertificadosComPIN(), "");
}

TEST_F(CertificadoA3, SemCartaoNoLeitor) {
    const apoio_token::Token &t = TokenTeste();
    t.retirarCartao(true);
    auto ssl = FacadeA3(t.pin);
    EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }), "Certificado Série: \"" + t.serie + "\", não encontrado!");
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_TRUE(ssl->SSLCryptClass().LerCertificadosStore().empty());
    // The card goes back in: the next search sees it.
    t.retirarCartao(false);
    ssl->CarregarCertificado();
    EXPECT_EQ(ssl->CertNumeroSerie(), t.serie);
}

TEST_F(CertificadoA3, ModuloQueNaoCarrega) {
    auto ssl = FacadeA3(TokenTeste().pin);
    ssl->ModuloPKCS11 = "/nao/existe/libcartao.so";
    EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }),
              "Não foi possível carregar o módulo PKCS#11 do certificado: /nao/existe/libcartao.so");
    // A file certificate of the folder is still found first, without the module.
    auto a1 = NovoFacade();
    a1->ModuloPKCS11 = "/nao/existe/libcartao.so";
    a1->CarregarCertificado();
    EXPECT_EQ(a1->CertTipo(), TSSLTipoCertificado::tpcA1);
}

TEST_F(CertificadoA3, OListadoMostraArquivosECartoes) {
    auto ssl = FacadeA3(TokenTeste().pin);
    ssl->PastaCertificados = (PKI().pasta + QStringLiteral("/pfx")).toStdString();
    ssl->SetSenha(PKI().senha.toStdString());
    const std::vector<TItemCertificado> lista = ssl->SSLCryptClass().LerCertificadosStore();
    ASSERT_GE(lista.size(), 2u);
    EXPECT_EQ(lista.front().Dados.Tipo, TSSLTipoCertificado::tpcA1);
    const TItemCertificado &ultimo = lista.back();
    EXPECT_EQ(ultimo.Dados.NumeroSerie, TokenTeste().serie);
    EXPECT_EQ(ultimo.Dados.Tipo, TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(ultimo.Arquivo, "Token VELKARO A3 (EMPRESA TOKEN)");

    // Choosing the card's certificate loads it, with the PIN asked of the card.
    Registrar_Seletor_Certificado([](const std::vector<TItemCertificado> &l) { return l.back().Dados.NumeroSerie; });
    ssl->SetSenha(TokenTeste().pin);
    EXPECT_EQ(ssl->SelecionarCertificado(), TokenTeste().serie);
    Registrar_Seletor_Certificado({});
    EXPECT_TRUE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->CertTipo(), TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(CertificadosComPIN(), TokenTeste().serie + ",");
}

TEST(RespostasDoPIN, CodigosDoCartao) {
    const struct {
        unsigned long codigo;
        bool levantarTudo;
        std::string esperado;
    } casos[] = {
        {0x00, true, "(nenhum erro)"},
        {0x100, true, "(nenhum erro)"},  // already logged in
        {0xE0, true, "(nenhum erro)"},   // no card: nothing to hand the PIN to
        {0xA0, false, kPinErrado},
        {0xA4, false, kPinBloqueado},
        {0x30, true, "Falha ao Definir PIN do Certificado. Erro: 00000030"},
        {0x30, false, "(nenhum erro)"},
        {0x80000123, true, "Falha ao Definir PIN do Certificado. Erro: 80000123"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Erro([&] { VerificarErroPIN(c.codigo, c.levantarTudo); }), c.esperado) << std::hex << c.codigo;
}
