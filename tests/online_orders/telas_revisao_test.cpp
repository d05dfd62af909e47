// The review windows offscreen: the app order's (items with their texts, confirm with and without
// the receipt, a row taken meanwhile by another workstation, cancel with its permission and
// question, the receipt preview, no cloud) and the iFood order's against the fake iFood
// (confirm and cancel, each with the request accepted and refused; the reason picker's default
// and a chosen code).

#include "apoio_pedidos_app.h"
#include "printing/apoio_impressao.h"
#include "support/cups_teste.h"

#include <QTemporaryDir>

#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/unit_cancelamento_ifood.h"
#include "online_orders/unit_confirmar_pedido_app.h"
#include "online_orders/unit_clientes_app.h"
#include "online_orders/unit_pedidos_confirmar.h"
#include "printing/recibo_app.h"
#include "shell/principal/registro_telas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// A cell that was never filled has no item and item() returns null, so it reads as an empty string
// here and the comparison fails showing both texts instead of crashing the run.
QString celula(QTableWidget *g, int linha, int coluna) {
    const QTableWidgetItem *i = g->item(linha, coluna);
    return i ? i->text() : QString();
}

} // namespace

// The window is a fixture member, so it outlives the test body and TearDown and is destroyed with
// the fixture, ahead of the base class. Tests drive it by calling its click handlers directly and
// then read the dialogs, the databases and result().
class TelaPedidoAppTeste : public PedidosAppTeste {
protected:
    // The window's constructor takes no order number. It finds the order through
    // Contexto_Pedido(), so the context has to be filled before the window is built.
    void abrir(qint64 cd_pedido) {
        TContextoPedido &c = Contexto_Pedido();
        // Both fields start with the app's number, "501" for instance. Confirming moves
        // Pedido_Atual on to the delivery order's number, so the two can differ once the window
        // has closed.
        c.Pedido_App_Atual = c.Pedido_Atual = QString::number(cd_pedido);
        c.Endereco_Pedido_Atual = QStringLiteral("Rua das Flores,12,Centro,Recife");
        // On a second call the new window is built before the old one is destroyed, because the
        // right side of the assignment runs first. A test that must not have both alive calls
        // tela.reset() beforehand.
        tela = std::make_unique<Tform_confirmar_pedido_APP>();
        tela->show();
    }
    std::unique_ptr<Tform_confirmar_pedido_APP> tela;
};

TEST_F(TelaPedidoAppTeste, MostraOsItensComTextosETotais) {
    abrir(501);
    QTableWidget *g = tela->DBGrid1;
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(celula(g, 0, 0), QStringLiteral("PIZZA"));
    EXPECT_EQ(celula(g, 0, 1), QStringLiteral("PIZZA GRANDE\n --> (CALABRESA) (MUSSARELA) (+5,00 - BORDA CATUPIRY)"));
    EXPECT_EQ(celula(g, 0, 2), QStringLiteral("2"));
    EXPECT_EQ(celula(g, 0, 3), QStringLiteral("70,00"));
    EXPECT_EQ(celula(g, 1, 1), QStringLiteral("SUCO DE LARANJA\nOBS: sem açúcar\n --> (2 - GELO DE COCO)"));
    EXPECT_EQ(celula(g, 1, 3), QStringLiteral("24,00"));
    // The description is kept twice in the same cell: the visible text breaks its lines with \n,
    // while the copy under Qt::UserRole keeps \r. Code that reads the item must pick the form it
    // needs.
    EXPECT_EQ(g->item(0, 1)->data(Qt::UserRole).toString(), QStringLiteral("PIZZA GRANDE\r --> (CALABRESA) (MUSSARELA) (+5,00 - BORDA CATUPIRY)"));
    // hasFocus() is true only in the active window, and an offscreen window is not sure to become
    // active, so the focus is demanded only when it did.
    EXPECT_TRUE(tela->bt_confirmar->hasFocus() || !tela->isActiveWindow());
    // Accents are dropped before the percent encoding ("São João" becomes Sao%20Joao) and commas
    // become %2C, so an address stays one single query value.
    EXPECT_EQ(Link_Rota_App(QStringLiteral("Av. São João, 5"), QStringLiteral("Rua das Flores,12,Centro,Recife")),
              QStringLiteral("https://www.google.com/maps/dir/?api=1&zoom=20&size=600x400&origin=Av.%20Sao%20Joao%2C%205"
                             "&destination=Rua%20das%20Flores%2C12%2CCentro%2CRecife"));
}

// Above the items, where the map would be, the order's customer, address, payment and note.
TEST_F(TelaPedidoAppTeste, MostraClienteEnderecoPagamentoEObservacao) {
    abrir(501);
    const QString area = tela->WebBrowser1->text();
    // The parts are plain UTF-8 literals, so fromUtf8 is needed for the accents and the "º" to
    // compare right. EXPECT lets the loop go on, and the streamed part tells which piece is
    // missing.
    for (const char *parte : {"Pedido App nº 501 - DELIVERY", "Cliente: Ana O'Neil    Telefone: (81) 99999-0001",
                              "Endereço: Rua das Flores, 12A, Centro - Apto 3 Perto da praça Recife",
                              "Pagamento: PIX (PIX R$ 50,00, DINHEIRO R$ 54,00)    Troco para R$ 60,00", "Observação: Sem cebola",
                              "SubTotal R$ 100,00    Taxa R$ 5,00    Total R$ 105,00", "Clique em \"Mapa\""})
        EXPECT_TRUE(area.contains(QString::fromUtf8(parte))) << parte << "\n" << area.toStdString();
    // Opening the route must add its notice to the area and not replace it: the customer line is
    // looked for again together with the link text.
    tela->Image4Click();
    EXPECT_TRUE(tela->WebBrowser1->text().contains(QStringLiteral("Cliente: Ana O'Neil")));
    EXPECT_TRUE(tela->WebBrowser1->text().contains(QStringLiteral("Rota aberta no navegador:")));

    // A pick-up order without payment rows: no address line, the payment word alone.
    tela.reset();
    abrir(502);
    const QString retirada = tela->WebBrowser1->text();
    EXPECT_TRUE(retirada.contains(QStringLiteral("Endereço: Retirar na loja"))) << retirada.toStdString();
    // The line break right after the word is part of the check. It proves that neither a breakdown
    // in parentheses nor a change amount follows when the order has no payment rows.
    EXPECT_TRUE(retirada.contains(QStringLiteral("Pagamento: DINHEIRO\n"))) << retirada.toStdString();
    // An order without a note leaves out the whole line, label included, instead of showing an
    // empty one.
    EXPECT_FALSE(retirada.contains(QStringLiteral("Observação"))) << retirada.toStdString();
}

TEST_F(TelaPedidoAppTeste, ConfirmarSemReciboAindaImprimeAsComandas) {
    abrir(501);
    // Built before the click, because the tickets go out during the confirmation and their routes
    // are read from this object afterwards.
    SaidaTicketsTeste saida;
    dialogosTeste().responder(false);
    tela->Button2Click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja imprimir o pedido?")));
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    // The No answers only the printing of the receipt: the order is still imported once and its
    // status still moves on.
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(status(501), QStringLiteral("03 - CONFIRMADO"));
    EXPECT_EQ(Contexto_Pedido().Pedido_Atual, entrega(501));
    // Six tickets are expected and two routes, Bebidas@bar and Lanche@lanches, come twice.
    // Dropping the repeats as duplicates would fail here.
    EXPECT_EQ(J(saida.rotas()), J({"Bebidas@bar", "Lanche@lanches", "Pizza@forno", "Bebidas@bar", "Cozinha@cozinha", "Lanche@lanches"}));
}

TEST_F(TelaPedidoAppTeste, TelaDeixadaAbertaNaoImportaPedidoJaTomado) {
    // The window has to be opened while the order is still waiting, so that what it shows is out
    // of date by the time the button is clicked.
    abrir(502);
    // Another workstation confirms it while the window is open.
    ASSERT_EQ(Confirmar_Pedido_App(502).resultado, TResultadoConfirmacaoApp::Importado);
    // Clears what was recorded so far, so that the message checked next can only come from this
    // click.
    dialogosTeste().limpar();
    tela->Button2Click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não está mais aguardando confirmação")));
    EXPECT_EQ(quantos(502), 1);
    // The window closes as accepted although it imported nothing, since the order no longer waits
    // for a decision. A caller cannot read Accepted as "this window imported the order".
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    // A cancel from a window left open does not undo another workstation's confirmation either.
    abrir(502);
    // Permission and the Yes are both granted, so the order's status is the one thing left that
    // can stop the cancellation.
    autorizar(QStringLiteral("4321"));
    dialogosTeste().responder(true);
    tela->bt_cancelarClick();
    EXPECT_EQ(status(502), QStringLiteral("03 - CONFIRMADO"));
}

TEST_F(TelaPedidoAppTeste, CancelarPedePermissaoEPergunta) {
    abrir(502);
    // Refused permission: nothing changes.
    autorizar(QString());
    tela->bt_cancelarClick();
    EXPECT_EQ(status(502), QStringLiteral("01 - AGUARDANDO"));
    EXPECT_TRUE(tela->isVisible());
    // No to the question: the window stays.
    autorizar(QStringLiteral("4321"));
    // The permission is given this time, so the flow gets as far as the question and the No alone
    // is what stops it.
    dialogosTeste().responder(false);
    tela->bt_cancelarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tem certeza que deseja cancelar o pedido?")));
    EXPECT_EQ(status(502), QStringLiteral("01 - AGUARDANDO"));
    EXPECT_TRUE(tela->isVisible());
    // Yes: refused in the cloud, nothing local.
    autorizar(QStringLiteral("4321"));
    dialogosTeste().responder(true);
    tela->bt_cancelarClick();
    // Three columns are read as one text. concat gives null when one of them is null, so an
    // unfilled quem_cancelou would fail the check. feito_por stays APP: the cancellation records
    // who refused the order without touching its origin.
    EXPECT_EQ(nuvem(QStringLiteral("select concat(status,'|',quem_cancelou,'|',feito_por) from app_pedidos where cd_pedido=502")),
              QStringLiteral("02 - CANCELADO|LOJA|APP"));
    EXPECT_EQ(quantos(502), 0);
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    // A refused order is never taken afterwards.
    Aceitar_Pedidos_App();
    EXPECT_EQ(quantos(502), 0);
}

TEST_F(TelaPedidoAppTeste, VisualizarEFaltaDeNuvem) {
    VisualizadorTeste visor;
    // A printer name that does not exist is set, and the preview is expected to reach the viewer
    // as a PDF all the same.
    db.b().pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_INEXISTENTE"));
    abrir(501);
    tela->bt_imprimirClick();
    ASSERT_EQ(visor.pdfs.size(), 1u);
    EXPECT_TRUE(tela->isVisible());

    // The connection is closed but not removed, so its name stays registered. The window meets a
    // dead connection, and the test can open the same one again further down.
    QSqlDatabase::database(kNuvem).close();
    dialogosTeste().limpar();
    // The three handlers share one signature, which lets their member pointers sit in one list and
    // be called alike on the same window.
    for (const auto acao : {&Tform_confirmar_pedido_APP::bt_imprimirClick, &Tform_confirmar_pedido_APP::Button2Click,
                            &Tform_confirmar_pedido_APP::bt_cancelarClick}) {
        (tela.get()->*acao)();
        EXPECT_TRUE(tela->isVisible());
    }
    // Exactly one message for each of the three actions: none fails silently and none reports the
    // loss twice.
    EXPECT_EQ(dialogosTeste().textos().count(kMensagemNuvemCaiu), 3);
    // Losing the cloud is not a refusal, so the button stays enabled and the user can try again
    // when the connection returns.
    EXPECT_TRUE(tela->bt_confirmar->isEnabled());
    EXPECT_EQ(visor.pdfs.size(), 1u);
    // Reopened before the order is checked, because the waiting status belongs to the cloud row.
    // The checks then show that the failed attempts changed neither side.
    ASSERT_TRUE(QSqlDatabase::database(kNuvem).open());
    EXPECT_EQ(quantos(501), 0);
    EXPECT_EQ(status(501), QStringLiteral("01 - AGUARDANDO"));
}

// ---------------------------------------------------------------- iFood

class TelaIfoodTeste : public PedidosAppTeste {
protected:
    void SetUp() override {
        PedidosAppTeste::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the rows and the window below would be built on a half-made environment.
        if (HasFatalFailure()) return;
        inserir(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-77")},
                                                  {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                                  {QStringLiteral("CLIENTE"), QStringLiteral("Dora")}});
        inserir(QStringLiteral("ifood_pedidos_descricao"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-77")}, {QStringLiteral("ITEM"), 1}, {QStringLiteral("CD_DESC"), 7701},
                                                            {QStringLiteral("CODIGO"), QStringLiteral("10")}, {QStringLiteral("NOME"), QStringLiteral("X-BURGER")},
                                                            {QStringLiteral("COMPLEMENTO"), QStringLiteral("sem picles")}, {QStringLiteral("QUANTIDADE"), 2},
                                                            {QStringLiteral("TOTAL"), 40}});
        // This item gives no COMPLEMENTO, unlike the first one, so the grid can be checked with
        // and without the "OBS:" line. Its total of 8.5 also shows the two decimals being filled
        // in, as 8,50.
        inserir(QStringLiteral("ifood_pedidos_descricao"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-77")}, {QStringLiteral("ITEM"), 2}, {QStringLiteral("CD_DESC"), 7702},
                                                            {QStringLiteral("CODIGO"), QStringLiteral("20")}, {QStringLiteral("NOME"), QStringLiteral("SUCO")},
                                                            {QStringLiteral("QUANTIDADE"), 1}, {QStringLiteral("TOTAL"), 8.5}});
        // iFood orders are known by a text id, and Pedido_Atual has to hold it before the window
        // is built, since the constructor takes no argument.
        Contexto_Pedido().Pedido_Atual = QStringLiteral("IF-77");
        tela = std::make_unique<Tform_pedidos_confirmar>();
        tela->show();
    }
    // The same path serves to set the fake server's reply and to find the requests it received, so
    // the two cannot drift apart.
    static QString acao(const char *a) { return QStringLiteral("/order/v1.0/orders/IF-77/") + QString::fromLatin1(a); }
    QString statusIfood() { return local(QStringLiteral("select status from ifood_pedidos where orderid='IF-77'")); }
    // Returns copies of the requests received so far on one path, in order of arrival. The list
    // grows during a test: after a refused and an accepted try it has two entries and the newest
    // is at index 1.
    std::vector<ServidorHttpsTeste::Pedido> pedidosPara(const QString &caminho) {
        std::vector<ServidorHttpsTeste::Pedido> r;
        for (const auto &p : ifood.pedidos())
            if (p.caminho == caminho) r.push_back(p);
        return r;
    }
    // Cancels through the window, answering the picker with the option at `indice` (-1: as it opens).
    void cancelar(int indice) {
        // Permission, answer and picker callback are all set before the click, because
        // bt_cancelarClick uses them while it runs and the test has no other moment to step in.
        autorizar(QStringLiteral("4321"));
        dialogosTeste().responder(true);
        Quando_Abrir<Tform_cancelamento_ifood>([indice](Tform_cancelamento_ifood &f) {
            // The index is a position in the list of reasons and not a code: 5 gives 506. With -1
            // nothing is clicked and the option checked on opening, 502, is the one sent.
            if (indice >= 0) f.opcoes[static_cast<size_t>(indice)]->click();
            f.bt_confirmar->click();
        });
        tela->bt_cancelarClick();
    }
    std::unique_ptr<Tform_pedidos_confirmar> tela;
};

TEST_F(TelaIfoodTeste, ItensEMapa) {
    QTableWidget *g = tela->DBGrid1;
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(celula(g, 0, 1), QStringLiteral("X-BURGER\nOBS: sem picles"));
    EXPECT_EQ(celula(g, 1, 1), QStringLiteral("SUCO"));
    EXPECT_EQ(celula(g, 1, 3), QStringLiteral("8,50"));
    // Here the addresses are path segments and not query values, so the "/" inside "Rua A/12" has
    // to become %2F or it would split the destination in two.
    EXPECT_EQ(Link_Rota_Ifood(QStringLiteral("Av. Brasil, 5"), QStringLiteral("Rua A/12")),
              QStringLiteral("https://www.google.com/maps/dir/Av.%20Brasil%2C%205/Rua%20A%2F12"));
}

TEST_F(TelaIfoodTeste, ConfirmarRecusadoDeixaAJanelaAbertaEAceitoImportaEFecha) {
    ifood.responder(acao("confirm"), resposta(500));
    tela->bt_confirmarClick();
    EXPECT_TRUE(tela->isVisible());
    // After a refusal the button stays disabled. The second try below still runs because the test
    // calls the handler itself and not the button.
    EXPECT_FALSE(tela->bt_confirmar->isEnabled());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O iFood não confirmou o pedido")));
    EXPECT_EQ(statusIfood(), QStringLiteral("1 - ABERTO"));

    // Accepted by iFood: the order is imported into the delivery orders.
    ifood.responder(acao("confirm"), resposta(202));
    tela->bt_confirmarClick();
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    // Counts the refused request together with the accepted one: each click sent exactly one.
    EXPECT_EQ(pedidosPara(acao("confirm")).size(), 2u);
    EXPECT_EQ(statusIfood(), QStringLiteral("2 - CONFIRMADO"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos where orderid='IF-77'")), QStringLiteral("1"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos_descricao where orderid='IF-77'")), QStringLiteral("2"));

    // A copy that cannot be made (the order is in the delivery orders already): told, the window stays.
    tela = std::make_unique<Tform_pedidos_confirmar>();
    // Pedido_Atual was not set again for this second window, yet the order it confirms is already
    // among the delivery orders, which is the collision wanted here.
    tela->show();
    dialogosTeste().limpar();
    tela->bt_confirmarClick();
    EXPECT_TRUE(tela->isVisible());
    EXPECT_FALSE(tela->bt_confirmar->isEnabled());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("já está nos pedidos de entrega"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos where orderid='IF-77'")), QStringLiteral("1"));
}

TEST_F(TelaIfoodTeste, CancelarComCodigoPadraoEEscolhido) {
    // Refused by iFood: the row stays, the window too, "Cancelar" disabled.
    ifood.responder(acao("requestCancellation"), resposta(500));
    cancelar(-1);
    EXPECT_EQ(statusIfood(), QStringLiteral("1 - ABERTO"));
    EXPECT_TRUE(tela->isVisible());
    EXPECT_FALSE(tela->bt_cancelar->isEnabled());
    auto enviados = pedidosPara(acao("requestCancellation"));
    // ASSERT and not EXPECT, since the next lines index the vector and would read outside it if no
    // request had arrived.
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(enviados[0].corpo).object().value(QStringLiteral("cancellationCode")).toString(), QStringLiteral("502"));
    // A missing key and an empty text both read as an empty string here, so this only proves that
    // no reason text was sent.
    EXPECT_EQ(QJsonDocument::fromJson(enviados[0].corpo).object().value(QStringLiteral("reason")).toString(), QString());

    // Accepted, with a reason chosen with the mouse.
    tela = std::make_unique<Tform_pedidos_confirmar>();
    tela->show();
    ifood.responder(acao("requestCancellation"), resposta(202));
    // Option 5 is clicked, so the request must carry 506 and no longer the default 502.
    cancelar(5);
    enviados = pedidosPara(acao("requestCancellation"));
    ASSERT_EQ(enviados.size(), 2u);
    EXPECT_EQ(QJsonDocument::fromJson(enviados[1].corpo).object().value(QStringLiteral("cancellationCode")).toString(), QStringLiteral("506"));
    EXPECT_EQ(statusIfood(), QStringLiteral("3 - CANCELADO"));
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    // The chosen code stays in the shared variables after the picker is gone, where code outside
    // the picker can read it.
    EXPECT_EQ(Pedidos_Online_Vars().Codigo_Cancelamento_Ifood, QStringLiteral("506"));
}

TEST_F(TelaIfoodTeste, CancelarRespondidoNaoNaoEnviaNada) {
    autorizar(QStringLiteral("4321"));
    dialogosTeste().responder(false);
    tela->bt_cancelarClick();
    // No callback is registered for the picker in this test: the No has to end the flow before a
    // reason is asked for and before a request leaves.
    EXPECT_TRUE(pedidosPara(acao("requestCancellation")).empty());
    // Answering No leaves the button disabled too, just as a refusal by iFood does, while the
    // window and the order stay as they were.
    EXPECT_FALSE(tela->bt_cancelar->isEnabled());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(statusIfood(), QStringLiteral("1 - ABERTO"));
}

// Uses no fixture, as neither the database nor the fake server takes part: the reasons come from a
// table in the program.
TEST(SeletorMotivoIfood, OpcoesPadraoEEscOuEnter) {
    const auto &m = Motivos_Cancelamento_Ifood();
    ASSERT_EQ(m.size(), 12u);
    // legenda and codigo are C strings, so the STR forms are needed; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(m.front().legenda, "501 - PROBLEMAS DE SISTEMA");
    EXPECT_FALSE(m.front().visivel);
    for (const auto &x : m) EXPECT_STRNE(x.codigo, "510");
    Tform_cancelamento_ifood f;
    f.show();
    // Right after opening, the shared code reads 501 although the checked option is the next one,
    // 502. It is not the user's choice until the picker has been answered.
    EXPECT_EQ(Pedidos_Online_Vars().Codigo_Cancelamento_Ifood, QStringLiteral("501"));
    EXPECT_FALSE(f.opcoes[0]->isVisible());
    EXPECT_TRUE(f.opcoes[1]->isChecked());
    // Esc does not leave it; Enter answers with the option chosen.
    QTest::keyClick(&f, Qt::Key_Escape);
    // A plain QDialog closes on Esc, so this fails if the picker's own handling of the key is
    // lost.
    EXPECT_TRUE(f.isVisible());
    f.opcoes[11]->setChecked(true);
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Index 11 gives 513 and not 512, because the list goes from 501 to 513 without 510, which
    // makes twelve entries.
    EXPECT_EQ(f.Codigo(), QStringLiteral("513"));
}

TEST_F(TelaPedidoAppTeste, TelasAbertasPeloNomeDaClasse) {
    Contexto_Pedido().Pedido_App_Atual = Contexto_Pedido().Pedido_Atual = QStringLiteral("501");
    // Starts at -1 so that a window that never opened is told apart from one that opened with an
    // empty grid.
    int linhas = -1;
    // Abrir returns only when the window has closed, so the inspection and the reject() are handed
    // over beforehand; that reject() is the Rejected expected below.
    Quando_Abrir<Tform_confirmar_pedido_APP>([&](Tform_confirmar_pedido_APP &f) {
        linhas = f.DBGrid1->rowCount();
        f.reject();
    });
    EXPECT_EQ(Registro_Telas().Abrir(QStringLiteral("Tform_confirmar_pedido_APP")), QDialog::Rejected);
    EXPECT_EQ(linhas, 3);
    bool registro = false;
    Quando_Abrir<Tform_clientes_app>([&](Tform_clientes_app &f) {
        registro = !f.bt_gravar->isEnabled();
        f.reject();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_clientes_app"));
    EXPECT_TRUE(registro);
    Contexto_Pedido().Pedido_Atual = QStringLiteral("IF-0");
    // This local hides the fixture's fake iFood server of the same name for the rest of the test.
    // It turns true only if the window opened and its grid, for an id without items, was empty.
    bool ifood = false;
    Quando_Abrir<Tform_pedidos_confirmar>([&](Tform_pedidos_confirmar &f) {
        ifood = f.DBGrid1->rowCount() == 0;
        f.reject();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_pedidos_confirmar"));
    EXPECT_TRUE(ifood);
}

TEST_F(TelaIfoodTeste, ImprimirSemPerguntaComADescricaoDoProduto) {
    VisualizadorTeste visor;
    PastaTeste &p = db.b().pasta();
    p.definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_INEXISTENTE"));
    p.definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    // The setting that makes printing ask first is switched on deliberately: the test shows that
    // this window prints without the question even so.
    p.definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("1"));
    p.definir(QStringLiteral("IMPRIMIR_DESCRICAO_PRODUTOS"), QStringLiteral("1"));
    // The register has the code as 000010 while the order's item carries 10, so the two are not
    // equal as text, and the description must still reach the receipt.
    db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao) values (96, '000010', 'X-BURGER', 'Pao brioche')"));
    for (const char *largura : {"40", "32"}) {
        p.definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        tela->bt_imprimirClick();
        // Both are shared state outside the window, so every print has to leave them at 0 and
        // false. Checking inside the loop also catches a leftover from the first width.
        EXPECT_EQ(Pedidos_Online_Vars().Imprimindo_Ifood, 0);
        EXPECT_FALSE(Variaveis_Conta().Imprimir_Sem_Perguntar);
    }
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    ASSERT_EQ(visor.pdfs.size(), 2u);
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("recibo.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(visor.pdfs[0]);
    // Texto_Do_Pdf takes a file name, so the bytes pass through a temporary file, closed first so
    // that everything is written out. Only the first of the two PDFs, the one at width 40, is
    // read.
    f.close();
    const QString texto = Texto_Do_Pdf(f.fileName());
    EXPECT_TRUE(texto.contains(QStringLiteral("X-BURGER"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Pao brioche"))) << texto.toStdString();
    EXPECT_TRUE(tela->isVisible());
}

// A product code the store does not know is named on the review screen before anything is
// written: No keeps the order waiting and the window open; Yes imports it as it is.
TEST_F(TelaPedidoAppTeste, CodigoDesconhecidoENomeadoAntesDaImportacao) {
    semear(QStringLiteral(VELKARO_SOURCE_DIR "/tests/online_orders/pedido_app_desconhecido.sql"));
    abrir(504);
    dialogosTeste().responder(false);
    tela->Button2Click();
    // Exactly one question was asked: after the No the flow stops and the receipt question is
    // never reached.
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    const QString pergunta = dialogosTeste().mensagens().front().texto;
    EXPECT_EQ(pergunta, Pergunta_Codigos_Desconhecidos_App({QStringLiteral("999999"), QStringLiteral("(sem código)")}));
    // The wording is checked as a literal as well, because the comparison above uses the program's
    // own function on both sides and would not notice a change in its text.
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Os códigos 999999, (sem código) deste pedido não estão no cadastro de produtos")))
        << pergunta.toStdString();
    // No is the default button, so pressing Enter without reading does not import the order.
    EXPECT_EQ(dialogosTeste().padraoDe(QStringLiteral("999999")), BotaoPadrao::Nao);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->bt_confirmar->isEnabled());
    EXPECT_EQ(quantos(504), 0);
    EXPECT_EQ(status(504), QStringLiteral("01 - AGUARDANDO"));

    SaidaTicketsTeste saida;
    // Two answers are queued and used in the order of the questions: Yes to the unknown codes,
    // then No to the receipt.
    dialogosTeste().responder(true);
    dialogosTeste().responder(false);  // no receipt
    tela->Button2Click();
    EXPECT_EQ(tela->result(), QDialog::Accepted);
    EXPECT_EQ(quantos(504), 1);
    EXPECT_EQ(status(504), QStringLiteral("03 - CONFIRMADO"));

    // An order whose codes are all known, a pizza built in the app among them, asks nothing more.
    EXPECT_TRUE(Codigos_Desconhecidos_App(Ler_Pedido_App(501).itens).isEmpty());
}
