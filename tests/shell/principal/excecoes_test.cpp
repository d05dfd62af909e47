// The application-wide exception policy, and a database lost during a screen action.
#include "shell/banco/conexao_encerrada.h"
#include "shell/banco/dialeto_sql.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Plays both sides of the policy's callbacks: internet and nuvem are answers a test sets
// beforehand, the counters and mostrado record what the policy did. The answers are read at call
// time, so a test can flip internet between two Tratar calls.
struct Registro {
    bool internet = true;
    bool nuvem = false;
    int conectar = 0, fechar_nuvem = 0, sem_internet = 0, timers = 0, fechar_banco = 0, encerrar = 0;
    QStringList mostrado;
};

// Each lambda keeps a reference to r, so the Registro must outlive every policy that holds these
// actions. Reconectar_Banco_Local is left unset here; the test that needs it adds it.
TAcoesPolitica acoes(Registro &r) {
    TAcoesPolitica a;
    a.Tem_Internet = [&r] { return r.internet; };
    a.Nuvem_Conectada = [&r] { return r.nuvem; };
    a.Conectar_Nuvem = [&r] {
        ++r.conectar;
        throw std::runtime_error("falha ao reconectar");  // contained by the policy
    };
    a.Fechar_Nuvem = [&r] { ++r.fechar_nuvem; };
    a.Mostrar_Sem_Internet = [&r] { ++r.sem_internet; };
    a.Parar_Timers = [&r] { ++r.timers; };
    a.Fechar_Banco_Local = [&r] { ++r.fechar_banco; };
    a.Encerrar_Aplicacao = [&r] { ++r.encerrar; };
    a.Mostrar = [&r](const QString &t) { r.mostrado << t; };
    return a;
}

class Politica : public ::testing::Test {
protected:
    // Tratar writes to process-wide state (Conectado_Nuvem, Programa_Ativo), so that state is
    // reset before each test or one result would leak into the next.
    void SetUp() override {
        Reiniciar_Variaveis();
        Modo_Nuvem() = TModoNuvem{};
        p_.Definir_Acoes(acoes(r_));
    }
    // Declared before p_ so that it is destroyed after it, since the actions in p_ refer to it.
    Registro r_;
    TPoliticaExcecoes p_;
};

// The fake Conectar_Nuvem throws, so this also shows that a failed reconnection neither clears
// Conectado_Nuvem nor keeps the message from being shown.
TEST_F(Politica, SemServidorComInternetReconectaEMostraAMensagem) {
    p_.Tratar(QStringLiteral("Cannot connect to server xyz"));
    EXPECT_TRUE(Modo_Nuvem().Conectado_Nuvem);
    EXPECT_EQ(r_.conectar, 1);
    EXPECT_EQ(r_.mostrado, QStringList{QStringLiteral("Cannot connect to server xyz")});
}

TEST_F(Politica, SemInternetDesligaANuvem) {
    r_.internet = false;
    Modo_Nuvem().Conectado_Nuvem = true;
    p_.Tratar(QStringLiteral("rede inacessível"));
    EXPECT_FALSE(Modo_Nuvem().Conectado_Nuvem);
    EXPECT_EQ(r_.sem_internet, 1);
    EXPECT_EQ(r_.fechar_nuvem, 1);
    // Order matters: the missing internet is announced first, then the original error text.
    EXPECT_EQ(r_.mostrado, (QStringList{kMsgSemInternet, QStringLiteral("rede inacessível")}));
}

// With internet the loss is handled silently. Without it only kMsgSemInternet appears, and the
// driver's text is not added after it, unlike a general error without internet. Losing the cloud
// does not end the program.
TEST_F(Politica, ConexaoMySQLPerdida) {
    p_.Tratar(QStringLiteral("Lost connection to MySQL server during query"));
    EXPECT_TRUE(Modo_Nuvem().Conectado_Nuvem);
    EXPECT_TRUE(r_.mostrado.isEmpty());
    r_.internet = false;
    p_.Tratar(QStringLiteral("Lost connection to MySQL server during query"));
    EXPECT_EQ(r_.mostrado, QStringList{kMsgSemInternet});
    EXPECT_EQ(r_.encerrar, 0);
}

TEST_F(Politica, ServidorLocalPerdidoEncerraEDepoisSilencia) {
    p_.Tratar(QStringLiteral("unable to complete network request to host \"srv\""));
    EXPECT_TRUE(p_.Servidor_Local_Perdido());
    EXPECT_EQ(r_.timers, 1);
    EXPECT_EQ(r_.fechar_banco, 1);
    EXPECT_EQ(r_.encerrar, 1);
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_EQ(r_.mostrado, QStringList{kMsgServidorLocalPerdido});
    // Once the local server is lost even an unrelated error is swallowed, so the list stays at one
    // message.
    p_.Tratar(QStringLiteral("outro erro"));
    EXPECT_EQ(r_.mostrado.size(), 1);
    // The lost-server branch itself runs once: a second lost request, or a lost cloud on top,
    // says nothing more and stops nothing twice.
    r_.internet = false;
    p_.Tratar(QStringLiteral("Unable to complete network request to host \"srv\""));
    // With internet now false this text would normally lead to the no-internet branch;
    // sem_internet staying at 0 shows that the lost state is checked first.
    p_.Tratar(QStringLiteral("Cannot connect to server nuvem"));
    EXPECT_EQ(r_.mostrado, QStringList{kMsgServidorLocalPerdido});
    EXPECT_EQ(r_.timers, 1);
    EXPECT_EQ(r_.fechar_banco, 1);
    EXPECT_EQ(r_.encerrar, 1);
    EXPECT_EQ(r_.sem_internet, 0);
}

// A connection the server itself ended (another workstation ends a silent one's) is no lost
// server when the server takes a new one: the error's own message, and the program goes on. A
// network that stops answering, or a server that takes no new connection, ends it as before;
// the network's case never waits for a new connection.
TEST_F(Politica, ConexaoEncerradaNoServidorReconectaESegue) {
    // reconecta says whether the fake server accepts a new connection, tentativas how many times
    // the policy should ask for one, and segue whether the program goes on.
    struct Caso {
        const char *nome;
        const char *textoServidor;
        bool reconecta;
        int tentativas;
        bool segue;
    };
    // The last case has reconecta true but tentativas 0: a new connection would succeed if tried,
    // so the count proves it was not tried. In the third, one attempt throws, so segue is false,
    // encerrar becomes 1 and the lost-server message is shown.
    const Caso casos[] = {
        {"encerrada, reaberta", "connection shutdown Could not prepare statement", true, 1, true},
        {"manipulador perdido, reaberta", "invalid database handle (no active connection) Could not start transaction", true, 1, true},
        {"encerrada, servidor não aceita outra", "connection shutdown Could not prepare statement", false, 1, false},
        {"rede que parou de responder", "Error reading data from the connection. Could not prepare statement", true, 0, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case needs its own record and policy, because a policy that has lost its server
        // stays silent for the cases after it.
        Registro r;
        int tentativas = 0;
        TAcoesPolitica a = acoes(r);
        a.Reconectar_Banco_Local = [&] {
            // Counted before the possible throw, so a refused attempt still counts.
            ++tentativas;
            if (!c.reconecta) throw ErroBanco(QStringLiteral("sem servidor"), QStringLiteral("Unable to complete network request"), true);
            return true;
        };
        TPoliticaExcecoes p(a);
        const ErroBanco erro = Erro_Banco_De(QStringLiteral("preparar comando"), QString::fromLatin1(c.textoServidor));
        // All four texts count as a lost connection, so the different outcomes come from how the
        // connection was lost, not from this flag.
        ASSERT_TRUE(erro.conexaoPerdida());
        p.Tratar(erro);
        EXPECT_EQ(tentativas, c.tentativas);
        EXPECT_EQ(p.Servidor_Local_Perdido(), !c.segue);
        EXPECT_EQ(r.encerrar, c.segue ? 0 : 1);
        // Portuguese only: the driver's words go to the log.
        EXPECT_EQ(r.mostrado, QStringList{c.segue ? Mensagem_Conexao_Reaberta() : kMsgServidorLocalPerdido});
        EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida (preparar comando).")));
    }
}

TEST_F(Politica, MensagensComOTituloDaAplicacao) {
    TAcoesPolitica a = acoes(r_);
    // Without a Mostrar action the policy falls back to the real message dialog, which the test
    // support records.
    a.Mostrar = nullptr;
    p_.Definir_Acoes(a);
    dialogosTeste().limpar();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvisto"));
    p_.Tratar(QStringLiteral("Falhou"));
    // The display name belongs to the whole application, so it is cleared once Tratar has used it
    // as the title.
    QGuiApplication::setApplicationDisplayName(QString());
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_EQ(dialogosTeste().mensagens()[0].texto, QStringLiteral("Falhou"));
    EXPECT_EQ(dialogosTeste().mensagens()[0].titulo, QStringLiteral("Corvisto"));
}

TEST_F(Politica, OutroErroEmCaixaSimples) {
    p_.Tratar(std::runtime_error("Falhou"));
    EXPECT_EQ(r_.mostrado, QStringList{QStringLiteral("Falhou")});
    // An action that throws never escapes.
    TAcoesPolitica a = acoes(r_);
    // Here the display step itself fails, and Tratar must still return normally.
    a.Mostrar = [](const QString &) { throw std::runtime_error("x"); };
    p_.Definir_Acoes(a);
    EXPECT_NO_THROW(p_.Tratar(QStringLiteral("y")));
}

// Errors of the C++ library never reach the operator with their text; the program's own
// messages do, as they are.
TEST_F(Politica, ErroDaBibliotecaCxxViraMensagemEmPortugues) {
    // Obtains a genuine out_of_range from the library, so its text is whatever the library in use
    // writes. The final return only gives the lambda a value on the path where at() does not
    // throw.
    const auto aoVetor = [] {
        try {
            (void)std::vector<int>{}.at(0);
        } catch (const std::out_of_range &e) {
            return std::out_of_range(e);
        }
        return std::out_of_range("?");
    }();
    // system_error derives from runtime_error, the type used by "do programa", so the policy has
    // to tell them apart; 42 has no text at all.
    struct Caso {
        const char *nome;
        std::function<void()> lancar;
        QString esperado;  // empty: the Portuguese message of an internal error
    } casos[] = {
        {"vector::at", [&] { throw aoVetor; }, {}},
        {"stoi", [] { (void)std::stoi("abc"); }, {}},
        {"bad_alloc", [] { throw std::bad_alloc(); }, {}},
        {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); }, {}},
        {"desconhecido", [] { throw 42; }, {}},
        {"do programa", [] { throw std::runtime_error("Arquivo não pôde ser gravado."); }, QStringLiteral("Arquivo não pôde ser gravado.")},
        {"banco", [] { throw ErroBanco(QStringLiteral("Não foi possível gravar."), QStringLiteral("lock conflict"), false); },
         QStringLiteral("Não foi possível gravar.\nlock conflict")},
        {"gravação", [] { throw ErroGravacao(QStringLiteral("O pedido não foi gravado.")); }, QStringLiteral("O pedido não foi gravado.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // r_ and p_ serve all the cases, so the list is emptied for the size check below.
        r_.mostrado.clear();
        try {
            c.lancar();
        } catch (...) {
            // Takes no argument and works on the exception in flight, so it must be called inside
            // the catch block.
            p_.Tratar_Atual();
        }
        // Stops here on an empty list, where front() would be invalid.
        ASSERT_EQ(r_.mostrado.size(), 1);
        const QString &t = r_.mostrado.front();
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(t, c.esperado);
            continue;
        }
        EXPECT_TRUE(t.startsWith(QStringLiteral("Não foi possível concluir a operação: ocorreu um erro interno do programa."))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("suporte técnico"))) << t.toStdString();
        for (const char *tecnico : {"vector", "_M_range_check", "stoi", "bad_alloc", "Permission", "std::"})
            EXPECT_FALSE(t.contains(QLatin1String(tecnico), Qt::CaseInsensitive)) << t.toStdString();
    }
}

// The prompt reads the operators when Enter is pressed; the database file is gone by then.
TEST(PoliticaTela, BancoPerdidoDuranteAcaoDaTela) {
    Registro r;
    Politica_Excecoes().Definir_Acoes(acoes(r));
    Politica_Excecoes().Reiniciar();
    {
        BancoTeste banco;
        Tform_senha f;
        f.SetHint(QStringLiteral("98."));
        f.show();
        // Closed only after the form is on screen, so the failure falls on the Enter key and not
        // on opening the form.
        DM2->banco.Close();
        QFile::remove(banco.caminho());
        QTest::keyClicks(f.edit_senha, QStringLiteral("1"));
        QTest::keyClick(f.edit_senha, Qt::Key_Return);
        EXPECT_NE(f.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(Politica_Excecoes().Servidor_Local_Perdido());
    EXPECT_EQ(r.mostrado, QStringList{kMsgServidorLocalPerdido});
    EXPECT_EQ(r.encerrar, 1);
    // The global policy outlives r, so the actions that refer to it are dropped before the test
    // returns.
    Politica_Excecoes().Definir_Acoes({});
    Politica_Excecoes().Reiniciar();
    Reiniciar_Variaveis();
}

}  // namespace

