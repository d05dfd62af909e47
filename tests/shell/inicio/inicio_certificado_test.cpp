// The start-up reads the company's certificate through the engine's facade: a certificate near
// its expiry brings the warning with its real data; one that cannot be loaded starts silently.

#include "shell/apoio/inicio_apoio.h"

#include "shell/inicio/configuracao_fiscal.h"
#include "support/base/pki_teste.h"

using pki_teste::PKI;

namespace {

class InicioCertificado : public InicioTeste {
protected:
    void instalarCertificados() {
        ASSERT_EQ(PKI().erro, QString());
        QDir().mkpath(pasta.arquivo(QStringLiteral("certificados")));
        for (const pki_teste::Empresa *e : {&PKI().cnpjNoNome, &PKI().quaseVencendo})
            ASSERT_TRUE(QFile::copy(e->arquivo, pasta.arquivo(QStringLiteral("certificados/") + QFileInfo(e->arquivo).fileName())));
        pasta.definir(QStringLiteral("SENHA_CERTIFICADO"), PKI().senha);
    }
    QStringList avisosCertificado() const {
        QStringList r;
        for (const auto &m : dialogosTeste().mensagens())
            if (m.titulo == QStringLiteral("CERTIFICADO DIGITAL")) r << m.texto;
        return r;
    }
};

}  // namespace

TEST_F(InicioCertificado, CertificadoPertoDoVencimentoMostraOAviso) {
    prepararInstalacao();
    instalarCertificados();
    // Typed as a person copies it: lower case, blanks.
    pasta.definir(QStringLiteral("SERIE_CERTIFICADO"), QStringLiteral("5e 5e 5e 5e"));
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    const QDate venc = PKI().quaseVencendo.vencimento.toLocalTime().date();
    const QString esperado = QStringLiteral("CNPJ: 11222333000181\n\nRAZÃO SOCIAL: EMPRESA QUASE LTDA"
                                            "\n\nDATA VENCIMENTO: ") +
                             venc.toString(QStringLiteral("dd/MM/yyyy")) +
                             QStringLiteral("\n\nDIAS RESTANTES PARA EXPIRAR: %1 dias").arg(QDate::currentDate().daysTo(venc), 2, 10, QLatin1Char('0'));
    EXPECT_EQ(avisosCertificado(), QStringList{esperado});
    auto &n = principal->componentes().ZARuNFe1;
    EXPECT_EQ(n.Configuracoes.Certificados.PastaCertificados(), pasta.arquivo(QStringLiteral("certificados")).toStdString());
    EXPECT_TRUE(n.SSL().CertificadoLido());
}

TEST_F(InicioCertificado, CertificadoLongeDoVencimentoOuDesconhecidoComecaEmSilencio) {
    prepararInstalacao();
    instalarCertificados();
    pasta.definir(QStringLiteral("SERIE_CERTIFICADO"), PKI().cnpjNoNome.serie);
    ASSERT_TRUE(criar());
    EXPECT_TRUE(avisosCertificado().isEmpty());
    EXPECT_EQ(principal->componentes().ZARuNFe1.SSL().CertCNPJ(), "11222333000181");
}

TEST_F(InicioCertificado, SerieDesconhecidaComecaEmSilencio) {
    prepararInstalacao();
    instalarCertificados();
    pasta.definir(QStringLiteral("SERIE_CERTIFICADO"), QStringLiteral("DEADBEEF"));
    ASSERT_TRUE(criar());
    EXPECT_TRUE(avisosCertificado().isEmpty());
    EXPECT_FALSE(principal->componentes().ZARuNFe1.SSL().CertificadoLido());
}
