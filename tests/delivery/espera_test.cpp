// Orders on hold: holding the delivery screen's order through the choice and customer dialogs,
// the hold numbers, the held rows, the list with its filters and the recovery into a new order.
#include "delivery/apoio_gravar.h"

#include "delivery/espera.h"
#include "delivery/unit_delivery_espera.h"
#include "support/modal_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives holding and recovery through the real dialogs, then checks the temporary tables, the
// screen and the shared state behind Entrega(). A hold runs from the screen's Pedido_Espera to the
// choice dialog and on to the customer dialog; a recovery takes the same start but ends in the
// list of held orders. Since the dialogs open inside the call that starts them, each test queues
// its answers with aoAbrir first. The hold number links the held customer row, the list and the
// recovery.
class Espera : public GravarEntregaTeste {
protected:
    // Holds the screen's order through the two dialogs, with the customer typed.
    void segurar(const QString &nome, const QString &telefone, const QString &bairro = QStringLiteral("CENTRO")) {
        // The handlers are nested in the order the dialogs open: the customer dialog's is queued
        // while the choice dialog is up, before bt_confirmarClick opens it.
        aoAbrir<Tform_delivery_espera>([=](Tform_delivery_espera &d) {
            aoAbrir<Tform_procurar_cliente_espera>([=](Tform_procurar_cliente_espera &c) {
                c.edit_nome->setText(nome);
                c.edit_telefone->setText(telefone);
                c.edit_bairro->setCurrentText(bairro);
                c.Confirmar();
            });
            d.op_gravar->setChecked(true);
            d.bt_confirmarClick();
        });
        // Everything above only prepares the answers; this call opens the first dialog and sets
        // the chain going.
        form->Pedido_Espera();
    }
    // An order of a juice with an option and a pizza of two flavours and a border.
    void pedidoComPizza() {
        // Two units at 14,00 with the bacon included make a line of 28,00.
        lancarComOpcoes(QStringLiteral("2"), {{QStringLiteral("000101"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(2)}});
        // The 40,00 is the final price of the line: the 4 of ATUM and the 6 of BORDA are not added
        // to it, so the whole order comes to 28 + 40 = 68.
        lancarPizza(QStringLiteral("PIZZA GRANDE"), QStringLiteral("40,00"),
                    {{0, QStringLiteral("CALABRESA"), QStringLiteral("000201"), Currency()},
                     {0, QStringLiteral("ATUM"), QStringLiteral("000203"), Currency::fromUnits(4)}},
                    {{0, QStringLiteral("ADICIONAL"), QStringLiteral("BORDA"), Currency::fromUnits(6), Currency()}});
    }
};

TEST_F(Espera, SegurarNumeraDeUmGravaItensSemTaxaEComecaOutroPedido) {
    // With the counter null the first hold must still get number 1, not a null key.
    db.executar(QStringLiteral("update parametros set cd_entrega_temp=null"));
    Tform_delivery &f = abrir();
    pedidoComPizza();
    segurar(QStringLiteral("CARLOS"), QStringLiteral("11977776666"));
    EXPECT_EQ(valor(QStringLiteral("select cd_entrega || '|' || trim(nome) || '|' || trim(telefone) || '|' || total || '|' || data_movimento "
                                   "from pedido_espera_cliente")),
              QStringLiteral("1|CARLOS|11977776666|68.0000|2026-03-05"))
        << "28 of the burgers and 40 of the pizza, without the fee";
    // LIST promises no order of its own, so the rows are sorted in the inner select to keep the
    // text comparable.
    EXPECT_EQ(valor(QStringLiteral("select list(item || ':' || trim(codigo) || ':' || quantidade || ':' || trim(orderid), ';') from "
                                   "(select * from pedidos_descricao_temp order by item)")),
              QStringLiteral("1:000015:2.0000:1;2:PIZZA:1.0000:1"));
    // Options, flavours and border share one table. The bacon's quantity follows the two burgers,
    // while the border is stored with BORDA as its name and ADICIONAL as its code.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(nome) || ':' || trim(codigo) || ':' || quant, ';') from "
                                   "(select * from pedidos_descricao_adicion_temp order by id)")),
              QStringLiteral("BACON:000101:2.0000;CALABRESA:000201:1.0000;ATUM:000203:1.0000;BORDA:ADICIONAL:1.0000"));
    // The customer's code is the key padded with zeros to six digits, so a key of 4 gives 000004.
    const QString cliente = valor(QStringLiteral("select cd_cliente from pedido_espera_cliente"));
    EXPECT_EQ(valor(QStringLiteral("select trim(nome) || '|' || trim(codigo) from clientes where cd_cliente=%1").arg(cliente)),
              QStringLiteral("CARLOS|%1").arg(cliente.toInt(), 6, 10, QLatin1Char('0')))
        << "a new customer is registered";
    EXPECT_TRUE(f.Itens.ClientDataSet1.empty()) << "the screen starts a new order";
    // The pizza parts live outside the screen's item list, so they need their own check; left
    // behind, they could end up in the next order.
    EXPECT_TRUE(Entrega().Client_Pizza_Acumulado.empty());
    // Numbers keep growing; the consumer without a phone can be held.
    lancar(QStringLiteral("000018"));
    // No customer is registered for this one: the held row carries cd_cliente 0.
    segurar(QStringLiteral("AO CONSUMIDOR"), QString());
    EXPECT_EQ(valor(QStringLiteral("select cd_entrega || '|' || cd_cliente || '|' || total from pedido_espera_cliente where cd_entrega=2")),
              QStringLiteral("2|0|8.0000"));
    // The counter holds the last number given, not the next one.
    EXPECT_EQ(valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_ENTREGA_TEMP')")), QStringLiteral("2"));
}

TEST_F(Espera, SemItensSoRecuperarEOClienteTemNomeTelefoneEBairro) {
    Tform_delivery &f = abrir();
    {
        // The dialog settles its options when it is built, from the items on the screen, so it
        // needs no showing. The block ends it before an item is added and a second one is built.
        Tform_delivery_espera d(&f);
        EXPECT_FALSE(d.op_gravar->isEnabled());
        EXPECT_TRUE(d.op_recuperar->isChecked());
    }
    lancar(QStringLiteral("000018"));
    Tform_delivery_espera d(&f);
    EXPECT_TRUE(d.op_gravar->isEnabled());

    Tform_procurar_cliente_espera c;
    c.show();
    EXPECT_EQ(c.edit_nome->text(), QStringLiteral("AO CONSUMIDOR"));
    EXPECT_EQ(c.combo_taxa->currentText(), QStringLiteral("02 - Normal - Até 10Km (R$ 3,50)"));
    // Confirmar stops at the first thing lacking, so each call below gets one step further: name,
    // then phone, then district. That is why exactly three messages are expected, in that order.
    c.edit_nome->clear();
    EXPECT_FALSE(c.Confirmar());
    c.edit_nome->setText(QStringLiteral("BETO"));
    EXPECT_FALSE(c.Confirmar());
    c.edit_telefone->setText(QStringLiteral("1199"));
    c.edit_bairro->setCurrentText(QString());
    // The answer must be set before Confirmar asks; "no" to registering the district makes it
    // refuse.
    dialogosTeste().responder(false);
    EXPECT_FALSE(c.Confirmar()) << "an empty district is not registered";
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList({QStringLiteral("Informe o nome do cliente."), QStringLiteral("Informe o número de telefone do cliente."),
                           QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?")}));
    // With the district check off any district goes; an existing customer is found, not registered.
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("CAD_CLIENTE_BAIRRO_CADASTRADO"), QStringLiteral("0"));
    // The name is typed in lower case and still matches customer 1, and the count of customers
    // stays at 3. The district box is still empty from the step before.
    c.edit_nome->setText(QStringLiteral("joao da silva"));
    c.edit_telefone->setText(QStringLiteral("1133334444"));
    EXPECT_TRUE(c.Confirmar());
    EXPECT_EQ(c.Resposta().cd_cliente, 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("3"));
}

TEST_F(Espera, ClienteDaEntregaVemPreenchido) {
    Tform_delivery &f = abrir();
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    // The dialog is given neither the screen nor the customer, so what it shows has to come from
    // the shared state that Buscar_Cliente left.
    Tform_procurar_cliente_espera c;
    c.show();
    EXPECT_EQ(c.edit_nome->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(c.edit_telefone->text(), QStringLiteral("1133334444"));
    EXPECT_EQ(c.edit_endereco->text(), QStringLiteral("RUA A"));
    EXPECT_EQ(c.edit_bairro->currentText(), QStringLiteral("CENTRO"));
}

TEST_F(Espera, RecuperarTrazItensPizzaEClienteComoPedidoNovo) {
    Tform_delivery &f = abrir();
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    pedidoComPizza();
    segurar(QStringLiteral("JOAO DA SILVA"), QStringLiteral("1133334444"));
    // A second held order lets the test check the sorting and that recovery removes just the one
    // chosen.
    lancar(QStringLiteral("000018"));
    segurar(QStringLiteral("AO CONSUMIDOR"), QString());
    // This has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(Listar_Esperas().size(), 2u);
    EXPECT_EQ(Listar_Esperas().front().nome, QStringLiteral("AO CONSUMIDOR")) << "newest first";

    aoAbrir<Tform_delivery_espera>([](Tform_delivery_espera &d) {
        aoAbrir<Tform_recuperar_pedido>([](Tform_recuperar_pedido &r) {
            ASSERT_EQ(r.grade_pedidos->rowCount(), 2);
            // Newest first puts hold 2 in row 0 and hold 1 in row 1, so the customer's order is in
            // the second row.
            EXPECT_EQ(r.grade_pedidos->item(1, 1)->text(), QStringLiteral("JOAO DA SILVA"));
            EXPECT_EQ(r.grade_pedidos->item(1, 3)->text(), QStringLiteral("68,00"));
            // Moving to the row loads that order's items into the lower grid: the burger and the
            // pizza.
            r.grade_pedidos->setCurrentCell(1, 0);
            EXPECT_EQ(r.grade_itens->rowCount(), 2);
            EXPECT_TRUE(r.Recuperar(1));
        });
        d.op_recuperar->setChecked(true);
        d.bt_confirmarClick();
    });
    f.Pedido_Espera();
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("1"));
    EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("0")) << "taken up as a new order";
    EXPECT_EQ(linha(0), QStringLiteral("000015|X-BURGER\r\n|2|14,00|28,00|1"));
    EXPECT_EQ(linha(1), QStringLiteral("PIZZA|PIZZA GRANDE\r\n --> CALABRESA | ATUM | (+BORDA)|1|40,00|40,00|2"));
    EXPECT_EQ(f.lb_sub->Hint, QStringLiteral("68,00"));
    // The held total left the fee out, so it is worked out anew from the customer: 68,00 + 7,50 =
    // 75,50.
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("75,50")) << "the customer's district fee again";
    EXPECT_EQ(Listar_Esperas().size(), 1u) << "gone from the list";
    // The row left is the single item of hold 2.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao_temp")), QStringLiteral("1"));

    // A new item takes the number after the recovered ones: its options stay its own.
    lancarComOpcoes(QStringLiteral("1"), {{QStringLiteral("000102"), QStringLiteral("OVO"), Currency::fromUnits(1), Currency::fromCents(150)}});
    // Options are tied to their line by item number. The recovered lines hold 1 and 2, so a new
    // line numbered 2 would mix its egg with the pizza's parts.
    EXPECT_EQ(f.Itens.ClientDataSet1.back().item, 3);
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    // Joining through cd_desc proves that each option was saved under its own line, after recovery
    // and renumbering.
    EXPECT_EQ(valor(QStringLiteral("select list(d.item || ':' || trim(a.nome) || ':' || trim(a.codigo) || ':' || a.quant, ';') from "
                                   "(select * from pedidos_descricao_adicion where cd_entrega=%1 order by id) a "
                                   "join pedidos_descricao d on d.cd_desc=a.cd_desc")
                        .arg(k)),
              QStringLiteral("1:BACON:000101:2.0000;2:CALABRESA:000201:1.0000;2:ATUM:000203:1.0000;2:BORDA:ADICIONAL:1.0000;3:OVO:000102:1.0000"));
    // The same held order cannot be taken up twice.
    EXPECT_FALSE(f.Recuperar_Espera(1));
}

TEST_F(Espera, FiltrosDaLista) {
    Tform_delivery &f = abrir();
    for (const char *nome : {"MARIA CLARA", "JOSE", "ANA MARIA"}) {
        // An item is needed on each pass, since a hold empties the screen and an order without
        // items cannot be held.
        lancar(QStringLiteral("000018"));
        segurar(QString::fromLatin1(nome), QStringLiteral("11"));
    }
    // Hold 1 moves to February while 2 and 3 keep the March date, which gives the date filters
    // something to separate.
    db.executar(QStringLiteral("update pedido_espera_cliente set data_movimento='2026-02-01' where cd_entrega=1"));
    Tform_recuperar_pedido r(&f);
    r.show();
    // Reads the hold numbers in the order shown, so each check covers the sorting as well as the
    // filter.
    auto numeros = [&] {
        QStringList n;
        for (int i = 0; i < r.grade_pedidos->rowCount(); ++i) n << r.grade_pedidos->item(i, 0)->text();
        return n.join(QLatin1Char(','));
    };
    EXPECT_EQ(numeros(), QStringLiteral("3,2,1"));
    // The name filters as it is typed, without Enter, ignoring case and matching anywhere: MARIA
    // CLARA is 1 and ANA MARIA is 3.
    QTest::keyClicks(r.edit_nome, QStringLiteral("maria"));
    EXPECT_EQ(numeros(), QStringLiteral("3,1"));
    // The name box still says "maria", yet hold 2 belongs to JOSE: a search by number sets the
    // name filter aside.
    r.edit_numero->setText(QStringLiteral("2"));
    QTest::keyClick(r.edit_numero, Qt::Key_Return);
    EXPECT_EQ(numeros(), QStringLiteral("2"));
    r.edit_numero->setText(QStringLiteral("x"));
    QTest::keyClick(r.edit_numero, Qt::Key_Return);
    EXPECT_EQ(numeros(), QStringLiteral("2")) << "not a number: the list stays";
    // The dates likewise replace the earlier filters, as JOSE's order is listed again.
    r.edit_data1->setText(QStringLiteral("01/03/2026"));
    r.edit_data2->setText(QStringLiteral("31/03/2026"));
    QTest::keyClick(r.edit_data2, Qt::Key_Return);
    EXPECT_EQ(numeros(), QStringLiteral("3,2"));
    // The same day at both ends still finds hold 1, so both limits are inclusive.
    r.edit_data1->setText(QStringLiteral("01/02/2026"));
    r.edit_data2->setText(QStringLiteral("01/02/2026"));
    QTest::keyClick(r.edit_data2, Qt::Key_Return);
    EXPECT_EQ(numeros(), QStringLiteral("1"));
}

} // namespace
