// The company's certificate through the facade: the store folder of PKCS#12 files, a file or a
// block of bytes, every field of the data record, the refusals, the source and password rules
// and the check of a document's CNPJ against the certificate's.

#include "apoio_seguranca.h"

#include "fiscal_engine/security/certificado_pkcs12.h"
#include "support/base/prazo_teste.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

using namespace apoio_seguranca;
using pki_teste::PKI;

namespace {

QByteArray DerDoPem(const QString &pem) {
    QProcess p;
    p.start(QStringLiteral("openssl"), {"x509", "-in", pem, "-outform", "DER"});
    p.waitForFinished(kPrazoTeste);
    return p.readAllStandardOutput();
}

struct Caso {
    const char *nome;
    pki_teste::Empresa pki_teste::Pki::*empresa;
    const char *razao;
    const char *documento;
};

const Caso kCasos[] = {
    {"CNPJ no nome", &pki_teste::Pki::cnpjNoNome, "EMPRESA TESTE LTDA", "11222333000181"},
    {"CNPJ nos nomes alternativos", &pki_teste::Pki::cnpjNasAlternativas, "FILIAL TESTE LTDA",
     "11222333000262"},
    {"e-CPF", &pki_teste::Pki::ecpf, "FULANO DE TAL", "12345678909"},
    {"vencido", &pki_teste::Pki::vencido, "EMPRESA VENCIDA LTDA", "11222333000181"},
    {"outra raiz", &pki_teste::Pki::outraRaiz, "OUTRA EMPRESA SA", "11444777000161"},
};

// The serial typed as a person would: lower case, blanks between the bytes.
std::string Digitado(const QString &serie) {
    std::string r;
    for (int i = 0; i < serie.size(); ++i) {
        if (i > 0 && i % 2 == 0) r += ' ';
        r += serie.at(i).toLower().toLatin1();
    }
    return " " + r + " ";
}

}  // namespace

TEST(Certificado, CadaCertificadoDaPastaPeloNumeroDeSerieComTodosOsCampos) {
    ASSERT_EQ(PKI().erro, QString());
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        const pki_teste::Empresa &e = PKI().*c.empresa;
        auto ssl = NovoFacade();
        ssl->SetNumeroSerie(Digitado(e.serie));
        EXPECT_EQ(ssl->NumeroSerie(), e.serie.toStdString());
        EXPECT_FALSE(ssl->CertificadoLido());
        ASSERT_NO_THROW(ssl->CarregarCertificado());
        const TDadosCertificado &d = ssl->DadosCertificado();
        EXPECT_EQ(d.NumeroSerie, e.serie.toStdString());
        const QByteArray der = DerDoPem(QString(e.arquivo).replace(QStringLiteral("pfx/"), QString()).replace(".pfx", ".pem"));
        ASSERT_FALSE(der.isEmpty());
        EXPECT_EQ(d.DERBase64, der.toBase64().toStdString());
        EXPECT_EQ(d.ThumbPrint, QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper().toStdString());
        EXPECT_EQ(d.RazaoSocial(), c.razao);
        EXPECT_EQ(d.CNPJ, c.documento);
        EXPECT_EQ(d.SubjectName().rfind("CN=" + std::string(c.razao), 0), 0u) << d.SubjectName();
        EXPECT_NE(d.SubjectName().find(", C=BR"), std::string::npos) << d.SubjectName();
        EXPECT_EQ(d.IssuerName(), "CN=AC VELKARO TESTE RFB v5, OU=Teste, O=ICP-Brasil, C=BR");
        EXPECT_EQ(d.Certificadora(), "AC VELKARO TESTE");
        EXPECT_EQ(d.Tipo, TSSLTipoCertificado::tpcA1);
        EXPECT_EQ(d.DataVenc.toUTC().toSecsSinceEpoch() / 60, e.vencimento.toSecsSinceEpoch() / 60);
        EXPECT_EQ(d.DataVenc.timeSpec(), Qt::LocalTime);
        EXPECT_LT(d.DataInicioValidade, d.DataVenc);
        EXPECT_EQ(ssl->CertCNPJ(), c.documento);
        EXPECT_EQ(ssl->CertRazaoSocial(), c.razao);
        EXPECT_TRUE(ssl->CertificadoLido());
    }
}

TEST(Certificado, ArquivoEBytesPFXDaoOsMesmosDados) {
    ASSERT_EQ(PKI().erro, QString());
    const pki_teste::Empresa &e = PKI().cnpjNasAlternativas;
    auto porArquivo = NovoFacade();
    porArquivo->SetArquivoPFX(e.arquivo.toStdString());
    EXPECT_EQ(porArquivo->NumeroSerie(), "");  // one source at a time
    EXPECT_EQ(porArquivo->CertCNPJ(), "11222333000262");

    QFile f(e.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto porBytes = NovoFacade();
    porBytes->SetDadosPFX(f.readAll().toStdString());
    EXPECT_EQ(porBytes->CertNumeroSerie(), porArquivo->CertNumeroSerie());
    EXPECT_EQ(porBytes->DadosCertificado().ThumbPrint, porArquivo->DadosCertificado().ThumbPrint);
    EXPECT_EQ(porBytes->CertSubjectName(), porArquivo->CertSubjectName());
}

TEST(Certificado, FalhasDeCarregamentoDeixamDescarregadoComMensagemClara) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade(QStringLiteral("DEADBEEF"));
    EXPECT_EQ(Erro([&] { ssl->CertDataVenc(); }), "Certificado Série: \"DEADBEEF\", não encontrado!");
    EXPECT_FALSE(ssl->CertificadoLido());

    ssl->SetNumeroSerie(PKI().cnpjNoNome.serie.toStdString());
    ssl->SetSenha("errada");
    EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }),
              "Certificado Série: \"" + PKI().cnpjNoNome.serie.toStdString() +
                  "\", não encontrado! (7 arquivo(s) da pasta não abriram com a senha configurada)");
    ssl->SetArquivoPFX(PKI().cnpjNoNome.arquivo.toStdString());
    EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }), "Senha do certificado incorreta");
    ssl->SetDadosPFX("isto não é um PFX");
    EXPECT_EQ(Erro([&] { ssl->CarregarCertificado(); }), "Arquivo PFX inválido");
    EXPECT_FALSE(ssl->CertificadoLido());

    TDFeSSL vazio;
    vazio.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    EXPECT_EQ(Erro([&] { vazio.CertDataVenc(); }), "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    vazio.SetNumeroSerie("0A");
    EXPECT_EQ(Erro([&] { vazio.CarregarCertificado(); }), "Erro ao abrir a pasta de certificados: ");

    TDFeSSL semBackEnd;
    semBackEnd.SetNumeroSerie("0A");
    EXPECT_EQ(Erro([&] { semBackEnd.CarregarCertificado(); }),
              "\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(Erro([&] { semBackEnd.Assinar("<a/>", "a", ""); }), "TDFeSSLXmlSignClass.Assinar, não implementado");
    std::string msg;
    EXPECT_EQ(Erro([&] { semBackEnd.VerificarAssinatura("<a/>", msg); }),
              "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass");
    EXPECT_EQ(Erro([&] { semBackEnd.SelecionarCertificado(); }),
              "\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass");
}

TEST(Certificado, TrocarSerieOuSenhaDescarregaSenhaIgualNao) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    ssl->CarregarCertificado();
    ssl->SetSenha(PKI().senha.toStdString());
    EXPECT_TRUE(ssl->CertificadoLido());
    // Typed differently, the same serial is a new value: stored normalised, certificate unloaded.
    ssl->SetNumeroSerie(Digitado(PKI().cnpjNoNome.serie));
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->NumeroSerie(), PKI().cnpjNoNome.serie.toStdString());
    ssl->CarregarCertificado();
    ssl->SetSenha("outra");
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->Senha(), "outra");
    ssl->SetSenha(PKI().senha.toStdString());
    ssl->CarregarCertificado();
    ssl->SetNumeroSerie(PKI().ecpf.serie.toStdString());
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->CertCNPJ(), "12345678909");
    // An empty source empties only itself.
    ssl->SetArquivoPFX("");
    EXPECT_EQ(ssl->NumeroSerie(), PKI().ecpf.serie.toStdString());
}

TEST(Certificado, CnpjDoDocumentoConferidoPelaRaiz) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    EXPECT_NO_THROW(ssl->ValidarCNPJCertificado("11.222.333/0001-81"));
    EXPECT_NO_THROW(ssl->ValidarCNPJCertificado("11222333000262"));  // a branch signs with the head office's
    EXPECT_NO_THROW(ssl->ValidarCNPJCertificado("123.456.789-09"));  // a CPF is not compared
    EXPECT_EQ(Erro([&] { ssl->ValidarCNPJCertificado("11444777000161"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_EQ(Erro([&] { ssl->ValidarCNPJCertificado("11222333000100"); }),
              "Erro CNPJ Documento: CNPJ 11222333000100 inválido");
    auto ecpf = NovoFacade(PKI().ecpf.serie);
    EXPECT_NO_THROW(ecpf->ValidarCNPJCertificado("11444777000161"));  // the certificate holds no CNPJ
}

TEST(Certificado, SelecaoSobreAListagemDaPasta) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = NovoFacade();
    ssl->CarregarCertificado();
    std::vector<TItemCertificado> vistos;
    Registrar_Seletor_Certificado([&](const std::vector<TItemCertificado> &l) {
        vistos = l;
        return std::string();
    });
    EXPECT_EQ(ssl->SelecionarCertificado(), "");
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->NumeroSerie(), PKI().cnpjNoNome.serie.toStdString());
    ASSERT_EQ(vistos.size(), 7u);
    EXPECT_EQ(vistos[0].Arquivo, "01_empresa_nome.pfx");
    EXPECT_EQ(vistos[2].Dados.CNPJ, "12345678909");

    Registrar_Seletor_Certificado([](const std::vector<TItemCertificado> &l) { return l[5].Dados.NumeroSerie; });
    EXPECT_EQ(ssl->SelecionarCertificado(), PKI().outraRaiz.serie.toStdString());
    EXPECT_TRUE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->CertRazaoSocial(), "OUTRA EMPRESA SA");
    Registrar_Seletor_Certificado({});
}
