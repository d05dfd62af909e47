// The login screen driven with QTest: first operator of a new database, the password on the
// keypad, three refusals, the permission-driven entries and the close step.
#include "shell/banco/modo_nuvem.h"
#include "shell/operadores/login.h"
#include "shell/banco/movimento.h"
#include "shell/operadores/unit_login.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the login form and the functions behind it on a fresh database per test. SetUp resets the
// global state, opens a movement store on the same database file and fills acoes_ with callbacks
// that only record what the form asks for. A test saves its operators, builds the form with those
// actions, types or clicks, and then reads the form's result, the global operator and the recorded
// members. An operator has to be saved before the form is shown, or it opens on the registration
// of the first one.
class Login : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        banco_->executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
        // Cloud mode, variables and logged operator are global to the test process, so what an
        // earlier test left there has to go before the form reads it.
        Modo_Nuvem() = TModoNuvem{};
        Reiniciar_Variaveis();
        Reiniciar_Operador();
        // Clears the recorded dialogs too, so a count such as three refusals covers this test
        // alone.
        dialogosTeste().limpar();
        armazem_ = std::make_unique<TArmazemMovimento>();
        EnderecoBanco e;
        e.embutido = true;
        // The store opens the file that banco_ created, so database and store have to be set up in
        // this order.
        e.caminho = banco_->caminho();
        armazem_->Abrir(e, QStringLiteral("SYSDBA"), QString());
        // Only a raw pointer is registered; armazem_ stays the owner, which is why TearDown
        // withdraws it.
        Definir_Armazem_Movimento(armazem_.get());
        // Counts the calls instead of setting a flag, so a second request to close the program
        // would be noticed.
        acoes_.Encerrar_Programa = [this] { ++encerrado_; };
        // Keeps the whole sequence, because the tests check both the stop on showing the form and
        // the restart after login.
        acoes_.Timer_1segundo = [this](bool a) { timer1s_.push_back(a); };
        acoes_.Ativar_Timer_Comanda = [this] { comanda_ = true; };
        acoes_.Aplicar_Permissoes = [this](const TEntradasPermissao &e) { entradas_ = e; };
        acoes_.Mostrar_Operador = [this](const QString &t) { lb_user_ = t; };
        acoes_.Aplicar_Fechamento = [this](const TFechamentoLogin &f) { fechamento_ = f; };
        acoes_.Encerramento_Dia_Anterior = [this](const TFechamentoLogin &) { ++prompt_dia_; };
    }
    void TearDown() override {
        // The order matters: withdraw the global pointer, close the store, and only then drop the
        // database whose file the store has open.
        Definir_Armazem_Movimento(nullptr);
        armazem_.reset();
        banco_.reset();
    }

    // Saves through Gravar_Operador, so the login meets a password stored the way the program
    // stores it.
    void operador(const QString &nome, const QString &senha, const QStringList &codigos) {
        TDadosOperador d;
        d.nome = nome;
        d.senha = senha;
        d.codigos = codigos;
        ASSERT_TRUE(Gravar_Operador(d).has_value());
    }
    // Presses the keypad button whose index is the digit. The text must hold digits only:
    // digitValue() gives -1 for other characters, which is no valid index.
    static void digitar(Tform_login &f, const QString &senha) {
        for (QChar c : senha) f.teclas[c.digitValue()]->click();
    }

    std::unique_ptr<BancoTeste> banco_;
    std::unique_ptr<TArmazemMovimento> armazem_;
    TAcoesLogin acoes_;
    int encerrado_ = 0;
    std::vector<bool> timer1s_;
    bool comanda_ = false;
    TEntradasPermissao entradas_;
    QString lb_user_;
    TFechamentoLogin fechamento_;
    int prompt_dia_ = 0;
};

TEST_F(Login, PrimeiroOperadorDeUmBancoNovo) {
    Tform_login f(nullptr, acoes_);
    f.show();
    // USUARIOS is still empty, which is what puts the form in first-access mode.
    ASSERT_TRUE(f.Primeiro_Acesso());
    EXPECT_TRUE(f.p_primeiro_operador->isVisible());
    // A new shop reads where its edition is chosen, whole, inside the panel.
    EXPECT_TRUE(f.lb_edicao->isVisible());
    EXPECT_TRUE(f.lb_edicao->text().contains(QStringLiteral("aba \"Banco de dados e Outros\", \"Software:\"")));
    // Compares the label's height with what its wrapped text needs at this width; a smaller one
    // would cut the last line.
    EXPECT_GE(f.lb_edicao->height(), f.lb_edicao->heightForWidth(f.lb_edicao->width()));
    EXPECT_LE(f.lb_edicao->geometry().bottom(), f.p_primeiro_operador->height());
    // The keypad cannot log anyone in before there is an operator.
    f.bt_ok->click();
    // The click is not counted as a wrong password either, so the three attempts remain whole.
    EXPECT_EQ(f.var_tentativas(), 0);

    QTest::keyClicks(f.edit_nome, QStringLiteral("Dono"));
    // The letter does not reach the saved password: "12x34" leaves "1234", which matches the
    // confirmation and logs in further down.
    QTest::keyClicks(f.edit_senha_nova, QStringLiteral("12x34"));
    QTest::keyClicks(f.edit_conferencia, QStringLiteral("1234"));
    f.bt_cadastrar->click();
    EXPECT_FALSE(f.Primeiro_Acesso());
    // The first operator receives the full permission table, one row for each of its 25 entries;
    // otherwise nobody could grant the rest.
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS_DESCRICAO where CD_USUARIO = 1")), QStringLiteral("25"));
    // Only while USUARIOS is empty.
    EXPECT_FALSE(Cadastrar_Primeiro_Operador(QStringLiteral("Outro"), QStringLiteral("5"), QStringLiteral("5")).isEmpty());

    digitar(f, QStringLiteral("1234"));
    // The display shows one asterisk per digit and never the digits.
    EXPECT_EQ(f.p_display->text(), QStringLiteral("****"));
    f.bt_ok->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Operador().Usuario_Nome, QStringLiteral("Dono"));
    EXPECT_EQ(Operador().Usuario_Codigo, QStringLiteral("1"));
    EXPECT_TRUE(entradas_.produtos && entradas_.configuracoes && entradas_.movimento_caixa);
}

// Each call returns the message of the first check that fails, in the order name, password,
// digits, confirmation. A refused call writes nothing, so the table is still empty at the end.
TEST_F(Login, PrimeiroOperadorValidaOsCampos) {
    EXPECT_EQ(Cadastrar_Primeiro_Operador(QString(), QStringLiteral("1"), QStringLiteral("1")), QStringLiteral("Informe o nome do operador"));
    EXPECT_EQ(Cadastrar_Primeiro_Operador(QStringLiteral("A"), QString(), QString()), QStringLiteral("Informe a senha do operador"));
    // Both passwords are equal here, so only the digits check can be the one that refuses.
    EXPECT_EQ(Cadastrar_Primeiro_Operador(QStringLiteral("A"), QStringLiteral("1a"), QStringLiteral("1a")), QStringLiteral("Informe somente números."));
    EXPECT_EQ(Cadastrar_Primeiro_Operador(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("Senha não confere."));
    EXPECT_TRUE(Usuarios_Vazio());
}

TEST_F(Login, SenhaCertaComPermissoesEFechamentoDiaFechado) {
    // The single code "94." is what opens the cash movement entry below, while products and
    // settings stay shut.
    operador(QStringLiteral("Caixa"), QStringLiteral("4321"), {QStringLiteral("94.")});
    Tform_login f(nullptr, acoes_);
    f.show();
    ASSERT_FALSE(f.Primeiro_Acesso());
    // Showing the form stops the one-second timer exactly once; it starts again only after the
    // login.
    EXPECT_EQ(timer1s_, std::vector<bool>{false});
    // Physical typing, Enter presses OK.
    QTest::keyClicks(f.Edit1, QStringLiteral("4321"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Operador().Usuario_Senha, QStringLiteral("4321"));
    EXPECT_TRUE(comanda_);
    EXPECT_FALSE(entradas_.produtos);
    EXPECT_FALSE(entradas_.configuracoes);
    EXPECT_TRUE(entradas_.movimento_caixa);
    EXPECT_EQ(lb_user_, QStringLiteral("Operador: Caixa"));
    // No movement was saved in the store, so the closing step reports a closed day and offers no
    // closing of an earlier one.
    EXPECT_FALSE(fechamento_.movimento_aberto);
    EXPECT_TRUE(fechamento_.texto_status.endsWith(QStringLiteral("   -   MOVIMENTO FECHADO")));
    EXPECT_TRUE(fechamento_.lb_software.contains(QStringLiteral("  - IP: ")));
    EXPECT_EQ(Variaveis().principal.Texto_Status, fechamento_.texto_status);
    EXPECT_EQ(prompt_dia_, 0);
    EXPECT_EQ(timer1s_.back(), true);
}

TEST_F(Login, TresSenhasErradasEncerram) {
    operador(QStringLiteral("Ana"), QStringLiteral("11"), {});
    Tform_login f(nullptr, acoes_);
    f.show();
    // Esc and Alt+F4 do not close it.
    QTest::keyClick(&f, Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(f.isVisible());
    for (int i = 1; i <= 3; ++i) {
        digitar(f, QStringLiteral("99"));
        f.bt_ok->click();
        EXPECT_EQ(f.var_tentativas(), i);
        // The field is emptied after a refusal, or the next "99" would be added to the last one
        // and give "9999".
        EXPECT_TRUE(f.Edit1->text().isEmpty());
    }
    EXPECT_EQ(dialogosTeste().textos().count(QStringLiteral("Senha inválida.")), 3);
    // The third miss shows its message like the others and then asks for the close once.
    EXPECT_EQ(encerrado_, 1);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_TRUE(Operador().Usuario_Nome.isEmpty());
}

TEST_F(Login, DuasErradasEUmaCerta) {
    operador(QStringLiteral("Ana"), QStringLiteral("11"), {});
    Tform_login f(nullptr, acoes_);
    f.show();
    // The third attempt still counts when it is right: two misses and a hit log in, and only a
    // third miss closes the program.
    for (const char *s : {"12", "13", "11"}) {
        digitar(f, QString::fromLatin1(s));
        f.bt_ok->click();
    }
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(encerrado_, 0);
    EXPECT_EQ(Operador().Usuario_Nome, QStringLiteral("Ana"));
}

TEST_F(Login, LimparEsvaziaASenha) {
    operador(QStringLiteral("Ana"), QStringLiteral("11"), {});
    Tform_login f(nullptr, acoes_);
    f.show();
    digitar(f, QStringLiteral("123"));
    f.bt_limpar->click();
    // The hidden field and the masked display are separate widgets, so both have to be empty.
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_TRUE(f.p_display->text().isEmpty());
}

TEST_F(Login, DiaAbertoDeOntemOfereceEncerramento) {
    const QDate hoje(2026, 12, 10), ontem(2026, 12, 9);
    TEstadoMovimento e;
    e.movimento_aberto = 1;
    // The open movement is dated the day before "today". Wednesday 09/12/2026 against Thursday
    // 10/12/2026 is what makes the prompt due and gives the weekday names expected below.
    e.data_movimento = QDateTime(ontem, QTime(8, 0));
    armazem_->Gravar_Estado(e);
    // Date and address come in as arguments, so the texts depend on neither the clock nor the
    // network.
    const TFechamentoLogin f = Etapa_Fechamento_Login(*armazem_, hoje, QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(f.movimento_aberto);
    EXPECT_TRUE(f.texto_status.endsWith(QStringLiteral("   -   Data Mov.: 09/12/2026")));
    EXPECT_TRUE(f.texto_status.contains(QStringLiteral(" - compilação: ")));
    EXPECT_EQ(f.lb_software, f.texto_status + QStringLiteral("  - IP: 10.0.0.5"));
    EXPECT_TRUE(f.encerrar_dia_anterior);
    EXPECT_EQ(f.lb_encerramento, QStringLiteral("Encerramento do caixa de quarta-feira"));
    EXPECT_EQ(f.lb_data_nova, QStringLiteral("(10/12/2026 - quinta-feira)"));
    // The step also publishes the open movement in the global variables, not just in its return
    // value.
    EXPECT_TRUE(Variaveis().movimento.Movimento_Aberto);

    // Same day: no prompt.
    EXPECT_FALSE(Etapa_Fechamento_Login(*armazem_, ontem, QString()).encerrar_dia_anterior);
}

TEST_F(Login, NovidadesSoComVersaoNovaEServidorConfigurado) {
    // The running build is 120 and the settings remember 119, so there is news to show, but a page
    // also needs a server host.
    Variaveis().inicio.Compilacao_Atual_Food = QStringLiteral("120");
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("compilacao_atual_food"), QStringLiteral("119"));
    EXPECT_FALSE(Pagina_Novidades());  // no maker's server in the settings
    Ini_Endereco().WriteString(QStringLiteral("velkarofood"), QStringLiteral("atualizacao_host"), QStringLiteral("exemplo.com.br"));
    EXPECT_EQ(Pagina_Novidades().value_or(QString()), QStringLiteral("https://exemplo.com.br:8082/compilacao_food.html"));
    // With the remembered build equal to the running one, 120 and 120, the page is no longer
    // offered.
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("compilacao_atual_food"), QStringLiteral("120"));
    EXPECT_FALSE(Pagina_Novidades());
    // Store edition without a published build number: nothing, no error.
    Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
    EXPECT_FALSE(Pagina_Novidades());
}

TEST_F(Login, PaineisDeRedeEFinalizar) {
    operador(QStringLiteral("Ana"), QStringLiteral("11"), {});
    {
        bool ok = false;
        // Captured by reference, so the same button first meets a cancelled setup and then, once
        // ok changes, a finished one. The variable is declared before the form and outlives it.
        acoes_.Configurar_Rede = [&ok] { return ok; };
        Tform_login f(nullptr, acoes_);
        f.show();
        f.p_configurar_rede->click();  // cancelled: nothing happens
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(encerrado_, 0);
        ok = true;
        f.p_configurar_rede->click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Computador registrado com sucesso. Reinicie o programa.")));
        EXPECT_EQ(encerrado_, 1);
        // Registering the computer closes the program without logging in, since it has to be
        // started again.
        EXPECT_NE(f.result(), QDialog::Accepted);
    }
    // Set to 1 first, so the 0 checked below can only come from the finish panel.
    Variaveis().principal.Programa_Ativo = 1;
    Tform_login f(nullptr, acoes_);
    f.show();
    f.p_finalizar->click();
    // One call comes from the network panel in the block above and one from this click.
    EXPECT_EQ(encerrado_, 2);
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
