// Signing the fiscal model's documents in process: the signature's place and shape, the check by
// our verifier and by the xmlsec1 command, a text holding a line break, the declaration and the
// handler before signing; and the schema validation's answers.

#include "apoio_seguranca.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace apoio_seguranca;
using pki_teste::PKI;

namespace {

const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

struct Documento {
    const char *nome;
    std::string (*xml)();
    const char *docElement, *infElement, *schema;
};

const Documento kDocumentos[] = {
    {"NFC-e", [] { return NotaSemAssinatura(65); }, "NFe", "infNFe", "nfe-4.00/nfe_v4.00.xsd"},
    {"NF-e", [] { return NotaSemAssinatura(55, 3); }, "NFe", "infNFe", "nfe-4.00/PL_010_V1.30/nfe_v4.00.xsd"},
    {"cancelamento", CancelamentoSemAssinatura, "evento", "infEvento", "events/envEventoCancNFe_v1.00.xsd"},
    {"inutilização", InutilizacaoSemAssinatura, "inutNFe", "infInut", "nfe-4.00/inutNFe_v4.00.xsd"},
};

// xmlsec1's own check of a signed text, trusting only the test authority.
std::string VerificarComXmlSec1(const std::string &xml, const std::string &infElement) {
    QTemporaryDir d;
    const QString arq = QDir(d.path()).filePath(QStringLiteral("assinado.xml"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly)) return "arquivo não gravado";
    f.write(xml.data(), static_cast<qint64>(xml.size()));
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {"--verify", "--trusted-pem", PKI().ca, "--id-attr:Id",
                                        QString::fromStdString(kNs + ":" + infElement), arq});
    if (!p.waitForStarted(10000)) return "xmlsec1 não pôde ser iniciado";
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? "" : p.readAll().toStdString();
}

size_t Ocorrencias(const std::string &t, const std::string &s) {
    size_t n = 0;
    for (size_t p = t.find(s); p != std::string::npos; p = t.find(s, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(Assinatura, DocumentosDoModeloAssinadosNoLugarEFormatoCertos) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    for (const Documento &d : kDocumentos) {
        SCOPED_TRACE(d.nome);
        const std::string xml = d.xml();
        ASSERT_EQ(xml.find("<Signature"), std::string::npos);
        const std::string id = TDFeSSLXmlSignClass::ExtrairURI(xml, d.docElement, "Id");
        ASSERT_FALSE(id.empty());
        const std::string assinado = ssl->Assinar(xml, d.docElement, d.infElement);

        const size_t sig = assinado.find("<Signature ");
        ASSERT_NE(sig, std::string::npos);
        EXPECT_EQ(Ocorrencias(assinado, "<Signature "), 1u);
        // The last child of the document element, after the signed group; the rest untouched.
        EXPECT_EQ(assinado.substr(0, sig), xml.substr(0, sig));
        EXPECT_EQ(assinado.find("</Signature></" + std::string(d.docElement) + ">"),
                  assinado.rfind("</Signature>"));
        const std::string inicio = std::string("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>") +
                                   "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />" +
                                   "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />" +
                                   "<Reference URI=\"#" + id + "\"><Transforms>" +
                                   "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />" +
                                   "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>" +
                                   "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue>";
        EXPECT_EQ(assinado.substr(sig, inicio.size()), inicio);
        EXPECT_EQ(Ocorrencias(assinado, "<X509Certificate>"), 1u);  // the company's own, no chain
        EXPECT_NE(assinado.find("<KeyInfo><X509Data><X509Certificate>" + ssl->DadosCertificado().DERBase64 +
                                "</X509Certificate></X509Data></KeyInfo></Signature>"),
                  std::string::npos);
        EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
        const std::string valor = nfe_teste::Fragmento(assinado, "SignatureValue");
        EXPECT_EQ(valor.find(' '), std::string::npos);

        const ResultadoXsd xsd = Validar_Xsd(assinado, d.schema);
        EXPECT_TRUE(xsd.valido) << xsd.texto();
        std::string msg;
        EXPECT_TRUE(ssl->VerificarAssinatura(assinado, msg)) << msg;
        EXPECT_EQ(VerificarComXmlSec1(assinado, d.infElement), "");

        // A changed value inside the signed group no longer verifies.
        std::string alterado = assinado;
        const size_t p = alterado.find("<tpAmb>");
        ASSERT_NE(p, std::string::npos);
        alterado[p + 7] = alterado[p + 7] == '1' ? '2' : '1';
        EXPECT_FALSE(ssl->VerificarAssinatura(alterado, msg));
        EXPECT_EQ(msg.rfind("Erro ao verificar assinatura do arquivo: ", 0), 0u) << msg;
        EXPECT_NE(VerificarComXmlSec1(alterado, d.infElement), "");
    }
}

TEST(Assinatura, TextoComQuebraDeLinhaAindaConfere) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    // The writer keeps line breaks out of its fields; a text from elsewhere may hold them.
    std::string xml = NotaSemAssinatura(65, 1, "PEDIDO 12 MESA 4 OBRIGADO");
    xml.replace(xml.find(" MESA"), 1, "\n");
    xml.replace(xml.find(" OBRIGADO"), 1, "\r\n");
    ASSERT_NE(xml.find('\n'), std::string::npos);
    const std::string assinado = ssl->Assinar(xml, "NFe", "infNFe");
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
    std::string msg;
    EXPECT_TRUE(ssl->VerificarAssinatura(assinado, msg)) << msg;
    EXPECT_EQ(VerificarComXmlSec1(assinado, "infNFe"), "");
    EXPECT_TRUE(Validar_Xsd(assinado, "nfe-4.00/nfe_v4.00.xsd").valido);
}

TEST(Assinatura, SegundaAssinaturaDeclaracaoEManipuladorAntes) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string assinado = ssl->Assinar(decl + NotaSemAssinatura(65), "NFe", "infNFe");
    EXPECT_EQ(assinado.rfind(decl, 0), 0u);
    // Signed again: the Signature already there is signed in place, none is added.
    const std::string outra = ssl->Assinar(assinado, "NFe", "infNFe");
    EXPECT_EQ(Ocorrencias(outra, "<Signature "), 1u);
    std::string msg;
    EXPECT_TRUE(ssl->VerificarAssinatura(outra, msg)) << msg;

    // A declaration of another encoding is dropped: the bytes are UTF-8.
    const std::string latin = ssl->Assinar("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + NotaSemAssinatura(65),
                                           "NFe", "infNFe");
    EXPECT_EQ(latin.rfind("<NFe", 0), 0u);

    ssl->AntesDeAssinar = [](std::string &xml, const std::string &doc, const std::string &, const std::string &,
                             const std::string &, const std::string &) { xml = "<assinado-fora>" + doc + "</assinado-fora>"; };
    EXPECT_EQ(ssl->Assinar(NotaSemAssinatura(65), "NFe", "infNFe"), "<assinado-fora>NFe</assinado-fora>");
    ssl->AntesDeAssinar = {};

    EXPECT_THROW(ssl->Assinar("<a><b Id='x'>t</b></a>", "a", "b"), EZARuDFeException);
    try {
        ssl->Assinar("<a><b Id='x'>t</b></a>", "a", "b");
    } catch (const EZARuDFeException &e) {
        EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas inicial");
    }
    try {
        ssl->Assinar("<a><b Id=\"x\">t</b></a>", "c", "b");
        ADD_FAILURE() << "sem erro";
    } catch (const EZARuDFeException &e) {
        EXPECT_STREQ(e.what(), "Não encontrei final do elemento: </c>");
    }
}

TEST(Validacao, RespostasDoValidador) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    const std::string nfe = Schema("nfe-4.00/nfe_v4.00.xsd");
    const std::string assinado = ssl->Assinar(NotaSemAssinatura(65), "NFe", "infNFe");
    std::string msg = "resto";
    EXPECT_TRUE(ssl->Validar(assinado, nfe, msg));
    EXPECT_EQ(msg, "");

    std::string semNatOp = assinado;
    const size_t a = semNatOp.find("<natOp>"), b = semNatOp.find("</natOp>");
    semNatOp.erase(a, b + 8 - a);
    EXPECT_FALSE(ssl->Validar(semNatOp, nfe, msg));
    EXPECT_NE(msg.find("natOp"), std::string::npos) << msg;

    EXPECT_FALSE(ssl->Validar("<NFe><infNFe>", nfe, msg));
    EXPECT_EQ(msg.rfind("Não foi possível carregar o arquivo.\r\nErr: ", 0), 0u) << msg;
    EXPECT_NE(msg.find(", Lin: 1, Pos: "), std::string::npos) << msg;

    const auto erro = [&](const std::string &schema) {
        try {
            ssl->Validar(assinado, schema, msg);
        } catch (const EZARuDFeException &e) {
            return std::string(e.what());
        }
        return std::string("(nenhum erro)");
    };
    EXPECT_EQ(erro(""), "Arquivo de Schema não especificado");
    EXPECT_EQ(erro("/nao/existe.xsd"), "Arquivo \r\n/nao/existe.xsd\r\nNão encontrado");
    QTemporaryDir d;
    const QString ruim = QDir(d.path()).filePath(QStringLiteral("ruim.xsd"));
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=");
    f.close();
    EXPECT_EQ(erro(ruim.toStdString()).rfind("Não foi possível carregar o schema ", 0), 0u);
}
