// The certificate selection screen over the store's listing, through the facade.

#include "fiscal_engine/telas/unit_selecionar_certificado.h"

#include "../fiscal_engine/apoio_seguranca.h"
#include "../fiscal_engine/apoio_token.h"
#include "support/janelas_teste.h"

#include <QKeyEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using pki_teste::PKI;

namespace {

// Answers the dialog that opens next: picks a row (or cancels with -1) by the keyboard.
void Responder(int linha) {
    aoAbrir<Tform_selecionar_certificado>([linha](Tform_selecionar_certificado &f) {
        if (linha < 0) {
            QTest::keyClick(&f, Qt::Key_Escape);
            return;
        }
        f.grade->setCurrentCell(linha, 0);
        QTest::keyClick(&f, Qt::Key_Return);
    });
}

}  // namespace

TEST(SelecionarCertificado, ListaDaPastaEscolhaECancelamento) {
    ASSERT_EQ(PKI().erro, QString());
    auto ssl = apoio_seguranca::NovoFacade();
    Instalar_Seletor_Certificado();

    Tform_selecionar_certificado f(ssl->SSLCryptClass().LerCertificadosStore());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Selecione um Certificado"));
    ASSERT_EQ(f.grade->rowCount(), 7);
    EXPECT_EQ(f.grade->item(0, 0)->text(), QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
    EXPECT_EQ(f.grade->item(1, 1)->text(), QStringLiteral("02_empresa_alternativos.pfx"));
    EXPECT_EQ(f.grade->item(4, 2)->text(),
              PKI().quaseVencendo.vencimento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));

    Responder(5);
    EXPECT_EQ(ssl->SelecionarCertificado(), PKI().outraRaiz.serie.toStdString());
    EXPECT_EQ(ssl->CertRazaoSocial(), "OUTRA EMPRESA SA");

    Responder(-1);
    EXPECT_EQ(ssl->SelecionarCertificado(), "");
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->NumeroSerie(), PKI().outraRaiz.serie.toStdString());
    Registrar_Seletor_Certificado({});
}

TEST(SelecionarCertificado, CertificadoDoCartaoAoLadoDosArquivos) {
    ASSERT_EQ(PKI().erro, QString());
    const apoio_token::Token &t = apoio_token::TokenTeste();
    ASSERT_EQ(t.erro, "");
    auto ssl = apoio_seguranca::NovoFacade();
    ssl->ModuloPKCS11 = t.modulo;
    Instalar_Seletor_Certificado();

    Tform_selecionar_certificado f(ssl->SSLCryptClass().LerCertificadosStore());
    ASSERT_EQ(f.grade->rowCount(), 8);
    EXPECT_EQ(f.grade->item(7, 0)->text(), QStringLiteral("EMPRESA TOKEN LTDA:11222333000181"));
    EXPECT_EQ(f.grade->item(7, 1)->text(), QStringLiteral("Token VELKARO A3 (EMPRESA TOKEN)"));

    // With the card's PIN as the password no file opens: the card's certificate is the only row.
    // Chosen by the keyboard, it loads with that PIN.
    ssl->SetSenha(t.pin);
    Responder(0);
    EXPECT_EQ(ssl->SelecionarCertificado(), t.serie);
    EXPECT_TRUE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->CertTipo(), TSSLTipoCertificado::tpcA3);
    EXPECT_NE(ssl->SSLCryptClass().ChavePrivada(), nullptr);
    Registrar_Seletor_Certificado({});
}
