// The system menu, the warning screen and the web page screen.
#include "shell/banco/modo_nuvem.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/comum/unit_abrir_pagina_link.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_menu_sistema.h"
#include "shell/principal/unit_msg_AVISO.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/telas_teste.h"

#include <QCheckBox>
#include <QPushButton>
#include "support/telas_teste.h"

#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        banco_->executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
        Modo_Nuvem() = TModoNuvem{};
        Reiniciar_Variaveis();
        Reiniciar_Operador();
        Navegacao_Vars() = TVarNavegacao{};
        dialogosTeste().limpar();
        TDadosOperador d;
        d.nome = QStringLiteral("Ana");
        d.senha = QStringLiteral("11");
        d.codigos << QStringLiteral("97.");
        ASSERT_TRUE(Gravar_Operador(d).has_value());
        Operador().Usuario_Codigo = QStringLiteral("1");
        Operador().Usuario_Nome = QStringLiteral("Ana");
    }
    std::unique_ptr<BancoTeste> banco_;
};

TEST_F(Menu, EntradasPorPermissaoEResultadoDasTelas) {
    TelasGravadas telas;
    QStringList &abertas = telas.abertas;
    int &resultado = telas.resposta;
    Tform_menu_sistema m;
    m.show();
    EXPECT_TRUE(m.lb_configuracoes->isEnabled());
    EXPECT_FALSE(m.lb_habilitar_operador->isEnabled());
    m.lb_habilitar_operador->click();
    EXPECT_TRUE(abertas.isEmpty());
    m.lb_configuracoes->click();
    EXPECT_TRUE(m.isVisible());
    m.Label2->click();
    EXPECT_EQ(Variaveis().principal.Rede_Pelo_Menu, 0);
    resultado = QDialog::Accepted;
    m.lb_configuracoes->click();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("Tform_configuracoes"), QStringLiteral("Tform_tela_servidor"),
                                    QStringLiteral("Tform_configuracoes")}));
}

// The company data stays in the system menu, under the settings' permission.
TEST_F(Menu, DadosDaEmpresaComAPermissaoDasConfiguracoes) {
    TelasGravadas telas({QStringLiteral("Tform_dados_empresa")});
    {
        Tform_menu_sistema m;
        m.show();
        EXPECT_EQ(m.lb_dados_empresa->text(), QStringLiteral("Dados da empresa"));
        ASSERT_TRUE(m.lb_dados_empresa->isEnabled());
        m.lb_dados_empresa->click();
        EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_dados_empresa")});
    }
    Operador().Usuario_Codigo = QStringLiteral("99");
    Tform_menu_sistema m;
    m.show();
    EXPECT_FALSE(m.lb_dados_empresa->isEnabled());
}

TEST_F(Menu, GerarXmlPerguntaContingencia) {
    TelasGravadas telas;
    QStringList &abertas = telas.abertas;
    auto abrir = [&](Tform_menu_sistema &m) {
        m.show();
        m.Label4->click();
    };
    {
        Tform_menu_sistema m;
        abrir(m);
        EXPECT_EQ(abertas, QStringList{QStringLiteral("Tform_gerar_xml")});
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
    }
    banco_->executar(QStringLiteral("insert into mesas (nfce_contingencia) values (1)"));
    abertas.clear();
    {
        Tform_menu_sistema m;
        dialogosTeste().responder(false);
        abrir(m);
        EXPECT_TRUE(abertas.isEmpty());
    }
    {
        Tform_menu_sistema m;
        dialogosTeste().responder(true);
        abrir(m);
        EXPECT_EQ(abertas, (QStringList{QStringLiteral("Tform_contingencia"), QStringLiteral("Tform_gerar_xml")}));
        EXPECT_EQ(Navegacao_Vars().Enviar_Contingencia_Agora, 1);
    }
}

TEST_F(Menu, TelaSemImplementacaoDizEmDesenvolvimento) {
    // The voiding screen as in a build without the fiscal issuing.
    Registro_Telas().Remover(QStringLiteral("Tform_inutilizar_nota"));
    Tform_menu_sistema m;
    m.show();
    m.Label3->click();
    EXPECT_TRUE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(Menu, AvisoMarcadoGravaLogSoUmaVez) {
    {
        Tform_tela_AVISO a;
        a.p_msg1->setVisible(true);
        a.show();
        EXPECT_TRUE(Navegacao_Vars().Aviso_Internet_Aberto);
        a.bt_ok->click();
        EXPECT_FALSE(Navegacao_Vars().Aviso_Internet_Aberto);
        EXPECT_FALSE(Navegacao_Vars().Aviso_Nao_Exibir);
    }
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from LOG")), QStringLiteral("0"));
    Tform_tela_AVISO a;
    a.p_msg2->setVisible(true);
    a.show();
    EXPECT_TRUE(Navegacao_Vars().Aviso_Servidor_Aberto);
    a.chk_nao_exibir->setChecked(true);
    QTest::keyClick(&a, Qt::Key_Escape);
    EXPECT_FALSE(Navegacao_Vars().Aviso_Servidor_Aberto);
    EXPECT_TRUE(Navegacao_Vars().Aviso_Nao_Exibir);
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from LOG")), QStringLiteral("1"));
    EXPECT_EQ(banco_->valor(QStringLiteral("select NOME from LOG")), QStringLiteral("3 - Marcado não exibir esta mensagem"));
    EXPECT_EQ(banco_->valor(QStringLiteral("select OPERADOR from LOG")), QStringLiteral("Ana"));
}

TEST_F(Menu, PaginaAbreSoEnderecoWebENaoExibirGravaAEdicao) {
    QList<QUrl> abertos;
    {
        Tform_abrir_pagina_link p;
        p.Abrir_Endereco = [&](const QUrl &u) { abertos << u; return true; };
        p.SetHint(QStringLiteral("file:///bin/sh"));
        p.show();
        EXPECT_FALSE(p.Pagina_Aberta());
    }
    Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
    Variaveis().inicio.Compilacao_Atual_Store = QStringLiteral("321");
    Tform_abrir_pagina_link p;
    p.Abrir_Endereco = [&](const QUrl &u) { abertos << u; return true; };
    p.SetHint(QStringLiteral("https://exemplo.com.br:8082/compilacao_store.html"));
    p.bt_nao_exibir->show();
    p.show();
    EXPECT_EQ(abertos, QList<QUrl>{QUrl(QStringLiteral("https://exemplo.com.br:8082/compilacao_store.html"))});
    p.bt_voltar->click();
    EXPECT_TRUE(p.isVisible());
    p.bt_nao_exibir->click();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(Ini_Configuracoes().ReadString(QStringLiteral("velkarofood"), QStringLiteral("compilacao_atual_store"), QString()),
              QStringLiteral("321"));
    EXPECT_EQ(Ini_Configuracoes().ReadString(QStringLiteral("velkarofood"), QStringLiteral("compilacao_atual_food"), QStringLiteral("x")),
              QStringLiteral("x"));
}

}  // namespace
