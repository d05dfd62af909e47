// An app order's road through the windows with the cloud on the private MariaDB server: confirmed
// on the review screen (imported locally only), then taken on the order board from production to
// delivered. Its status goes back to app_pedidos step by step, and the cloud copy of PEDIDOS gets
// no row made of its status and courier alone; a store order the cloud copy holds whole still
// has its status there.

#include "apoio_pedidos_app.h"

#include "online_orders/unit_confirmar_pedido_app.h"
#include "order_board/unit_pedidos.h"
#include "support/dialogos_teste.h"

#include <QComboBox>
#include <QTableView>
#include <QTabWidget>

namespace {

class PedidoAppEspelho : public PedidosAppTeste {
protected:
    void TearDown() override {
        quadro.reset();
        PedidosAppTeste::TearDown();
    }
    QTableView *grade(int aba) {
        quadro->PageControl1->setCurrentIndex(aba);
        QApplication::processEvents();
        quadro->grades[aba]->setFocus();
        return quadro->grades[aba];
    }
    // Ctrl+Enter on the tab's row of order `chave`, the board's question (when the tab asks one)
    // answered yes.
    void etapa(int aba, const QString &chave, bool pergunta = true) {
        QTableView *g = grade(aba);
        const int l = quadro->modelos[aba]->Linha(chave);
        ASSERT_GE(l, 0) << Aba_Quadro(aba).legenda.toStdString() << ' ' << chave.toStdString();
        g->setCurrentIndex(quadro->modelos[aba]->index(l, 0));
        if (pergunta) dialogosTeste().responder(true);
        QTest::keyClick(g, Qt::Key_Return, Qt::ControlModifier);
    }
    QString espelho(const QString &sql) { return nuvem(sql); }
    std::unique_ptr<Tform_pedidos> quadro;
};

} // namespace

TEST_F(PedidoAppEspelho, PedidoDoAppAteEntregueNaoDeixaMeiaLinhaNaNuvem) {
    entregador(QStringLiteral("123.456.789-01"), QStringLiteral("JOÃO"));
    // A store order saved with the cloud up: its whole row is in the cloud copy.
    pedido(120, 20, QStringLiteral("1 - ABERTO"));
    inserirNuvem(QStringLiteral("pedidos"), {{QStringLiteral("CD_ENTREGA"), 120},
                                             {QStringLiteral("ORDERID"), QStringLiteral("120")},
                                             {QStringLiteral("NUMERO_ENTREGA"), 20},
                                             {QStringLiteral("CLIENTE"), QStringLiteral("Cliente 120")},
                                             {QStringLiteral("SUBTOTAL"), 40.0},
                                             {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")}});

    // The review screen's confirmation imports order 501, locally only.
    TContextoPedido &c = Contexto_Pedido();
    c.Pedido_App_Atual = c.Pedido_Atual = QStringLiteral("501");
    {
        SaidaTicketsTeste saida;
        Tform_confirmar_pedido_APP tela;
        tela.show();
        dialogosTeste().responder(false);  // no receipt
        tela.Button2Click();
        ASSERT_EQ(tela.result(), QDialog::Accepted);
    }
    const QString e = entrega(501);
    ASSERT_FALSE(e.isEmpty());
    EXPECT_EQ(espelho(QStringLiteral("select count(*) from pedidos where orderid='%1'").arg(e)), QStringLiteral("0"));

    quadro = std::make_unique<Tform_pedidos>();
    quadro->show();
    QApplication::processEvents();
    etapa(Aba_Producao, e);
    EXPECT_EQ(local(QStringLiteral("select trim(status) from pedidos where cd_entrega=%1").arg(e)), QStringLiteral("4 - PRONTO"));
    EXPECT_EQ(status(501), QStringLiteral("04 - PRONTO"));
    etapa(Aba_Producao, QStringLiteral("120"));

    grade(Aba_Prontos);
    ASSERT_GE(quadro->cb_entregadores->findText(QStringLiteral("12345678901 - JOÃO")), 0);
    quadro->cb_entregadores->setCurrentIndex(quadro->cb_entregadores->findText(QStringLiteral("12345678901 - JOÃO")));
    etapa(Aba_Prontos, e, false);
    etapa(Aba_Aguardando_Saida, e);
    EXPECT_EQ(local(QStringLiteral("select trim(status) from pedidos where cd_entrega=%1").arg(e)), QStringLiteral("5 - SAIU PARA ENTREGA"));
    EXPECT_EQ(status(501), QStringLiteral("05 - SAIU PARA ENTREGA"));
    etapa(Aba_Saiu, e);
    EXPECT_EQ(local(QStringLiteral("select trim(status) from pedidos where cd_entrega=%1").arg(e)), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat(status,'|',status_entrega,'|',entregador_codigo,'|',cd_entrega) from app_pedidos "
                                   "where cd_pedido=501")),
              QStringLiteral("06 - ENTREGUE|2 - ENTREGUE|12345678901|") + e);

    // Nothing of the app order in the cloud copy of PEDIDOS, now or from the outbox later.
    EXPECT_EQ(local(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
    EXPECT_EQ(espelho(QStringLiteral("select count(*) from pedidos where orderid='%1' or cd_entrega=%1").arg(e)), QStringLiteral("0"));
    EXPECT_EQ(espelho(QStringLiteral("select count(*) from pedidos where cliente is null or cliente=''")), QStringLiteral("0"));
    // The store order's row keeps its values and follows its status.
    EXPECT_EQ(espelho(QStringLiteral("select concat(status,'|',cliente,'|',subtotal,'|',status2) from pedidos where orderid='120'")),
              QStringLiteral("4 - PRONTO|Cliente 120|40.0000|Pronto"));
    EXPECT_EQ(espelho(QStringLiteral("select count(*) from pedidos")), QStringLiteral("1"));
}
