// The stock of the orders that come in from the app and from iFood, through the screens' own
// routines against the embedded local database and the cloud app tables on the private MariaDB
// server: an import takes its known items out of stock once, whatever presses "Confirmar" again,
// whatever the automatic acceptance runs again, and with a code the catalogue lacks accepted; its
// cancellation gives back what it took and nothing more, once, and an order imported by a build
// that took nothing gives back nothing.

#include "apoio_pedidos_app.h"

#include "online_orders/unit_confirmar_pedido_app.h"
#include "order_board/cancelamento_pedido.h"
#include "order_board/quadro_pedidos.h"

namespace {

class EstoquePedidosApp : public PedidosAppTeste {
protected:
    void SetUp() override {
        PedidosAppTeste::SetUp();
        if (HasFatalFailure()) return;
        db.executar(QStringLiteral("update produtos set estoque = 100 where codigo in ('10', '20', '40', '95')"));
    }
    // The stock of the products the seeded orders name, as the product register reads it.
    QString estoques() {
        return local(QStringLiteral("select list(trim(codigo) || '=' || cast(estoque as numeric(9,1)), ' ') from "
                                    "(select codigo, estoque from produtos where codigo in ('10', '20', '40', '95', '999999') order by codigo)"));
    }
    QString pendentes() { return local(QStringLiteral("select count(*) from estoque_pendente")); }
    void confirmarNaTela(qint64 cd_pedido) {
        TContextoPedido &c = Contexto_Pedido();
        c.Pedido_App_Atual = c.Pedido_Atual = QString::number(cd_pedido);
        Tform_confirmar_pedido_APP tela;
        tela.show();
        dialogosTeste().responder(false);  // no receipt
        tela.Button2Click();
        ASSERT_EQ(tela.result(), QDialog::Accepted);
        // The second press of a double click reaches the handler once the first is through.
        dialogosTeste().limpar();
        tela.Button2Click();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Este pedido não está mais aguardando confirmação")));
    }
    TFimCancelamento cancelar(qint64 cd_pedido) {
        return Cancelar_Pedido_Loja(local(QStringLiteral("select trim(orderid) from pedidos where cd_pedido_app=%1").arg(cd_pedido)));
    }
    const QString kInicio = QStringLiteral("10=100.0 20=100.0 40=100.0 95=100.0");
    // Order 501: two pizzas (no product), three juices ("20"), one combo "95" of 10 x1, 20 x2,
    // an unknown "XX" and 40 x1.
    const QString kApos501 = QStringLiteral("10=99.0 20=95.0 40=99.0 95=99.0");
};

} // namespace

TEST_F(EstoquePedidosApp, ConfirmarDuasVezesTiraUmaVezECancelarDevolveUmaVez) {
    SaidaTicketsTeste saida;
    ASSERT_EQ(estoques(), kInicio);
    confirmarNaTela(501);
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(estoques(), kApos501);
    EXPECT_EQ(pendentes(), QStringLiteral("0"));

    // A second review window of the same order, left open on another screen, takes nothing.
    {
        TContextoPedido &c = Contexto_Pedido();
        c.Pedido_App_Atual = c.Pedido_Atual = QStringLiteral("501");
        Tform_confirmar_pedido_APP outra;
        outra.show();
        outra.Button2Click();
    }
    EXPECT_EQ(estoques(), kApos501);

    ASSERT_EQ(cancelar(501), TFimCancelamento::Cancelado);
    EXPECT_EQ(estoques(), kInicio);
    // Cancelled again (a second station that had the menu open): nothing more comes back.
    ASSERT_EQ(cancelar(501), TFimCancelamento::Cancelado);
    EXPECT_EQ(estoques(), kInicio);
    EXPECT_EQ(pendentes(), QStringLiteral("0"));
}

TEST_F(EstoquePedidosApp, AceitacaoAutomaticaRepetidaTiraCadaPedidoUmaVez) {
    SaidaTicketsTeste saida;
    Aceitar_Pedidos_App();
    Aceitar_Pedidos_App();
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(quantos(502), 1);
    // 501 as above, 502 one X-BURGER ("10").
    EXPECT_EQ(estoques(), QStringLiteral("10=98.0 20=95.0 40=99.0 95=99.0"));
    ASSERT_EQ(cancelar(502), TFimCancelamento::Cancelado);
    EXPECT_EQ(estoques(), kApos501);
}

// The question says the known items take their stock: they do, the unknown ones take nothing,
// and a product registered under that code afterwards gets nothing at the cancellation.
TEST_F(EstoquePedidosApp, CodigoDesconhecidoAceitoTiraSoOsConhecidos) {
    SaidaTicketsTeste saida;
    semear(QStringLiteral(VELKARO_SOURCE_DIR "/tests/online_orders/pedido_app_desconhecido.sql"));
    TContextoPedido &c = Contexto_Pedido();
    c.Pedido_App_Atual = c.Pedido_Atual = QStringLiteral("504");
    Tform_confirmar_pedido_APP tela;
    tela.show();
    dialogosTeste().responder(true);   // import as it is
    dialogosTeste().responder(false);  // no receipt
    tela.Button2Click();
    ASSERT_EQ(quantos(504), 1);
    EXPECT_EQ(estoques(), QStringLiteral("10=99.0 20=100.0 40=100.0 95=100.0"));

    db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque) values (97, '999999', 'PRATO DO DIA', 7)"));
    ASSERT_EQ(cancelar(504), TFimCancelamento::Cancelado);
    EXPECT_EQ(estoques(), QStringLiteral("10=100.0 20=100.0 40=100.0 95=100.0 999999=7.0"));
}

// An app order a build before this one imported took nothing: its cancellation gives nothing.
TEST_F(EstoquePedidosApp, PedidoImportadoSemBaixaNaoDevolve) {
    SaidaTicketsTeste saida;
    Aceitar_Pedidos_App();
    ASSERT_EQ(quantos(502), 1);
    db.executar(QStringLiteral("delete from estoque_pedido"));
    db.executar(QStringLiteral("update produtos set estoque = 100 where codigo in ('10', '20', '40', '95')"));
    ASSERT_EQ(cancelar(502), TFimCancelamento::Cancelado);
    EXPECT_EQ(estoques(), kInicio);
}

// The board's production tab shows an imported app order by the number the customer has in the
// app, and its items to prepare as none of so many.
TEST_F(EstoquePedidosApp, QuadroMostraONumeroDoAppEOsItensProntos) {
    SaidaTicketsTeste saida;
    db.executar(QStringLiteral("update produtos set preparo = 0"));
    Aceitar_Pedidos_App();
    const QString e501 = entrega(501), e502 = entrega(502);
    ASSERT_FALSE(e501.isEmpty());
    TModeloPedidos producao(Aba_Producao);
    producao.Carregar();
    ASSERT_EQ(producao.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nº Ped."));
    ASSERT_EQ(producao.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Itens Prontos"));
    const int l501 = producao.Linha(e501), l502 = producao.Linha(e502);
    ASSERT_GE(l501, 0);
    ASSERT_GE(l502, 0);
    EXPECT_EQ(producao.Texto(l501, 1), QStringLiteral("501"));
    EXPECT_EQ(producao.Texto(l502, 1), QStringLiteral("502"));
    // Nothing needs preparation: six items of 501 (two pizzas, three juices, one combo), none ready.
    EXPECT_EQ(producao.Texto(l501, 3), QStringLiteral("0/6"));
    EXPECT_EQ(producao.Texto(l502, 3), QStringLiteral("0/1"));
}
