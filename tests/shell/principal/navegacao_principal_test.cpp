// The main window after the login: permission-driven entries, digit keys, the close question,
// the sales gates in front of a sales entry and the system menu; screenshots for review.
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "shell/banco/movimento.h"
#include "shell/comum/nome_software.h"
#include "shell/comum/pasta_programa.h"
#include "support/dialogos_teste.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/operadores/unit_login.h"
#include "shell/principal/unit_menu_sistema.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "support/telas_teste.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QApplication>

namespace {

class NavegacaoPrincipal : public PrincipalTeste {
protected:
    void entrar() {
        entrarComoDono(1500);
    }
    void dia(bool aberto, const QString &caixa) {
        TEstadoMovimento e;
        e.movimento_aberto = aberto ? 1 : 0;
        e.data_movimento = QDateTime::currentDateTime();
        principal->inicializacao().armazem().Gravar_Estado(e);
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set caixa_status = ?"));
        q->AddParam(caixa);
        q->ExecSQL();
    }
    void tecla(char c) { QTest::keyClick(principal.get(), c); }

    TelasGravadas telas;
    QStringList &abertas = telas.abertas;
    int &resposta = telas.resposta;
};

TEST_F(NavegacaoPrincipal, PrimeiroOperadorEntraComTodasAsPermissoes) {
    entrar();
    EXPECT_EQ(Operador().Usuario_Nome, QStringLiteral("Dono"));
    EXPECT_EQ(principal->lb_user->text(), QStringLiteral("Operador: Dono"));
    for (const char *t : {"CADASTRO DE PRODUTOS", "CONFIGURAÇÕES DO SISTEMA", "MOVIMENTO DO CAIXA"})
        EXPECT_TRUE(nav->Entradas(QString::fromUtf8(t)).front()->isEnabled()) << t;
    EXPECT_TRUE(principal->lb_software->text().contains(QStringLiteral("MOVIMENTO FECHADO  - IP: ")));
    EXPECT_TRUE(nav->timer_1segundo->isActive());
    EXPECT_TRUE(nav->Timer_Imprimir_ComandaEletronica->isActive());
    fotografar(QStringLiteral("principal_apos_login.png"));
    for (const char *t : {"CONFIGURAÇÕES DO SISTEMA", "NOTA FISCAL ELETRÔNICA ", "CADASTRO DE PRODUTOS"})
        nav->Clicar_Entrada(QString::fromUtf8(t));
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("Tform_configuracoes"), QStringLiteral("Tform_nota_fiscal_eletronica"),
                                    QStringLiteral("Tform_produtos")}));
}

// A day opened in this run stays on the status line when a settings save re-applies the
// window's state (the start's snapshot said "MOVIMENTO FECHADO").
TEST_F(NavegacaoPrincipal, LinhaDeEstadoMantemODiaAbertoAposGravarConfiguracoes) {
    entrar();
    ASSERT_TRUE(principal->lb_software->text().contains(QStringLiteral("MOVIMENTO FECHADO  - IP: ")));
    // What the cash opening leaves when it opens the day.
    const QDateTime hoje = QDateTime::currentDateTime();
    dia(true, QStringLiteral("ABERTO"));
    TVariaveis &v = Variaveis();
    v.movimento.Movimento_Aberto = true;
    v.movimento.Data_Movimento = hoje;
    v.principal.Texto_Status = Texto_Status_Principal(v.principal.Nome_Software, QStringLiteral("1.0.0.0"), true, hoje);
    ASSERT_TRUE(Servicos_Dia().Apos_Abertura_Movimento);
    Servicos_Dia().Apos_Abertura_Movimento();
    const QString aberto = QStringLiteral("Data Mov.: ") + hoje.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  - IP: ");
    EXPECT_TRUE(principal->lb_software->text().contains(aberto)) << principal->lb_software->text().toStdString();
    ASSERT_TRUE(Servicos_Principal().Aplicar_Configuracao);
    Servicos_Principal().Aplicar_Configuracao();
    EXPECT_TRUE(principal->lb_software->text().contains(aberto)) << principal->lb_software->text().toStdString();
    EXPECT_FALSE(principal->lb_software->text().contains(QStringLiteral("MOVIMENTO FECHADO")));
}

TEST_F(NavegacaoPrincipal, OperadorSemPermissaoVeEntradasDesligadas) {
    entrar();
    TDadosOperador d;
    d.nome = QStringLiteral("Caixa");
    d.senha = QStringLiteral("55");
    d.codigos << QStringLiteral("94.");
    ASSERT_TRUE(Gravar_Operador(d).has_value());
    // "Login (8)" by its digit key; its result is not examined.
    Responder_Login_Quando_Abrir(QString(), QStringLiteral("55"));
    tecla('8');
    EXPECT_EQ(Operador().Usuario_Nome, QStringLiteral("Caixa"));
    EXPECT_FALSE(nav->Entradas(QStringLiteral("CADASTRO DE PRODUTOS")).front()->isEnabled());
    EXPECT_FALSE(nav->Entradas(QStringLiteral("CONFIGURAÇÕES DO SISTEMA")).front()->isEnabled());
    EXPECT_TRUE(nav->Entradas(QStringLiteral("MOVIMENTO DO CAIXA")).front()->isEnabled());
    // A disabled entry does nothing.
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE PRODUTOS"));
    EXPECT_TRUE(abertas.isEmpty());
    // The digit keys keep working after another login.
    tecla('7');
    EXPECT_EQ(abertas, QStringList{QStringLiteral("Tform_menu_sistema")});
}

TEST_F(NavegacaoPrincipal, TeclasDosBotoesEPerguntaDeEncerrar) {
    entrar();
    abertas.clear();
    tecla('3');
    EXPECT_TRUE(abertas.isEmpty());
    tecla('1');
    tecla('2');
    tecla('6');
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("Tform_menu_cadastro"), QStringLiteral("Tform_menu_caixa"),
                                    QStringLiteral("Tform_menu_relatorios")}));
    dialogosTeste().limpar();
    dialogosTeste().responder(false);
    tecla('9');
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar o sistema?")));
    EXPECT_TRUE(principal->isVisible());
}

// Keys typed before the login is done (right after a message of the start, while the login pad
// is still to come) open nothing behind it; once logged in the same key opens its menu.
TEST_F(NavegacaoPrincipal, TeclasAntesDoLoginNaoAbremNadaAtrasDele) {
    prepararInstalacao();
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    principal->resize(1500, 768);
    nav = TNavegacaoPrincipal::De(*principal);
    ASSERT_TRUE(nav);
    principal->show();
    // The moment between the window enabled for the login and the pad on the screen.
    principal->timer_sleep_quenzo->stop();
    principal->setEnabled(true);
    abertas.clear();
    for (char c : std::string("14"))
        tecla(c);
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(',').toStdString();

    Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    principal->timer_sleep_quenzo->start();
    ASSERT_TRUE(pronto.wait(kPrazoTeste));
    abertas.clear();
    tecla('1');
    EXPECT_EQ(abertas, QStringList{QStringLiteral("Tform_menu_cadastro")});
}

// "Encerrar (9)" answered "Sim" ends the program even with a notice standing on the screen in a
// window of its own (one shown without taking the keyboard): the main window's close is the end.
TEST_F(NavegacaoPrincipal, EncerrarTerminaOProgramaComUmAvisoAindaNaTela) {
    entrar();
    QDialog aviso;
    aviso.setWindowTitle(QStringLiteral("aviso"));
    aviso.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aviso));
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    QTimer::singleShot(0, principal.get(), [this] { tecla('9'); });
    // Should the program stay up, the loop is ended from here and the test fails.
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    limite.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar o sistema?")));
    EXPECT_FALSE(principal->isVisible());
}

TEST_F(NavegacaoPrincipal, EntradaDeVendaAtrasDosPortoes) {
    entrar();
    abertas.clear();
    dialogosTeste().limpar();
    // Day closed: the message and the cash opening; cancelled, nothing more opens.
    dia(false, QStringLiteral("FECHADO"));
    nav->Clicar_Entrada(QStringLiteral("BALCÃO"));
    EXPECT_TRUE(dialogosTeste().disse(kMsgCaixaFechado));
    EXPECT_EQ(abertas, QStringList{QStringLiteral("Tform_abertura_caixa")});
    EXPECT_TRUE(principal->p_centro_food->isVisible());
    // Day open, register closed: silently nothing.
    abertas.clear();
    dialogosTeste().limpar();
    dia(true, QStringLiteral("FECHADO"));
    nav->Clicar_Entrada(QStringLiteral("BALCÃO"));
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // Everything open: the counter sale opens.
    dia(true, QStringLiteral("ABERTO"));
    nav->Clicar_Entrada(QStringLiteral("BALCÃO"));
    nav->Clicar_Entrada(QStringLiteral("MESAS"));
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("Tform_pdv_comanda"), QStringLiteral("Tform_mesas")}));
    // Activation sets the cash entries from the register's state.
    nav->Ativacao();
    EXPECT_FALSE(nav->Entradas(QStringLiteral("ABRIR CAIXA")).front()->isEnabled());
    EXPECT_TRUE(nav->Entradas(QStringLiteral("FECHAR CAIXA")).front()->isEnabled());
}

TEST_F(NavegacaoPrincipal, SemTelaDizEmDesenvolvimento) {
    entrar();
    Registro_Telas().Remover(QStringLiteral("Tform_cad_cliente"));
    dialogosTeste().limpar();
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE CLIENTES"));
    EXPECT_TRUE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}

TEST(TelaLogin, Fotografia) {
    BancoTeste banco;
    banco.executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
    TDadosOperador d;
    d.nome = QStringLiteral("Ana");
    d.senha = QStringLiteral("11");
    ASSERT_TRUE(Gravar_Operador(d).has_value());
    Tform_login f;
    f.show();
    f.teclas[1]->click();
    f.teclas[2]->click();
    Fotografar(f, QStringLiteral("login.png"));
    EXPECT_EQ(f.p_display->text(), QStringLiteral("**"));
}

}  // namespace

// A subsystem plugs in by registering: its screen opens from the main window's tile and from the
// system menu, its start-up steps run in their phase, its job runs at its timer's tick.
TEST_F(NavegacaoPrincipal, SubsistemaRegistraTelasPassosETarefas) {
    QStringList passos;
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("b"), [&] { passos << QStringLiteral("exibicao"); });
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Criacao, QStringLiteral("a"), [&] { passos << QStringLiteral("criacao"); });
    entrar();
    EXPECT_EQ(passos, (QStringList{QStringLiteral("criacao"), QStringLiteral("exibicao")}));

    // Real dialogs that close themselves, so the shell's own opening path runs whole.
    // The class of the screen each was opened over (the opener is gone by the time we look).
    QStringList pais;
    auto standIn = [&](const QString &nome) {
        Registro_Telas().Registrar(nome, [&, nome](QWidget *pai) {
            QDialog d(pai);
            d.setObjectName(nome);
            pais << QString::fromLatin1(pai ? pai->metaObject()->className() : "");
            QTimer::singleShot(0, &d, &QDialog::accept);
            return d.exec();
        });
    };
    standIn(QStringLiteral("Tform_produtos"));
    standIn(QStringLiteral("Tform_configuracoes"));
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE PRODUTOS"));
    ASSERT_EQ(pais.size(), 1);
    EXPECT_EQ(pais[0], QStringLiteral("Tform_principal"));

    // The real system menu: its "Configurações" entry opens the registered screen, whose
    // acceptance closes the menu.
    Registrar_Telas_Shell();
    aoAbrir<Tform_menu_sistema>([](Tform_menu_sistema &m) { m.lb_configuracoes->click(); });
    tecla('7');
    ASSERT_EQ(pais.size(), 2);
    EXPECT_EQ(pais[1], QStringLiteral("Tform_menu_sistema"));

    // Nobody registered the customers register.
    Registro_Telas().Remover(QStringLiteral("Tform_cad_cliente"));
    dialogosTeste().limpar();
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE CLIENTES"));
    EXPECT_TRUE(dialogosTeste().disse(kMsgEmDesenvolvimento));

    int ticks = 0;
    Registro_Tarefas().Registrar_Tarefa(kTimerPing, QStringLiteral("contar"), [&] { ++ticks; });
    nav->timer_ping->start(1);
    QTRY_VERIFY(ticks > 0);
}

namespace {

// The maker's pages without their server named say where the store names it: no screen has
// that box.
TEST_F(NavegacaoPrincipal, SiteNaoConfiguradoDizOndeConfigurar) {
    entrar();
    for (const char *entrada : {"HISTÓRICO ATUALIZAÇÃO", "MANUAIS E DOWNLOADS"}) {
        SCOPED_TRACE(entrada);
        dialogosTeste().limpar();
        nav->Clicar_Entrada(QString::fromUtf8(entrada));
        ASSERT_EQ(dialogosTeste().textos().size(), 1);
        const QString m = dialogosTeste().textos().front();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Endereço do site não configurado."))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("atualizacao_host, seção [velkarofood] do arquivo ") +
                               QDir::toNativeSeparators(Arquivo_Ini_Endereco())))
            << m.toStdString();
    }
}

} // namespace
