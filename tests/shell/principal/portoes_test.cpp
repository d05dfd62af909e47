// The three sales gates on a real database: contingency question, business day, cash register.
#include "shell/banco/movimento.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

namespace {

class Portoes : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        Reiniciar_Variaveis();
        Navegacao_Vars() = TVarNavegacao{};
        dialogosTeste().limpar();
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = banco_->caminho();
        armazem_.Abrir(e, QStringLiteral("SYSDBA"), QString());
        servicos_.Abrir_Contingencia = [this] { ++contingencia_; };
        servicos_.Abrir_Caixa = [this](bool esconder) {
            caixa_.push_back(esconder);
            if (abrir_) {
                dia(true);
                banco_->executar(QStringLiteral("update parametros set caixa_status = 'ABERTO'"));
            }
            return abrir_;
        };
    }
    void TearDown() override { armazem_.Fechar(); }

    void dia(bool aberto) {
        TEstadoMovimento e;
        e.movimento_aberto = aberto ? 1 : 0;
        e.data_movimento = QDateTime::currentDateTime();
        armazem_.Gravar_Estado(e);
    }

    std::unique_ptr<BancoTeste> banco_;
    TArmazemMovimento armazem_;
    TServicosPortoes servicos_;
    int contingencia_ = 0;
    std::vector<bool> caixa_;
    bool abrir_ = false;
};

TEST_F(Portoes, DiaFechadoOfereceAberturaECancelarPara) {
    dia(false);
    banco_->executar(QStringLiteral("update parametros set caixa_status = 'ABERTO'"));
    TPortoesVenda p(armazem_, servicos_);
    EXPECT_FALSE(p.Todos());
    EXPECT_TRUE(dialogosTeste().disse(kMsgCaixaFechado));
    EXPECT_EQ(dialogosTeste().tituloDe(kMsgCaixaFechado), QStringLiteral("ATENÇÃO - Caixa fechado"));
    EXPECT_EQ(caixa_, std::vector<bool>{true});
    // The orders road keeps the centre panel.
    EXPECT_FALSE(p.Pedidos());
    EXPECT_EQ(caixa_.back(), false);
    // The cash opening that opens the day lets the entry through.
    abrir_ = true;
    EXPECT_TRUE(p.Todos());
}

TEST_F(Portoes, CaixaFechadoParaEmSilencio) {
    dia(true);
    banco_->executar(QStringLiteral("update parametros set caixa_status = 'FECHADO'"));
    TPortoesVenda p(armazem_, servicos_);
    EXPECT_FALSE(p.Todos());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    banco_->executar(QStringLiteral("update parametros set caixa_status = 'ABERTO   '"));
    EXPECT_TRUE(p.Todos());
    EXPECT_TRUE(p.Pedidos());
    EXPECT_TRUE(caixa_.empty());
}

TEST_F(Portoes, ContingenciaPerguntaEQualquerRespostaSegue) {
    dia(true);
    banco_->executar(QStringLiteral("update parametros set caixa_status = 'ABERTO'"));
    // Only tables and counter sales count; delivery orders do not.
    banco_->executar(QStringLiteral("alter table pedidos add nfce_contingencia integer"));
    banco_->executar(QStringLiteral("insert into pedidos (nfce_contingencia) values (1)"));
    TPortoesVenda p(armazem_, servicos_);
    EXPECT_TRUE(p.Todos());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    banco_->executar(QStringLiteral("insert into pdv (nfce_contingencia) values (1)"));
    EXPECT_EQ(Notas_Contingencia_Pendentes(), 1);
    dialogosTeste().responder(false);
    EXPECT_TRUE(p.Todos());
    EXPECT_TRUE(dialogosTeste().disse(kMsgContingenciaPendente));
    EXPECT_EQ(contingencia_, 0);
    dialogosTeste().responder(true);
    EXPECT_TRUE(p.Todos());
    EXPECT_EQ(contingencia_, 1);
    EXPECT_EQ(Navegacao_Vars().Enviar_Contingencia_Agora, 1);
    // The orders road skips the question.
    dialogosTeste().limpar();
    EXPECT_TRUE(p.Pedidos());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(Portoes, AtendimentoOlhaODiaDaEstacao) {
    dia(true);
    banco_->executar(QStringLiteral("update parametros set caixa_status = 'ABERTO'"));
    TPortoesVenda p(armazem_, servicos_);
    Variaveis().movimento.Movimento_Aberto = false;
    EXPECT_FALSE(p.Atendimento());
    EXPECT_TRUE(dialogosTeste().disse(kMsgCaixaFechado));
    Variaveis().movimento.Movimento_Aberto = true;
    EXPECT_TRUE(p.Atendimento());
}

}  // namespace
