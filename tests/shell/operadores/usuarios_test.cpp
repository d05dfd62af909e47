// Operators, password hashes, permission rows and the operators register, on a real database.
#include "shell/comum/canais_dialogos.h"
#include "shell/registro/gravar_registro.h"
#include "shell/operadores/unit_cadastrar_operador.h"
#include "shell/operadores/usuarios.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Covers operators from the password hash up to the register form, on a fresh database for each
// fixture test. Operators are saved with Gravar_Operador, which stores a hash in USUARIOS and one
// row per permission in USUARIOS_DESCRICAO; login, authorisation and permission checks then read
// those rows back. The logged operator and the dialog channels are global, so SetUp resets the
// operator and the recorded dialogs. The last test goes the same way through the form's own
// controls.
class Operadores : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        banco_->executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
        Modo_Nuvem() = TModoNuvem{};
        Registro_Gravar().Limpar();
        Reiniciar_Operador();
        dialogosTeste().limpar();
    }
    void TearDown() override { banco_.reset(); }

    // Saves an operator and returns its code. A cd of 0 adds a new one, and another value rewrites
    // that operator. On failure the test is marked with the error text and 0 comes back.
    int gravar(const QString &nome, const QString &senha, const QStringList &codigos, int cd = 0) {
        TDadosOperador d;
        d.cd_usuario = cd;
        d.nome = nome;
        d.senha = senha;
        d.codigos = codigos;
        QString erro;
        const auto r = Gravar_Operador(d, &erro);
        EXPECT_TRUE(r.has_value()) << erro.toStdString();
        return r.value_or(0);
    }

    std::unique_ptr<BancoTeste> banco_;
};

// A stored value is recognised by its prefix: with it the typed password is hashed and compared,
// and without it the value counts as plain text from an older installation.
TEST(SenhaHash, ConfereSoASenhaCertaENaoGuardaOTexto) {
    const QString h = Gerar_Hash_Senha(QStringLiteral("1234"));
    EXPECT_TRUE(h.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(h.contains(QStringLiteral("1234$")));
    EXPECT_TRUE(Conferir_Senha(QStringLiteral("1234"), h));
    EXPECT_FALSE(Conferir_Senha(QStringLiteral("12345"), h));
    EXPECT_FALSE(Conferir_Senha(QString(), h));
    // Two hashes of the same password differ by their salt.
    EXPECT_NE(h, Gerar_Hash_Senha(QStringLiteral("1234")));
    // A damaged stored value never matches.
    EXPECT_FALSE(Conferir_Senha(QStringLiteral("1234"), h.left(h.size() - 4)));
    EXPECT_FALSE(Conferir_Senha(QStringLiteral("1234"), QStringLiteral("pbkdf2-sha256$x$00$00")));
    // A row of an older installation holds the plain text.
    EXPECT_TRUE(Conferir_Senha(QStringLiteral("77"), QStringLiteral("77")));
    // As plain text the two empty values would be equal, yet they must not match, or an operator
    // without a password could be entered by typing nothing.
    EXPECT_FALSE(Conferir_Senha(QString(), QString()));
}

TEST(Permissoes, TabelaNaOrdemDoItem) {
    const auto &t = Tabela_Permissoes();
    // Fatal, because front() and back() below need a table that is not empty. The register shows
    // one tick box for each of these 25 entries.
    ASSERT_EQ(t.size(), 25u);
    EXPECT_EQ(t.front().codigo, QStringLiteral("1."));
    EXPECT_EQ(t.back().codigo, QStringLiteral("99."));
    // Strictly less, so a repeated item number fails as well as a wrong order.
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].item, t[i].item);
}

TEST_F(Operadores, GravaHashPermissoesEPermissaoDoLogado) {
    const int cd = gravar(QStringLiteral("Ana"), QStringLiteral("1234"), {QStringLiteral("3.2."), QStringLiteral("95.")});
    EXPECT_EQ(cd, 1);
    const QString guardada = banco_->valor(QStringLiteral("select SENHA from USUARIOS where CD_USUARIO = 1"));
    EXPECT_NE(guardada, QStringLiteral("1234"));
    EXPECT_TRUE(Conferir_Senha(QStringLiteral("1234"), guardada));
    // COD_MENU holds the code and the caption joined, here "3.2." followed by "Fechar Conta".
    EXPECT_EQ(banco_->valor(QStringLiteral("select COD_MENU from USUARIOS_DESCRICAO where CODIGO = '3.2.'")),
              QStringLiteral("3.2.Fechar Conta"));
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS_DESCRICAO")), QStringLiteral("2"));

    // Not logged: nothing held.
    EXPECT_FALSE(Usuario_Tem_Permissao(QStringLiteral("3.2.")));
    // The check goes by the code of the logged operator, so setting it is enough to give Ana her
    // permissions.
    Operador().Usuario_Codigo = QStringLiteral("1");
    EXPECT_TRUE(Usuario_Tem_Permissao(QStringLiteral("3.2.")));
    EXPECT_FALSE(Usuario_Tem_Permissao(QStringLiteral("2.1.")));
    // Codes are compared whole: holding the sub-entry "3.2." does not grant its main entry "3.".
    EXPECT_FALSE(Usuario_Tem_Permissao(QStringLiteral("3.")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    // Saving again rewrites the rows: an unticked entry disappears, the password stays.
    gravar(QStringLiteral("Ana"), QString(), {QStringLiteral("95.")}, cd);
    EXPECT_EQ(Codigos_Operador(cd), QStringList{QStringLiteral("95.")});
    // The empty password in the second save left the old hash in place, so "1234" still finds her.
    EXPECT_TRUE(Operador_Por_Senha(QStringLiteral("1234")).has_value());
}

TEST_F(Operadores, SenhaDeOutroOperadorERecusada) {
    const int a = gravar(QStringLiteral("Ana"), QStringLiteral("1234"), {});
    TDadosOperador d;
    d.nome = QStringLiteral("Bia");
    d.senha = QStringLiteral("1234");
    QString erro;
    // Passwords identify the operator at login, so two operators may not share one. The refusal
    // comes before any row is written, and the count stays at 1.
    EXPECT_FALSE(Gravar_Operador(d, &erro).has_value());
    EXPECT_TRUE(erro.contains(QStringLiteral("Senha já utilizada")));
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS")), QStringLiteral("1"));
    // The same operator may keep its own password.
    d.cd_usuario = a;
    // The same data is sent again with Ana's code, so the search for a password in use has to
    // leave out the operator being saved.
    d.nome = QStringLiteral("Ana");
    EXPECT_TRUE(Gravar_Operador(d, &erro).has_value());
}

TEST_F(Operadores, LoginPelaSenhaNaOrdemDoCodigoEExclusao) {
    gravar(QStringLiteral("Ana"), QStringLiteral("11"), {});
    // Ana and Bia take codes 1 and 2, which leaves 3 free for the row inserted by hand.
    const int b = gravar(QStringLiteral("Bia"), QStringLiteral("22"), {QStringLiteral("98.")});
    // A row written as plain text by an older installation, sharing Bia's password, comes later.
    banco_->executar(QStringLiteral("insert into USUARIOS (CD_USUARIO, NOME, SENHA) values (3, 'Velho', '22')"));
    // Both Bia's hash and the plain "22" match; the lower code wins, so 2 comes before 3.
    auto o = Operador_Por_Senha(QStringLiteral("22"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nome, QStringLiteral("Bia"));
    EXPECT_FALSE(Operador_Por_Senha(QStringLiteral("33")));
    EXPECT_FALSE(Operador_Por_Senha(QString()));

    Excluir_Operador(b);
    // The permission rows go with the operator, so a later one given the same code would not
    // inherit them.
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS_DESCRICAO where CD_USUARIO = 2")), QStringLiteral("0"));
    // With Bia gone the same password reaches operator 3, which also shows that a plain text row
    // can still log in.
    EXPECT_EQ(Operador_Por_Senha(QStringLiteral("22"))->nome, QStringLiteral("Velho"));
}

TEST_F(Operadores, AutorizacaoDeixaOLogadoIntocado) {
    gravar(QStringLiteral("Ana"), QStringLiteral("11"), {});
    gravar(QStringLiteral("Gerente"), QStringLiteral("99"), {QStringLiteral("98.")});
    Operador().Usuario_Nome = QStringLiteral("Ana");
    Operador().Usuario_Codigo = QStringLiteral("1");
    // The password is right but Ana lacks the code; the next line tries a password nobody has. The
    // caller cannot tell the two refusals apart.
    EXPECT_EQ(Autorizar(QStringLiteral("98."), QStringLiteral("11")), ResultadoAutorizacao::Recusado);
    EXPECT_EQ(Autorizar(QStringLiteral("98."), QStringLiteral("00")), ResultadoAutorizacao::Recusado);
    EXPECT_EQ(Autorizar(QStringLiteral("98."), QStringLiteral("99")), ResultadoAutorizacao::Autorizado);
    EXPECT_EQ(Operador().Autorizador_Nome, QStringLiteral("Gerente"));
    // The typed password is not kept for the authoriser, unlike Usuario_Senha after a login.
    EXPECT_NE(Operador().Autorizador_Senha, QStringLiteral("99"));
    // The channel carries the authoriser's code, 2, as text for the caller to pick up.
    EXPECT_EQ(Canais().Texto_Aux, QStringLiteral("2"));
    EXPECT_EQ(Operador().Usuario_Nome, QStringLiteral("Ana"));
    EXPECT_EQ(Operador().Usuario_Codigo, QStringLiteral("1"));
}

// Walks the register form through one long session, so each step starts from the state left by the
// one before: ticks, refused saves, a save, a change, a refused second operator and a deletion.
TEST_F(Operadores, CadastroMarcaSubentradasEValidaEntrada) {
    Tform_cadastrar_operador f;
    f.show();
    ASSERT_EQ(f.caixas.size(), 25u);
    // A main entry carries its sub-entries, and only those ("3." is not "30.").
    f.Caixa(QStringLiteral("3."))->click();
    EXPECT_TRUE(f.Caixa(QStringLiteral("3.1."))->isChecked());
    EXPECT_TRUE(f.Caixa(QStringLiteral("3.3."))->isChecked());
    EXPECT_FALSE(f.Caixa(QStringLiteral("30."))->isChecked());
    // Ticks "30." with its sub-entries, so that the second click on "3.", which clears its own,
    // can be seen to leave them alone.
    f.Caixa(QStringLiteral("30."))->click();
    f.Caixa(QStringLiteral("3."))->click();
    EXPECT_FALSE(f.Caixa(QStringLiteral("3.2."))->isChecked());
    EXPECT_TRUE(f.Caixa(QStringLiteral("30.1."))->isChecked());
    f.Caixa(QStringLiteral("1.2."))->click();
    // It works downwards only: ticking a sub-entry does not tick its main entry.
    EXPECT_FALSE(f.Caixa(QStringLiteral("1."))->isChecked());

    // Checks in order.
    f.bt_gravar->click();
    // Saving stops at the first check that fails: name, then password, then confirmation. Each
    // click below gets one step further.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o nome do operador")));
    f.combo_nome->setEditText(QStringLiteral("Caio"));
    f.bt_gravar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a senha do operador")));
    QTest::keyClicks(f.edit_senha, QStringLiteral("5a6"));
    // The letter is dropped with a warning and the digits around it stay, so "5a6" leaves "56".
    EXPECT_EQ(f.edit_senha->text(), QStringLiteral("56"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe somente números.")));
    QTest::keyClicks(f.edit_conferencia, QStringLiteral("57"));
    f.bt_gravar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Senha não confere.")));
    f.edit_conferencia->setText(QStringLiteral("56"));
    f.bt_gravar->click();
    EXPECT_EQ(banco_->valor(QStringLiteral("select NOME from USUARIOS")), QStringLiteral("Caio"));
    // The ticks left from above: "1.2." alone, and "30." with its two sub-entries. Nothing under
    // "3." remains, since the second click cleared it.
    EXPECT_EQ(Codigos_Operador(1), (QStringList{QStringLiteral("1.2."), QStringLiteral("30."), QStringLiteral("30.1."), QStringLiteral("30.2.")}));
    // "Novo" ran: everything is clear for the next one.
    EXPECT_EQ(f.Operador_Atual(), 0);
    EXPECT_FALSE(f.Caixa(QStringLiteral("30."))->isChecked());

    // Loading shows the codes and never the password; saving with empty boxes keeps it.
    f.combo_nome->setCurrentIndex(f.combo_nome->findText(QStringLiteral("Caio")));
    // Fills the form from the name in the box; from here on a save or a deletion acts on that
    // operator.
    f.Carregar_Nome();
    EXPECT_EQ(f.Operador_Atual(), 1);
    EXPECT_TRUE(f.edit_senha->text().isEmpty());
    EXPECT_TRUE(f.Caixa(QStringLiteral("30.2."))->isChecked());
    EXPECT_FALSE(f.Caixa(QStringLiteral("30."))->isChecked() && f.Caixa(QStringLiteral("3."))->isChecked());
    f.Caixa(QStringLiteral("30.2."))->click();
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    dialogosTeste().responder(true);
    f.bt_gravar->click();
    EXPECT_FALSE(Codigos_Operador(1).contains(QStringLiteral("30.2.")));
    // Only the tick was changed and both password boxes were empty, so "56" still belongs to Caio.
    EXPECT_TRUE(Operador_Por_Senha(QStringLiteral("56")).has_value());

    // A second operator cannot take the same password.
    f.combo_nome->setEditText(QStringLiteral("Duda"));
    f.edit_senha->setText(QStringLiteral("56"));
    f.edit_conferencia->setText(QStringLiteral("56"));
    f.bt_gravar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Senha já utilizada")));
    // The refused save neither added Duda nor left a half-written row.
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS")), QStringLiteral("1"));

    // Deleting asks first and removes the rows.
    f.combo_nome->setCurrentIndex(f.combo_nome->findText(QStringLiteral("Caio")));
    f.Carregar_Nome();
    dialogosTeste().responder(true);
    f.bt_excluir->click();
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS")), QStringLiteral("0"));
    // Checked apart from USUARIOS, since permission rows left behind would belong to nobody.
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS_DESCRICAO")), QStringLiteral("0"));
}

}  // namespace
