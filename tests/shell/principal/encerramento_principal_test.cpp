// The day close from the main window's entry: the refusal opens the tables screen; confirmed and
// authorised, the close runs and the window shows the closed day.

#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "shell/banco/movimento.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/operadores/unit_senha.h"
#include "shell/comum/variaveis_globais.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include "support/telas_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class EncerramentoPrincipal : public PrincipalTeste {
protected:
    void entrar() {
        entrarComDiaECaixaAbertos(1500);
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("FOOD"));
    }
    // Types the password into the permission prompt as soon as it opens.
    void responderSenha(const QString &senha) {
        aoAbrir<Tform_senha>([this, senha](Tform_senha &f) {
            codigoPedido = f.Hint();
            f.espera_ms = 0;
            QTest::keyClicks(f.edit_senha, senha);
            QTest::keyClick(f.edit_senha, Qt::Key_Return);
        });
    }

    TelasGravadas telas;
    QStringList &abertas = telas.abertas;
    QString codigoPedido;
};

} // namespace

TEST_F(EncerramentoPrincipal, MesaAbertaRecusaEAbreAsMesas) {
    entrar();
    executar(QStringLiteral("insert into mesas (cd_pedido, status) values (1, 'ABERTO')"));
    dialogosTeste().limpar();
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("Antes de finalizar o movimento é necessário fechar as MESAS EM ABERTO")});
    EXPECT_EQ(abertas, QStringList{QStringLiteral("Tform_mesas")});
    EXPECT_EQ(principal->inicializacao().armazem().Ler_Estado().movimento_aberto, 1);
}

TEST_F(EncerramentoPrincipal, ConfirmadoEAutorizadoEncerraODia) {
    entrar();
    executar(QStringLiteral("insert into mesas (cd_pedido, status) values (1, 'FECHADO')"));
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    responderSenha(QStringLiteral("1234"));
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    EXPECT_EQ(codigoPedido, QStringLiteral("98."));
    EXPECT_EQ(principal->inicializacao().armazem().Ler_Estado().movimento_aberto, 0);
    EXPECT_EQ(valor(QStringLiteral("select caixa_status from parametros")), QStringLiteral("FECHADO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_mov")), QStringLiteral("1"));
    EXPECT_TRUE(principal->lb_software->text().contains(QStringLiteral("   -   MOVIMENTO FECHADO  - IP: ")))
        << principal->lb_software->text().toStdString();
    for (QFrame *f : nav->Entradas(QStringLiteral("ENCERRAR MOVIMENTO "))) EXPECT_FALSE(f->isEnabled());
    for (QFrame *f : nav->Entradas(QStringLiteral("ABRIR CAIXA"))) EXPECT_TRUE(f->isEnabled());
    for (QFrame *f : nav->Entradas(QStringLiteral("FECHAR CAIXA"))) EXPECT_FALSE(f->isEnabled());
}

TEST_F(EncerramentoPrincipal, SenhaRecusadaNaoEncerra) {
    entrar();
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    responderSenha(QStringLiteral("errada"));
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    EXPECT_EQ(principal->inicializacao().armazem().Ler_Estado().movimento_aberto, 1);
    EXPECT_EQ(valor(QStringLiteral("select caixa_status from parametros")), QStringLiteral("ABERTO"));
    // A disabled entry does nothing.
    for (QFrame *f : nav->Entradas(QStringLiteral("ENCERRAR MOVIMENTO "))) f->setEnabled(false);
    executar(QStringLiteral("insert into mesas (cd_pedido, status) values (1, 'ABERTO')"));
    dialogosTeste().limpar();
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}
