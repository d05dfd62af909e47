// From the main window: the "DELIVERY" tile (after the sales gates) and the "CADASTRO DE BAIRROS"
// tile open the real screens, and the start-up draws the run's placeholder order number from the
// key generator.
#include "cash_finance/apoio_caixa.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "people_purchases/unit_cad_bairros.h"
#include "delivery/entrega.h"
#include "delivery/unit_delivery.h"
#include "order_board/unit_pedidos.h"
#include "shell/principal/registro_telas.h"
#include "shell/banco/movimento.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"
#include "support/base/prazo_teste.h"

#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class DeliveryPrincipal : public PrincipalTeste {
protected:
    void entrar() {
        entrarComDiaECaixaAbertos(1366);
        executar(QStringLiteral("update parametros set numero_entrega=6, tx_entrega=4"));
    }
    // A second run of the program in the same folder, as another workstation's start would be.
    void reiniciar() {
        principal.reset();
        Liberar_Queries();
        if (DM2 == dm.get()) DM2 = nullptr;
        dm.reset();
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        principal->resize(1366, 768);
        Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
    }
};

TEST_F(DeliveryPrincipal, TileDeliveryAbreATelaDoPedido) {
    entrar();
    bool aberta = false;
    Quando_Abrir<Tform_delivery>([&](Tform_delivery &f) {
        aberta = true;
        EXPECT_EQ(Form_Delivery(), &f);
        EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 007"));
        EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 4,00 "));
        EXPECT_EQ(f.focusWidget(), f.edit_cliente) << "DELIVERY_FOCOINICIAL is DELIVERY_NOME by default";
        QTest::keyClick(f.edit_cliente, Qt::Key_Escape);
    });
    dialogosTeste().limpar();
    nav->Clicar_Entrada(QStringLiteral("DELIVERY"));
    EXPECT_TRUE(aberta);
    EXPECT_EQ(Form_Delivery(), nullptr) << "the form variable is cleared at close";
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}

TEST_F(DeliveryPrincipal, TileCadastroDeBairrosAbreOCadastro) {
    entrar();
    bool aberta = false;
    Quando_Abrir<Tform_cad_bairros>([&](Tform_cad_bairros &c) {
        aberta = true;
        EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("01"));
        c.reject();
    });
    dialogosTeste().limpar();
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE BAIRROS"));
    EXPECT_TRUE(aberta);
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}

TEST_F(DeliveryPrincipal, NumeroProvisorioENegativoDeUmaChaveNovaACadaExecucao) {
    entrarComoDono(1366);
    const int primeiro = Variaveis().principal.Codigo_Provisorio;
    EXPECT_LT(primeiro, 0);
    // The draw took a key: no key drawn later can equal its magnitude either.
    EXPECT_EQ(valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_DESC')")), QString::number(-primeiro));
    reiniciar();
    const int segundo = Variaveis().principal.Codigo_Provisorio;
    EXPECT_LT(segundo, 0);
    EXPECT_NE(segundo, primeiro) << "another run, another placeholder";
    EXPECT_EQ(valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_DESC')")), QString::number(-segundo));
}

TEST_F(DeliveryPrincipal, PedidosComPedidoParaAlterarAbreATelaCarregadaComOCliente) {
    entrar();
    executar(QStringLiteral("insert into pedidos (cd_entrega, orderid, numero_entrega, cliente, telefone, rua, numero, bairro, cidade, "
                            "estado, tx_entrega, status) values (88, '88', 12, 'ROSA MARIA', '1190000000', 'RUA C', '5', 'CENTRO', "
                            "'SAO PAULO', 'SP', 4, '1 - ABERTO')"));
    executar(QStringLiteral("insert into pedidos_descricao (cd_desc, cd_entrega, orderid, item, codigo, nome, quantidade, unitario, total) "
                            "values (880, 88, '88', 1, '000018', 'SUCO', 2, 8, 16)"));
    // The board closes with the order chosen for change, as its menu's "Alterar pedido" closes it.
    Quando_Abrir<Tform_pedidos>([](Tform_pedidos &q) { q.Devolver_Pedido(QStringLiteral(" 88 ")); });
    bool aberta = false;
    Quando_Abrir<Tform_delivery>([&](Tform_delivery &f) {
        aberta = true;
        EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ROSA MARIA"));
        EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 012"));
        EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("88"));
        EXPECT_EQ(f.Itens.ClientDataSet1.size(), 1u);
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 20,00 "));
        QTest::keyClick(f.edit_cliente, Qt::Key_Escape);
    });
    nav->Clicar_Botao(BotaoPrincipal::Pedidos);
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(Navegacao_Vars().Pedido_Reabrir.isEmpty()) << "the request is used once";

    // The delivery tile afterwards opens a new order.
    Quando_Abrir<Tform_delivery>([&](Tform_delivery &f) {
        EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("0"));
        EXPECT_TRUE(f.Itens.ClientDataSet1.empty());
        QTest::keyClick(f.edit_cliente, Qt::Key_Escape);
    });
    nav->Clicar_Entrada(QStringLiteral("DELIVERY"));
}

} // namespace
