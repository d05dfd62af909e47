// Round trips: what the writer writes, read into a fresh document and written again, is the same
// text, in every layout and model, indented, and inside nfeProc with its protocol; and a document
// signed by the xmlsec1 command still verifies and validates after the trip.

#include "nfe_r_documentos.h"

#include "fiscal_model/leitor.h"
#include "support/base/validacao_xsd.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

using namespace dfeNFe;
using namespace nfe_r_teste;

namespace {

class NFeRIdaVolta : public FusoFixo {};

std::string Caso(double versao, int modelo, bool identado, bool protocolo) {
    return "layout " + std::to_string(versao) + " modelo " + std::to_string(modelo) + (identado ? " identado" : "")
           + (protocolo ? " com protocolo" : "");
}

TEST_F(NFeRIdaVolta, EveryLayoutModelAndFormGivesTheSameText) {
    for (double versao : {2.0, 3.0, 3.1, 4.0}) {
        for (int modelo : {55, 65}) {
            for (bool protocolo : {false, true}) {
                TNFe original;
                PreencherCompleto(original, versao, modelo);
                if (protocolo) Protocolar(original);
                const std::string plano = Escrever(original);
                const std::string identado = Escrever(original, true);
                for (bool comIdentacao : {false, true}) {
                    const std::string caso = Caso(versao, modelo, comIdentacao, protocolo);
                    const std::string &texto = comIdentacao ? identado : plano;
                    TNFe lida;
                    Ler(lida, texto);
                    EXPECT_EQ(Escrever(lida, comIdentacao), texto) << caso;
                    // The indented text read back is the same document as the plain one.
                    EXPECT_EQ(Escrever(lida), plano) << caso;
                    if (comIdentacao) continue;
                    EXPECT_EQ(lida.Det.Count(), original.Det.Count()) << caso;
                    // The writer drops accents; the reader gives back what was written.
                    EXPECT_EQ(lida.Emit.xNome, "PIZZARIA ACAI & CIA LTDA") << caso;
                    EXPECT_EQ(lida.Ide.nNF, original.Ide.nNF) << caso;
                    EXPECT_EQ(lida.signature.SignatureValue, original.signature.SignatureValue) << caso;
                    EXPECT_EQ(lida.procNFe.nProt, original.procNFe.nProt) << caso;
                }
            }
        }
    }
}

TEST_F(NFeRIdaVolta, ValidLayout400DocumentsStayValid) {
    for (int modelo : {55, 65}) {
        TNFe original;
        PreencherCompleto(original, 4, modelo);
        Protocolar(original);
        const std::string texto = Escrever(original);
        TNFe lida;
        Ler(lida, texto);
        const std::string relido = Escrever(lida);
        ASSERT_EQ(relido, texto);
        ASSERT_EQ(AlertasDoEscritor(lida), "") << modelo;
        for (const auto &pacote : Pacotes_NFe400()) {
            const auto r = Validar_Xsd(relido, pacote + "/procNFe_v4.00.xsd");
            EXPECT_TRUE(r.valido) << modelo << " " << pacote << "\n" << r.texto();
        }
    }
}

// ---- a real signature ------------------------------------------------------------------------------

struct Saida {
    int codigo = -1;
    std::string texto;
};

// Runs a command of the machine; one that cannot start fails the test.
Saida Executar(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << programa.toStdString() << " não pôde ser iniciado (scripts/install-deps --tests)";
        return {};
    }
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

class NFeRAssinada : public FusoFixo {
protected:
    void SetUp() override {
        FusoFixo::SetUp();
        ASSERT_TRUE(dir_.isValid());
        const Saida s = Executar("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                             Caminho("key.pem"), "-out", Caminho("cert.pem"), "-days", "2", "-subj",
                                             "/CN=VelkaroFood Teste"});
        ASSERT_EQ(s.codigo, 0) << s.texto;
    }
    QString Caminho(const QString &nome) const { return QDir(dir_.path()).filePath(nome); }
    void Gravar(const QString &nome, const std::string &texto) {
        QFile f(Caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.data(), static_cast<qint64>(texto.size()));
    }
    std::string Ler(const QString &nome) {
        QFile f(Caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    Saida Verificar(const QString &nome) {
        return Executar("xmlsec1", {"--verify", "--trusted-pem", Caminho("cert.pem"), "--id-attr:Id",
                                    "http://www.portalfiscal.inf.br/nfe:infNFe", Caminho(nome)});
    }

    QTemporaryDir dir_;
};

TEST_F(NFeRAssinada, SignedByXmlsecReadAndWrittenAgainStillVerifies) {
    for (int modelo : {55, 65}) {
        const std::string caso = "modelo " + std::to_string(modelo);
        TNFe original;
        PreencherCompleto(original, 4, modelo);
        original.signature.Clear();
        // The signature element with empty values is the template xmlsec1 fills.
        dfeNFeW::TNFeW w(original);
        w.Opcoes.GerarTagAssinatura = TdfeTagAssinatura::taSempre;
        w.GerarXml();
        Gravar("modelo.xml", w.Gerador.ArquivoFormatoXML);
        const Saida assinar =
            Executar("xmlsec1", {"--sign", "--privkey-pem", Caminho("key.pem") + "," + Caminho("cert.pem"),
                                 "--id-attr:Id", "http://www.portalfiscal.inf.br/nfe:infNFe", "--output",
                                 Caminho("assinado.xml"), Caminho("modelo.xml")});
        ASSERT_EQ(assinar.codigo, 0) << caso << "\n" << assinar.texto;
        ASSERT_EQ(Verificar("assinado.xml").codigo, 0) << caso;

        // Read as the engine loads a stored note: from the file.
        TNFe lida;
        dfeNFeR::TNFeR r(lida);
        ASSERT_TRUE(r.Leitor.CarregarArquivo(Caminho("assinado.xml").toStdString()));
        ASSERT_TRUE(r.LerXml());
        EXPECT_FALSE(lida.signature.DigestValue.empty()) << caso;
        EXPECT_FALSE(lida.signature.SignatureValue.empty()) << caso;
        EXPECT_FALSE(lida.signature.X509Certificate.empty()) << caso;

        const std::string relido = Escrever(lida);
        EXPECT_NE(relido.find("<DigestValue>" + lida.signature.DigestValue + "</DigestValue>"), std::string::npos);
        Gravar("relido.xml", relido);
        const Saida v = Verificar("relido.xml");
        EXPECT_EQ(v.codigo, 0) << caso << "\n" << v.texto << "\n" << relido;

        EXPECT_EQ(AlertasDoEscritor(lida), "") << caso;
        for (const auto &pacote : Pacotes_NFe400()) {
            const auto x = Validar_Xsd(relido, pacote + "/nfe_v4.00.xsd");
            EXPECT_TRUE(x.valido) << caso << " " << pacote << "\n" << x.texto();
        }
    }
}

} // namespace
