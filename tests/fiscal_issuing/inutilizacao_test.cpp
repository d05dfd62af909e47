/*
 * Tests the screen that asks SEFAZ to void a range of unused note numbers. The fixture prepares a
 * database, a fake SEFAZ, one series per note model and an operator with a password, then shows
 * the form. A test fills the range, scripts an answer when one is expected, confirms, and reads
 * both the dialogs shown and the voiding requests that reached the fake SEFAZ. This way it tells a
 * refusal made on the screen, which sends nothing, from one returned by SEFAZ. The last test needs
 * no fixture and opens the screen through the registry of screens.
 */
#include "apoio_emissao.h"

#include "../cash_finance/apoio_caixa.h"
#include "fiscal_issuing/unit_inutilizar_nota.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace apoio_emissao;

namespace {

// Replaces the first occurrence only. When the text is not found the string comes back unchanged
// and no error is raised, so a changed fixture file shows up only in the tests that use the
// answer.
std::string Trocar(std::string s, const std::string &de, const std::string &para) {
    const size_t i = s.find(de);
    if (i != std::string::npos) s.replace(i, de.size(), para);
    return s;
}

// SEFAZ's answer to a voiding request, with its status.
std::string RetInut(int cStat, const std::string &motivo) {
    const std::string proc = SefazFalsa::Fixture("procInutNFe.xml");
    std::string ret = proc.substr(proc.find("<retInutNFe"));
    // 13 is the length of "</retInutNFe>", which keeps the closing tag inside the cut.
    ret = ret.substr(0, ret.find("</retInutNFe>") + 13);
    // Cut out of its parent, the element no longer inherits a namespace, so it has to declare its
    // own.
    ret = Trocar(ret, "<retInutNFe versao=\"4.00\">", "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">");
    // With 102 and the fixture's own text the result is the same; with 563 both status and reason
    // change together.
    return Trocar(ret, "<cStat>102</cStat><xMotivo>Inutilizacao de numero homologado</xMotivo>",
                  "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>");
}

class Inutilizacao : public ::testing::Test {
protected:
    BancoTeste banco;
    std::unique_ptr<AmbienteNFCe> a;
    std::unique_ptr<Tform_inutilizar_nota> f;

    void SetUp() override {
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteNFCe>(false);
        ASSERT_TRUE(a->ativo());
        // The company's own CNPJ differs from the fiscal one the notes carry.
        Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("61.099.008/0001-41");
        // The two series differ so that a test can tell which setting the form took: 3 for NFC-e,
        // 1 for NF-e.
        Ini(kIni_NUMERO_SERIE_NFCe, QStringLiteral("3"));
        Ini(kIni_NUMERO_SERIE_NF, QStringLiteral("1"));
        TDadosOperador d;
        d.nome = QStringLiteral("Gerente");
        d.senha = QStringLiteral("99");
        d.codigos << QStringLiteral("99.");
        ASSERT_TRUE(Gravar_Operador(d).has_value());
        dialogosTeste().limpar();
        // Created after the settings are written, because the form must already show series 3 when
        // the first test looks at it.
        f = std::make_unique<Tform_inutilizar_nota>();
        f->show();
    }
    void TearDown() override {
        // The form goes before the environment it sends its requests through.
        f.reset();
        a.reset();
    }
    // The default justification has 37 characters, well above the minimum of 15, so tests that
    // leave it out are not stopped by that rule.
    void faixa(const char *inicial, const char *final_, const char *justificativa = "Numeracao pulada por queda de energia") {
        f->edit_inicial->setText(QLatin1String(inicial));
        f->edit_final->setText(QLatin1String(final_));
        f->edit_justificativa->setText(QLatin1String(justificativa));
    }
    // Call it before Confirmar(): it only registers what to type once the password dialog opens.
    // The callback keeps the pointer, not a copy of the text, so pass a string literal.
    void senha(const char *s) {
        Quando_Abrir<Tform_senha>([s](Tform_senha &p) {
            p.espera_ms = 0;
            QTest::keyClicks(p.edit_senha, QString::fromLatin1(s));
            QTest::keyClick(p.edit_senha, Qt::Key_Return);
        });
    }
    std::vector<std::string> pedidos() const { return a->sefaz.Mensagens(Servico::Inutilizacao); }
};

TEST_F(Inutilizacao, AnoAtualESeriePorModelo) {
    EXPECT_EQ(f->edit_ano->text(), QDate::currentDate().toString(QStringLiteral("yyyy")));
    EXPECT_TRUE(f->op_nfce->isChecked());
    EXPECT_EQ(f->edit_serie->text(), QStringLiteral("3"));
    // A series typed by hand does not survive a change of model: the 9 gives way to 1, and going
    // back brings 3 from the settings.
    f->edit_serie->setText(QStringLiteral("9"));
    f->op_nfe->click();
    EXPECT_EQ(f->edit_serie->text(), QStringLiteral("1"));
    f->op_nfce->click();
    EXPECT_EQ(f->edit_serie->text(), QStringLiteral("3"));
}

// Up to 50 numbers apart no password is asked; the request goes out under the fiscal CNPJ.
TEST_F(Inutilizacao, FaixaCurtaSemSenhaComOCnpjFiscal) {
    a->sefaz.Responder(Servico::Inutilizacao, RetInut(102, "Inutilizacao de numero homologado"));
    faixa("100", "150");
    f->edit_ano->setText(QStringLiteral("2026"));
    // Goes through the click, as an operator would; tests that need the result call Confirmar()
    // directly.
    f->Panel7->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída."))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("sequência muito grande")));
    ASSERT_EQ(pedidos().size(), 1u);
    const std::string p = pedidos()[0];
    EXPECT_NE(p.find("<CNPJ>11222333000181</CNPJ>"), std::string::npos) << p;
    EXPECT_NE(p.find("<mod>65</mod>"), std::string::npos) << p;
    EXPECT_NE(p.find("<serie>3</serie>"), std::string::npos) << p;
    EXPECT_NE(p.find("<nNFIni>100</nNFIni>"), std::string::npos) << p;
    EXPECT_NE(p.find("<nNFFin>150</nNFFin>"), std::string::npos) << p;
    EXPECT_TRUE(f->isVisible());
}

TEST_F(Inutilizacao, FaixaLongaPedeSenhaDoAdministrador) {
    // 151 - 100 = 51 passes the limit of 50 and brings up the password. The message counts both
    // ends, hence 52 notes.
    faixa("100", "151");
    f->op_nfe->click();
    senha("errada");
    EXPECT_FALSE(f->Confirmar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Total de notas a serem inutilizadas: 52")));
    EXPECT_TRUE(pedidos().empty());

    // The form still holds the range and the model from the refused attempt, so only the password
    // changes in this second try.
    a->sefaz.Responder(Servico::Inutilizacao, RetInut(102, "Inutilizacao de numero homologado"));
    senha("99");
    EXPECT_TRUE(f->Confirmar());
    ASSERT_EQ(pedidos().size(), 1u);
    EXPECT_NE(pedidos()[0].find("<mod>55</mod>"), std::string::npos) << pedidos()[0];
    EXPECT_NE(pedidos()[0].find("<serie>1</serie>"), std::string::npos) << pedidos()[0];
}

TEST_F(Inutilizacao, RecusasSemContatarOuDaSefazAparecem) {
    faixa("100", "abc");
    EXPECT_FALSE(f->Confirmar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o número final com um número inteiro"))) << dialogosTeste().textos().join('|').toStdString();

    faixa("100", "101", "Curta demais 1");  // 14 characters
    EXPECT_FALSE(f->Confirmar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("deve ter no minimo 15 caracteres")));
    // Both refusals above came from the screen's own checks: nothing has reached the fake SEFAZ so
    // far.
    EXPECT_EQ(a->sefaz.Total(), 0);

    a->sefaz.Responder(Servico::Inutilizacao, RetInut(563, "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa"));
    faixa("100", "101");
    EXPECT_FALSE(f->Confirmar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Ja existe pedido de Inutilizacao")));
    // The dialogs were last cleared in SetUp(), so this covers all three attempts.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
}

// The certificate is read from the settings file at every request: a wrong password is told in
// one sentence and nothing goes out; corrected, the next confirmation goes, without a restart.
TEST_F(Inutilizacao, SenhaDoCertificadoMudadaValeNoPedidoSeguinte) {
    const pki_teste::Pki &pki = pki_teste::PKI();
    ASSERT_TRUE(pki.erro.isEmpty()) << pki.erro.toStdString();
    // Scripted before the failing attempt, and still unused at the second one because the first
    // sends nothing.
    a->sefaz.Responder(Servico::Inutilizacao, RetInut(102, "Inutilizacao de numero homologado"));
    Ini(kIni_SERIE_CERTIFICADO, pki.cnpjNoNome.serie);
    Ini(kIni_PASTA_CERTIFICADOS, pki.pasta + QStringLiteral("/pfx"));
    Ini(kIni_ARQUIVO_CA_HTTPS, pki.ca);
    // The other certificate settings are valid, which leaves the password as the one cause of the
    // failure.
    Ini(kIni_SENHA_CERTIFICADO, QStringLiteral("senha-errada"));
    faixa("100", "101");
    EXPECT_FALSE(f->Confirmar());
    // Compares the whole list, so a second dialog would fail the test as well as a different
    // wording.
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("A inutilização não foi feita: o certificado digital de série %1 não abriu com a senha "
                                         "configurada; "
                                         "confira a senha do certificado na tela de configurações, aba \"NF-e / NFC-e / S@T\", em \"Senha do Certificado:\".")
                              .arg(pki.cnpjNoNome.serie)});
    EXPECT_EQ(a->sefaz.Total(), 0);

    // Only the setting changes; the same form, with the same range, is confirmed again.
    Ini(kIni_SENHA_CERTIFICADO, pki.senha);
    dialogosTeste().limpar();
    EXPECT_TRUE(f->Confirmar()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(pedidos().size(), 1u);
}

TEST(InutilizacaoMenu, EntradaDoMenuAbreODialogo) {
    Registrar_Telas_Emissao_Fiscal();
    bool aberto = false;
    // Registered before Abrir(), since the callback has to act while the dialog is open. If
    // another screen or none opens, aberto stays false.
    Quando_Abrir<Tform_inutilizar_nota>([&](Tform_inutilizar_nota &d) {
        aberto = true;
        d.Panel3->click();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_inutilizar_nota"));
    EXPECT_TRUE(aberto);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Em desenvolvimento")));
}

} // namespace
