/*
 * Works the CPF and CNPJ check digits on fixed numbers, then drives the consumer dialog with real
 * key presses and mouse clicks. The dialog leaves its answers in the shared record
 * Consumidor_NFCe(), and dialogosTeste() catches its messages; both live outside the dialog, so
 * the fixture resets them before showing it. A case fills the boxes, ends the dialog by Enter,
 * button or Esc, and then compares the record, the dialog's result and the messages caught.
 */
#include "fiscal_issuing/digito_verificador.h"
#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/unit_cpf_cnpj.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

TEST(DigitoVerificador, CpfECnpjPublicados) {
    struct Caso {
        const char *texto;
        bool cpf;
        bool valido;
    };
    // Only the arithmetic decides, so a number of repeated digits passes: for 11111111111 the
    // weights 10 to 2 add up to 54, 54 mod 11 is 10, and 11 - 10 gives the digit 1. Text one digit
    // short is refused, while extra digits at the end do not matter.
    const Caso casos[] = {
        {"12345678909", true, true},      {"52998224725", true, true},     {"11111111111", true, true},
        {"12345678900", true, false},     {"1234567890", true, false},     {"123456789091", true, true},  // beyond the 11th: ignored
        {"", true, false},                {"11222333000181", false, true}, {"11444777000161", false, true},
        {"11222333000182", false, false}, {"1122233300018", false, false}, {"112223330001819", false, true},
    };
    for (const auto &c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(c.cpf ? Validar_CPF(t) : Validar_CNPJ(t), c.valido) << c.texto;
    }
    // First digit: the weights 10 to 2 give 210, 210 mod 11 is 1, and the resulting 10 is written
    // as 0. Second digit: the weights 11 to 2, with that 0 included, give 255, remainder 2, so 9.
    EXPECT_EQ(Calcular_DV_CPF(QStringLiteral("123456789")), QStringLiteral("09"));
    // The weights 5 to 2 and then 9 to 2 give 102, remainder 3, so 8; with the 8 appended the sum
    // is 120, remainder 10, so 1.
    EXPECT_EQ(Calcular_DV_CNPJ(QStringLiteral("112223330001")), QStringLiteral("81"));
    // One step alone, on nine digits: the sum is 162, the remainder 8, and 11 - 8 is 3.
    EXPECT_EQ(Modulo11_CPF(QStringLiteral("111444777")), QChar(u'3'));
    EXPECT_EQ(Valor_Digito(QChar(u'7')), 7);
    EXPECT_EQ(Digito_Char(4), QChar(u'4'));
}

// The members are built in the order declared, so the dialog already exists when SetUp runs, and
// it is destroyed before pasta.
class DialogoConsumidor : public ::testing::Test {
protected:
    PastaTeste pasta;
    Tform_cpf_cnpj dialogo;
    void SetUp() override {
        dialogosTeste().limpar();
        // A leftover answer planted after the dialog was constructed: the first test finds it
        // gone, so the clearing has to happen when the dialog is shown, not in its constructor.
        Consumidor_NFCe().Consumidor_Documento = QStringLiteral("antigo");
        dialogo.show();
        // Focus and visibility are checked later, and they mean nothing until the window is really
        // on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
    }
    // Sends key events, which go through the box's own key handling; the tests use setText where
    // the whole content is to be replaced at once.
    void digitar(QLineEdit *e, const QString &texto) {
        e->setFocus();
        QTest::keyClicks(e, texto);
    }
};

// A document of blanks counts as no document: the dialog closes as accepted without a message, and
// the street typed is dropped with it.
TEST_F(DialogoConsumidor, AbreLimpoEComDocumentoVazioFechaSemResposta) {
    EXPECT_EQ(Consumidor_NFCe().Consumidor_Documento, QString());
    EXPECT_EQ(dialogo.edit_nome->text(), QStringLiteral("AO CONSUMIDOR"));
    dialogo.Edit1->setText(QStringLiteral("   "));
    digitar(dialogo.edit_rua, QStringLiteral("RUA A"));
    QTest::keyClick(dialogo.edit_cidade, Qt::Key_Return);
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(Consumidor_NFCe().Consumidor_Rua, QString());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(DialogoConsumidor, DocumentoValidoGuardaAsRespostas) {
    digitar(dialogo.Edit1, QStringLiteral("12345678909"));
    QTest::keyClick(dialogo.Edit1, Qt::Key_Return);  // moves on
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_TRUE(dialogo.edit_nome->hasFocus());
    // Set with blanks around it to show the difference from the address boxes: the name is kept
    // exactly as typed, the others are trimmed.
    dialogo.edit_nome->setText(QStringLiteral(" JOSE "));
    digitar(dialogo.edit_rua, QStringLiteral("  RUA AUGUSTA "));
    digitar(dialogo.edit_numero, QStringLiteral("1O"));  // a letter O
    digitar(dialogo.edit_bairro, QStringLiteral(" CONSOLACAO "));
    digitar(dialogo.edit_cidade, QStringLiteral(" SAO PAULO "));
    // F4 in the last box must not end the dialog; the Enter that follows does.
    QTest::keyClick(dialogo.edit_cidade, Qt::Key_F4);
    EXPECT_TRUE(dialogo.isVisible());
    QTest::keyClick(dialogo.edit_cidade, Qt::Key_Return);
    EXPECT_FALSE(dialogo.isVisible());
    const TConsumidorNFCe &c = Consumidor_NFCe();
    EXPECT_EQ(c.Consumidor_Documento, QStringLiteral("12345678909"));
    EXPECT_EQ(c.Consumidor_Nome, QStringLiteral(" JOSE "));
    EXPECT_EQ(c.Consumidor_Rua, QStringLiteral("RUA AUGUSTA"));
    // The text "1O" is not a number, so both the record and the box end up with 0 rather than with
    // the leading 1.
    EXPECT_EQ(c.Consumidor_Numero, QStringLiteral("0"));
    EXPECT_EQ(dialogo.edit_numero->text(), QStringLiteral("0"));
    EXPECT_EQ(c.Consumidor_Bairro, QStringLiteral("CONSOLACAO"));
    EXPECT_EQ(c.Consumidor_Cidade, QStringLiteral("SAO PAULO"));
}

// The length of the text picks the check: 11 characters are tested as a CPF, even letters, and the
// longer ones here as a CNPJ.
TEST_F(DialogoConsumidor, DocumentoInvalidoFicaAberto) {
    struct Caso {
        const char *texto;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"12345678900", "CPF inválido."},
        {"123.456.789-09", "CNPJ inválido."},  // 14 characters: taken for a CNPJ
        {"11222333000182", "CNPJ inválido."},
        {"ABCDEFGHIJK", "CPF inválido."},
    };
    for (const auto &c : casos) {
        dialogosTeste().limpar();
        dialogo.Edit1->setText(QString::fromUtf8(c.texto));
        QTest::keyClick(dialogo.edit_cidade, Qt::Key_Return);
        EXPECT_TRUE(dialogo.isVisible()) << c.texto;
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << c.texto;
        EXPECT_EQ(dialogosTeste().mensagens()[0].texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogosTeste().mensagens()[0].titulo, QStringLiteral("ATENÇÃO"));
        // The refused text is left wholly selected, so that the next typing replaces it.
        EXPECT_EQ(dialogo.Edit1->selectedText(), dialogo.Edit1->text());
        EXPECT_EQ(Consumidor_NFCe().Consumidor_Documento, QString());
    }
    // Punctuation is accepted in a CNPJ: the 18 characters typed are stored as the 14 digits
    // alone.
    dialogo.Edit1->setText(QStringLiteral("11.222.333/0001-81"));
    QTest::keyClick(dialogo.edit_cidade, Qt::Key_Return);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(Consumidor_NFCe().Consumidor_Documento, QStringLiteral("11222333000181"));
}

// The dialog has a button as well as the Enter after the city: an operator who does not know
// the key is not stuck in it. The button checks the document as the key does.
TEST_F(DialogoConsumidor, BotaoConfirmarTerminaComoOEnterDaCidade) {
    // Takes a button by type, not by name, so a second button in the dialog could make this pick
    // the wrong one.
    auto *confirmar = dialogo.findChild<QPushButton *>();
    ASSERT_NE(confirmar, nullptr);
    EXPECT_TRUE(confirmar->isVisible());
    // The button's corner is translated to the dialog's coordinates; a button partly outside the
    // dialog would be cut off for the operator.
    EXPECT_TRUE(dialogo.rect().contains(QRect(confirmar->mapTo(&dialogo, QPoint()), confirmar->size())));
    EXPECT_EQ(confirmar->text(), QStringLiteral("Confirmar"));
    dialogo.Edit1->setText(QStringLiteral("12345678900"));
    QTest::mouseClick(confirmar, Qt::LeftButton);
    EXPECT_TRUE(dialogo.isVisible());
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_EQ(dialogosTeste().mensagens()[0].texto, QStringLiteral("CPF inválido."));
    dialogo.Edit1->setText(QStringLiteral("52998224725"));
    dialogo.edit_rua->setText(QStringLiteral(" RUA B "));
    QTest::mouseClick(confirmar, Qt::LeftButton);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(Consumidor_NFCe().Consumidor_Documento, QStringLiteral("52998224725"));
    EXPECT_EQ(Consumidor_NFCe().Consumidor_Rua, QStringLiteral("RUA B"));
}

// Esc, from whichever box the operator is in, gives up the identification as every other
// dialog's Esc gives up its typing: the dialog closes, nothing typed is kept, nothing is asked.
TEST_F(DialogoConsumidor, EscDesisteDoConsumidorDeQualquerCaixa) {
    const struct {
        const char *caixa;
        // A pointer to member lets the table name a box before any dialog exists; it is applied
        // below to the new dialog of each round.
        QLineEdit *Tform_cpf_cnpj::*campo;
    } casos[] = {{"documento", &Tform_cpf_cnpj::Edit1}, {"nome", &Tform_cpf_cnpj::edit_nome}, {"cidade", &Tform_cpf_cnpj::edit_cidade}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa);
        Tform_cpf_cnpj d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        digitar(d.Edit1, QStringLiteral("52998224725"));
        digitar(d.edit_rua, QStringLiteral("RUA A"));
        QLineEdit *caixa = d.*(c.campo);
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(Consumidor_NFCe().Consumidor_Documento, QString());
        EXPECT_EQ(Consumidor_NFCe().Consumidor_Rua, QString());
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
    }
}

TEST_F(DialogoConsumidor, UmEnterNoDocumentoTermina) {
    // Written when the dialog is already on screen, so the setting has to be read after that for
    // the single Enter to end it.
    Gravar_Ini(Ini_Configuracoes(), kIni_SOMENTE_1ENTER_CPF, QStringLiteral("1"));
    digitar(dialogo.Edit1, QStringLiteral("11111111111"));
    QTest::keyClick(dialogo.Edit1, Qt::Key_Return);
    EXPECT_FALSE(dialogo.isVisible());
    const TConsumidorNFCe &c = Consumidor_NFCe();
    EXPECT_EQ(c.Consumidor_Documento, QStringLiteral("11111111111"));
    EXPECT_EQ(c.Consumidor_Nome, QStringLiteral("AO CONSUMIDOR"));
    // Boxes never visited still give their answer: the number is stored as 0 and the name keeps
    // its initial text.
    EXPECT_EQ(c.Consumidor_Numero, QStringLiteral("0"));
    EXPECT_EQ(c.Consumidor_Rua, QString());
    EXPECT_EQ(c.Consumidor_Cidade, QString());
    // The picture of the dialog, for a look under a real display.
    const QString destino = qEnvironmentVariable("VELKARO_CAPTURA_TELAS");
    if (!destino.isEmpty()) dialogo.grab().save(destino + QStringLiteral("/cpf_cnpj.png"));
}

} // namespace
