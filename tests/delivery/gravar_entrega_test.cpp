// Saving a delivery order from the delivery screen: the payment moments against status, order
// type and cash receipts, the amounts derived from the payment screen, the cloud copy for the
// app, combos, options and pizzas, the fiscal document and the prints; the round trip of load and
// re-save; a failure that leaves everything as it was.
#include "delivery/apoio_gravar.h"

#include "delivery/telas.h"
#include "delivery/unit_delivery_fim.h"
#include "delivery/unit_selecionar_cliente.h"
#include "delivery/unit_selecionar_fpagto_delivery.h"
#include "shell/banco/chave_primaria.h"
#include "shell/registro/monitor_producao.h"
#include "support/cups_teste.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the finish button of the delivery screen and checks what one save leaves in the store's
// database, the cloud copy, the fiscal issuer and the print list. A test opens the screen,
// launches items, sets the dialogs' answers in r, calls bt_finalizarClick and reads the result
// back under the key given by ultimoPedido(). The answers in r and the calls gathered in emissor
// and impressoes last from one save to the next, so a test that saves more than once resets what
// must not carry over. RegravarEntrega loads a stored order and saves it again;
// GravarEntregaDialogos swaps the scripted answers for the real dialogs.
class GravarEntrega : public GravarEntregaTeste {};

// Checks the pure arithmetic without a screen or database. Surcharge and discount are the two
// signs of due minus base: 52 against 50 gives a surcharge of 2, 45 against 50 a discount of 5,
// and the other one stays at zero.
TEST(ValoresPagamento, DescontoAcrescimoETroco) {
    struct Caso {
        int base, devido, pago;
        // troco is the amount tendered, not the change to give back: with 50 due and 100 paid the
        // expected value is 100, not 50. An exact tender gives 0, as no change has to be taken
        // along.
        int acrescimo, desconto, troco;
    } casos[] = {
        {50, 45, 50, 0, 5, 50},  // discount; the tender exceeds what is due
        {50, 52, 52, 2, 0, 0},   // surcharge, exact tender
        {50, 50, 50, 0, 0, 0},
        {50, 50, 100, 0, 0, 100},
    };
    for (const Caso &c : casos) {
        // The three arguments share one type, so a swapped pair would still compile. The order is
        // base, due, paid, and the uneven rows of the table are what would expose a swap.
        const TValoresPagamento v =
            Valores_Pagamento(Currency::fromUnits(c.base), Currency::fromUnits(c.devido), Currency::fromUnits(c.pago));
        EXPECT_EQ(v.acrescimo, Currency::fromUnits(c.acrescimo)) << c.base << " " << c.devido;
        EXPECT_EQ(v.desconto, Currency::fromUnits(c.desconto)) << c.base << " " << c.devido;
        EXPECT_EQ(v.troco_para, Currency::fromUnits(c.troco)) << c.base << " " << c.devido;
    }
}

// The chosen payment moment decides the status, the order type and whether the till gets a
// receipt. Paying at the till closes the order at once as delivered; the other moments, and an
// empty one, leave it open with no receipt.
TEST_F(GravarEntrega, CadaMomentoDoPagamentoDaSeuStatusTipoERecebimentos) {
    nuvemApp();
    struct Caso {
        QString modalidade, status, tipo, status2;
        int recebimentos;
    } casos[] = {
        {QStringLiteral("01 - CAIXA"), QStringLiteral("6 - PEDIDO ENTREGUE"), QStringLiteral("DELIVERY"), QStringLiteral("Entregue"), 1},
        {QStringLiteral("02 - MOTOBOY"), QStringLiteral("1 - ABERTO"), QStringLiteral("DELIVERY"), QString(), 0},
        {QStringLiteral("03 - CLIENTE"), QStringLiteral("1 - ABERTO"), QStringLiteral("TAKEOUT"), QString(), 0},
        {QString(), QStringLiteral("1 - ABERTO"), QString(), QString(), 0},
    };
    Tform_delivery &f = abrir();
    // The last app number used before the first save. The four saves must take 81 to 84 in turn,
    // and the cloud's parameter row must end at the same 84.
    int app = 80;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modalidade.toStdString());
        // Changed before the click, because the save asks for the payment moment while
        // bt_finalizarClick runs.
        r.modalidade = c.modalidade;
        lancar(QStringLiteral("000018"), QStringLiteral("2"));
        f.bt_finalizarClick();
        const QString k = ultimoPedido();
        // The nullable columns go through coalesce since joining a null with || makes the whole
        // text null, which would hide the other fields. The order's own key is expected in orderid
        // too.
        EXPECT_EQ(pedido(QStringLiteral("trim(status) || '|' || coalesce(trim(tipo_pedido), '') || '|' || coalesce(trim(status2), '') || '|' || "
                                        "trim(status1) || '|' || coalesce(trim(modalidade_pagto), '') || '|' || trim(feito_por) || '|' || trim(orderid)"),
                         k),
                  QStringList({c.status, c.tipo, c.status2, QStringLiteral("Recebido"), c.modalidade, QStringLiteral("LOJA"), k})
                      .join(QLatin1Char('|')));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=%1 and modulo='DELIVERY' and cf=1").arg(k)),
                  QString::number(c.recebimentos))
            << "the fiscal document marks the till's receipts";
        // One row is expected here for each payment moment, also where the till has no receipt, so
        // this table must not be read as money received.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_recebimento where cd_entrega=%1").arg(k)), QStringLiteral("1"));
        // The app's copy and number follow the commit.
        ++app;
        EXPECT_EQ(pedido(QStringLiteral("cd_pedido_app"), k), QString::number(app));
        // The columns come back joined by a bar. The cloud row must carry the same status and type
        // as the local order, under the app number just taken.
        EXPECT_EQ(nuvem(QStringLiteral("SELECT CD_PEDIDO, STATUS, COALESCE(TIPO_PEDIDO, ''), STATUS1 FROM app_pedidos WHERE CD_ENTREGA=%1").arg(k)),
                  QStringLiteral("%1|%2|%3|Recebido").arg(app).arg(c.status, c.tipo));
        // The cloud follows the local receipts: one row for the order paid at the till, none for
        // the other three.
        EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM recebimento WHERE cd_entrega=%1").arg(k)), QString::number(c.recebimentos));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM pedidos WHERE cd_entrega=%1").arg(k)), QStringLiteral("1"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE cd_entrega=%1").arg(k)), QStringLiteral("1"));
    }
    EXPECT_EQ(nuvem(QStringLiteral("SELECT cd_pedido FROM app_parametros")), QString::number(app));
    // An empty outbox shows that the cloud statements went straight through and none was left
    // waiting for a later attempt.
    EXPECT_EQ(pendentes(), 0);
    // One document per save, so an order that is still to be paid gets its document as well.
    EXPECT_EQ(emissor.chamadas.size(), 4);
}

// Follows the payment screen's amounts into the order's columns. With a base of 50, 45 due and 50
// paid are stored as discount 5, surcharge 0 and change for 50; 52 due and 52 paid as discount 0,
// surcharge 2 and no change.
TEST_F(GravarEntrega, ValoresDerivadosDoPagamento) {
    struct Caso {
        int devido, pago;
        QString esperado;
    } casos[] = {
        {45, 50, QStringLiteral("5.0000|0.0000|50.0000|CASH")},
        {52, 52, QStringLiteral("0.0000|2.0000|0.0000|CASH")},
    };
    Tform_delivery &f = abrir();
    for (const Caso &c : casos) {
        // 45 of items and the fee of 5: a base of 50.
        lancar(QStringLiteral("000017"), QStringLiteral("9"));
        // Stands for an amount changed on the payment screen, so what is due differs from the base
        // of 50 handed to that screen.
        r.devido = Currency::fromUnits(c.devido);
        r.pago = Currency::fromUnits(c.pago);
        f.bt_finalizarClick();
        // The payment screen has to receive items plus fee, 45 + 5, before any discount or
        // surcharge. Otherwise the derived discount would be measured from the wrong base.
        EXPECT_EQ(totalNoPagamento, Currency::fromUnits(50));
        EXPECT_EQ(pedido(QStringLiteral("desconto || '|' || tx_adicionais || '|' || troco_para || '|' || trim(pagto_metodo)"), ultimoPedido()),
                  c.esperado);
        // Takes what follows the fifth bar of the recorded call, which is where the discount sits.
        // With 45 due it reads 5,00; with 52 due the surcharge must not turn into a negative
        // discount, so it reads 0.
        EXPECT_EQ(emissor.chamadas.last().section(QLatin1Char('|'), 5), c.devido < 50 ? QStringLiteral("5,00") : QStringLiteral("0"))
            << "the discount goes to the document";
    }
    // A card tender: no cash, no CASH.
    lancar(QStringLiteral("000017"), QStringLiteral("9"));
    // Cleared because r keeps its answers between saves: the 52 of the last case would otherwise
    // show up here as a surcharge.
    r.devido.reset();
    r.pago.reset();
    r.pagamentos = {{QStringLiteral("CARTÃO"), QStringLiteral("VISA"), Currency::fromUnits(50), Currency::fromUnits(50)}};
    f.bt_finalizarClick();
    // The method column stays null rather than empty for a card, and the exact 50 leaves no change
    // to take along.
    EXPECT_EQ(pedido(QStringLiteral("coalesce(trim(pagto_metodo), 'nulo') || '|' || troco_para"), ultimoPedido()), QStringLiteral("nulo|0.0000"));
}

// Checks that the customer found on the screen reaches the order header with address, contact and
// fee, and that the note is stored as typed. Three saves follow one another on the same screen, so
// each also depends on the reset made by the one before.
TEST_F(GravarEntrega, CabecalhoComClienteEnderecoEObservacao) {
    Tform_delivery &f = abrir();
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    lancar(QStringLiteral("000018"));
    // Quotes of both kinds, a semicolon, accents and a line break are in the note on purpose: it
    // must reach the database as a value, with nothing in it read as part of the statement.
    const QString nota = QStringLiteral("Tocar a campainha 'duas' vezes\nNão trazer \"sachê\"; troco p/ 50");
    // The two spaces in front and the line break at the end are padding that must not come back
    // with the note.
    f.memo_obs_pedido->setPlainText(QStringLiteral("  ") + nota + QStringLiteral("\n"));
    r.modalidade = QStringLiteral("02 - MOTOBOY");
    f.bt_finalizarClick();
    EXPECT_TRUE(dialogosAbertos.indexOf(QStringLiteral("Tform_selecionar_cliente")) < 0) << "a registered customer is not asked";
    const QString k = ultimoPedido();
    // The customer's own fee code and value are expected, 02 and 7.5000, in place of the 5 charged
    // in the tests without a customer. The subtotal of 8.0000 leaves the fee out.
    EXPECT_EQ(pedido(QStringLiteral("cd_cliente || '|' || trim(cliente) || '|' || trim(rua) || '|' || trim(numero) || '|' || trim(bairro) || '|' || "
                                    "trim(cidade) || '|' || trim(complemento) || '|' || trim(ponto_referencia) || '|' || trim(recebedor) || '|' || "
                                    "trim(telefone) || '|' || trim(estado) || '|' || trim(pais) || '|' || trim(tx_entrega_codigo) || '|' || "
                                    "subtotal || '|' || tx_entrega || '|' || numero_entrega || '|' || trim(operador) || '|' || "
                                    "trim(agendado_ou_imediato) || '|' || total_itens || '|' || itens_prontos"),
                     k),
              QStringLiteral("1|JOAO DA SILVA|RUA A|10|CENTRO|SAO PAULO|AP 3|PERTO DA PADARIA|MARIA|1133334444|SP|BRASIL|02|8.0000|7.5000|42|"
                             "MARIA|IMMEDIATE|1|0"));
    EXPECT_EQ(pedido(QStringLiteral("trim(obs)"), k), nota);
    // Two dates are kept apart: the calendar day of the save and the business day of the open
    // movement, which need not be the same.
    EXPECT_EQ(pedido(QStringLiteral("data || '|' || data_movimento"), k),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|2026-03-05"));
    // The screen starts the next order.
    EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("0"));
    // The key just saved stays available here after Cd_Entrega_Atual has gone back to 0, so the
    // finished order can still be addressed while the screen already shows the next one.
    EXPECT_EQ(f.var_cd_entrega_temp, k);
    EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 043"));
    EXPECT_TRUE(f.memo_obs_pedido->toPlainText().isEmpty());
    // A note of any length the memo takes is stored whole, lines and all.
    lancar(QStringLiteral("000018"));
    const QString longa = QString(600, QLatin1Char('x')) + QStringLiteral("\nsem cebola, troco para R$ 100,00");
    f.memo_obs_pedido->setPlainText(longa);
    f.bt_finalizarClick();
    // Read without trim, so the comparison covers the text exactly as stored, 600 characters plus
    // the second line.
    EXPECT_EQ(pedido(QStringLiteral("obs"), ultimoPedido()), longa);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    lancar(QStringLiteral("000018"));
    // The untouched note is not stored.
    f.bt_finalizarClick();
    // The long note of the save before must not leak into this order, and a note nobody typed is
    // stored as null, not as empty text.
    EXPECT_EQ(pedido(QStringLiteral("coalesce(trim(obs), 'nulo')"), ultimoPedido()), QStringLiteral("nulo"));
}

// The screen shows the number its order is expected to take; another workstation's save draws it
// first (the numbers are one sequence of the store's database): the save tells the number it took.
TEST_F(GravarEntrega, NumeroTomadoPorOutraEstacaoEDitoNaGravacao) {
    Tform_delivery &f = abrir();
    // The label is a forecast: showing 42 draws nothing from the sequence, which is why another
    // draw can still take that number.
    ASSERT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 042"));
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    lancar(QStringLiteral("000018"));
    // Plays the other workstation by drawing 42 from the same sequence. The save then gets 43,
    // tells the operator about the difference, and the screen forecasts 44.
    ASSERT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 42);
    f.bt_finalizarClick();
    EXPECT_EQ(pedido(QStringLiteral("numero_entrega"), ultimoPedido()), QStringLiteral("43"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O pedido foi gravado como Entrega Nº 043: o Nº 042, que a tela mostrava, já foi "
                                                     "tomado por outro pedido.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 044"));
}

// Walks through the points where a save stops before writing: no items, a total equal to the fee,
// the customer dialog refused, the payment refused. The last part lets the same order through,
// which shows that the refusals did not spoil it.
TEST_F(GravarEntrega, NadaSeGravaSemTotalSemConfirmarOClienteOuOPagamento) {
    Tform_delivery &f = abrir();
    // The fee of 5 by itself is no order, so the click must return before it opens a dialog.
    f.bt_finalizarClick();  // only the fee
    EXPECT_TRUE(dialogosAbertos.isEmpty());
    // Items equal to the fee while the fee is off: the total is the fee's value.
    lancar(QStringLiteral("000017"));
    // Switches the fee off. One unit of this product costs 5, the same as the fee, so the total of
    // 5 cannot be told from a fee with no items, and the save stops here as well.
    f.op_tx_entrega->click();
    f.bt_finalizarClick();
    EXPECT_TRUE(dialogosAbertos.isEmpty());
    // Switching the fee on again brings the total to 10, which is enough for the save to get as
    // far as the customer dialog.
    f.op_tx_entrega->click();
    r.cliente = false;
    f.bt_finalizarClick();
    // Comparing the whole list also proves that the payment screen was not opened once the
    // customer had been refused.
    EXPECT_EQ(dialogosAbertos, QStringList{QStringLiteral("Tform_selecionar_cliente")});
    r.cliente = true;
    r.pagar = false;
    f.bt_finalizarClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QStringLiteral("0"));
    // Reads both sequences without drawing from them. They must still stand at 41 and 700: the
    // order's key and number are taken after the dialogs are accepted, so a refused save leaves no
    // gap.
    EXPECT_EQ(valor(QStringLiteral("select (select VALOR from CH_PRIMARIA_ATUAL('NUMERO_ENTREGA')) || '|' || "
                           "(select VALOR from CH_PRIMARIA_ATUAL('CD_ENTREGA')) from rdb$database")), QStringLiteral("41|700"));
    EXPECT_EQ(f.Itens.ClientDataSet1.size(), 1u) << "the order stays on the screen";
    EXPECT_TRUE(impressoes.isEmpty());
    // The customer dialog's district fee is what the payment screen receives.
    r.pagar = true;
    r.taxaCliente = Currency::fromUnits(7);
    f.bt_finalizarClick();
    // 5 of items plus the 7 set in the customer dialog. The screen's earlier fee of 5 would give
    // 10, so this proves that the total is worked out again after that dialog.
    EXPECT_EQ(totalNoPagamento, Currency::fromUnits(12));
    EXPECT_EQ(pedido(QStringLiteral("tx_entrega || ''"), ultimoPedido()), QStringLiteral("7.0000"));
}

// Pins a difference between the two records of one order. The local order stores a fee of 0, while
// the app's copy still carries the fee value of 5; the total there is 16 all the same, two juices
// at 8 without the fee.
TEST_F(GravarEntrega, TaxaDesligadaZeraOPedidoMasNaoACopiaDoApp) {
    nuvemApp();
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    f.op_tx_entrega->click();
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    EXPECT_EQ(pedido(QStringLiteral("tx_entrega || '|' || subtotal"), k), QStringLiteral("0.0000|16.0000"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT valor_taxa_entrega, total FROM app_pedidos WHERE CD_ENTREGA=%1").arg(k)), QStringLiteral("5|16"));
}

// One order with a combo, an item with options and a pizza, to follow how each is broken down into
// detail rows, stock movements and the production monitor.
TEST_F(GravarEntrega, ComboOpcoesEPizzaComSeuTextoNoMonitor) {
    // Turns the juice into a combo of three units of 000017 and one of a code that has no product.
    // The missing component must be passed over without stopping the save.
    db.executar(QStringLiteral("update produtos set tipo='Combo', combo_codigo1='000017', combo_quant1=3, combo_codigo2='999999', "
                               "combo_quant2=1, estoque=20 where codigo='000018'"));
    db.executar(QStringLiteral("update produtos set estoque=100 where codigo in ('000017', '000015')"));
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    lancarComOpcoes(QStringLiteral("1"), {{QStringLiteral("000101"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(2)},
                                          {QString(), QStringLiteral("SEM CEBOLA"), Currency(), Currency()}});
    lancarPizza(QStringLiteral("PIZZA GRANDE"), QStringLiteral("40,00"),
                {{0, QStringLiteral("1/2 CALABRESA"), QStringLiteral("000201"), Currency()},
                 {0, QStringLiteral("1/2 MUSSARELA"), QStringLiteral("000202"), Currency::fromUnits(3)}},
                {{0, QStringLiteral("ADICIONAL"), QStringLiteral("BORDA CATUPIRY"), Currency::fromUnits(6), Currency::fromUnits(1)}});
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    // The max() calls merely let the columns stand beside count(*) in one row; with a count of 1
    // they return that row's own values. The combo's name is kept beside the component's code, so
    // the kitchen can tell where it belongs.
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '|' || max(trim(codigo)) || '|' || max(qtd) || '|' || max(trim(tipo)) || '|' || "
                                   "max(trim(nome_combo)) || '|' || max(impressao) || '|' || max(trim(ip)) from impressao_itens_combo "
                                   "where cd_entrega=%1")
                        .arg(k)),
              QStringLiteral("1|000017|6.0000|ENTREGA|SUCO|0|10.0.0.5"))
        << "2 combos of 3 each; a component without product is skipped";
    // The inner select sorts by id because list() does not order its input by itself. The expected
    // text thus also proves that the details were inserted in the order of the items.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(a.nome) || ':' || trim(a.codigo) || ':' || a.quant || ':' || a.preco, ';') from "
                                   "(select * from pedidos_descricao_adicion where cd_entrega=%1 order by id) a")
                        .arg(k)),
              QStringLiteral("BACON:000101:2.0000:2.0000;SEM CEBOLA:ADICIONAL:1.0000:0.0000;1/2 CALABRESA:000201:1.0000:0.0000;"
                             "1/2 MUSSARELA:000202:1.0000:3.0000;BORDA CATUPIRY:ADICIONAL:1.0000:6.0000"));
    // Every detail row belongs to its own item.
    EXPECT_EQ(valor(QStringLiteral("select list(d.item || ':' || trim(a.nome), ';') from (select * from pedidos_descricao_adicion "
                                   "where cd_entrega=%1 order by id) a join pedidos_descricao d on d.cd_desc=a.cd_desc")
                        .arg(k)),
              QStringLiteral("2:BACON;2:SEM CEBOLA;3:1/2 CALABRESA;3:1/2 MUSSARELA;3:BORDA CATUPIRY"));
    // Both the combo and its component leave the stock: 20 - 2 = 18 for the combo, 100 - 2 x 3 =
    // 94 for the component, and 100 - 1 = 99 for the burger.
    EXPECT_EQ(valor(QStringLiteral("select list(estoque, '|') from (select estoque from produtos where codigo in ('000015','000017','000018') "
                                   "order by codigo)")),
              QStringLiteral("99.0000|94.0000|18.0000"));
    // One row per item launched. The combo's component moves stock but is not recorded as a sale
    // of its own.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_entrega=%1").arg(k)), QStringLiteral("3"));
    // total_itens adds up quantities, 2 + 1 + 1 = 4, and so differs from the three item rows.
    EXPECT_EQ(pedido(QStringLiteral("total_itens || '|' || itens_total"), k), QStringLiteral("4|0"));
    // The pizza's card carries its whole text.
    const QString cdPizza = valor(QStringLiteral("select cd_desc from pedidos_descricao where cd_entrega=%1 and codigo='PIZZA'").arg(k));
    const QString completo = Descricao_Item_Completa(cdPizza, QStringLiteral("DELIVERY"));
    EXPECT_TRUE(completo.contains(QStringLiteral("1/2 CALABRESA"))) << completo.toStdString();
    // Name and full description hold the same text on the card, so the flavours can be read from
    // either field. The card carries the delivery number 42 and starts as not ready.
    EXPECT_EQ(valor(QStringLiteral("select trim(nome) || '#' || trim(descricao_completa) || '#' || trim(modulo) || '#' || trim(numero) || '#' || "
                                   "trim(garcom) || '#' || pronto from monitor_producao where cd_desc=%1")
                        .arg(cdPizza)),
              completo + QLatin1Char('#') + completo + QStringLiteral("#DELIVERY#42#Atendente: MARIA#0"));
}

// The cloud away: no app number yet, and the app's copy waits in the outbox with the mirrors.
TEST_F(GravarEntrega, NuvemForaSemNumeroDoAppComACopiaEOsEspelhosNaFila) {
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    // Names a connection that cannot be opened, so the cloud statements of this save fail and have
    // to be queued. The order itself must still be stored.
    Modo_Nuvem().Conexao = QStringLiteral("nuvem_inexistente");
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"));
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    EXPECT_EQ(pedido(QStringLiteral("coalesce(cd_pedido_app, 0)"), k), QStringLiteral("0"));
    // Gathers the whole outbox in one text, because the checks below look for statements by their
    // content and not by their position.
    const QString fila = valor(QStringLiteral("select list(sql, ' ;; ') from sql_pendente"));
    EXPECT_TRUE(fila.contains(QStringLiteral("pedidos"))) << fila.toStdString();
    EXPECT_TRUE(fila.contains(QStringLiteral("produtos_vendidos"))) << fila.toStdString();
    EXPECT_TRUE(fila.contains(QStringLiteral("recebimento"))) << fila.toStdString();
    EXPECT_TRUE(fila.contains(QStringLiteral("insert into app_pedidos (numero_entrega,"))) << fila.toStdString();
    // The queued insert must not name the app number. That number is given out by the cloud, so
    // one made up here could clash with an order already there.
    EXPECT_FALSE(fila.contains(QStringLiteral("app_pedidos (cd_pedido"))) << "the app number comes from the cloud";
    EXPECT_FALSE(fila.contains(QStringLiteral("pedidos_descricao"))) << "the items are local";
}

// A document that fails costs the stored order none of its prints: the store's receipt takes the
// document's place, as it does with the fiscal module off.
TEST_F(GravarEntrega, DocumentoFiscalRecusadoMantemOPedidoEImprimeReciboEComandas) {
    // The issuer keeps failing for the rest of the test, so the second save below runs into the
    // refusal as well.
    emissor.falhar = true;
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("DELIVEY_IMP_VIA_CAIXA"), QStringLiteral("1"));
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("DELIVEY_IMP_VIA_PRODUCAO"), QStringLiteral("1"));
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMPRESSAO_TAMANHO"), QStringLiteral("40"));
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"));
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    EXPECT_FALSE(k.isEmpty());
    EXPECT_TRUE(dialogosTeste().textos().contains(QStringLiteral("NFC-e NÃO AUTORIZADA"))) << dialogosTeste().textos().join('\n').toStdString();
    // The receipt is kept, since the money was taken, but it stays unmarked with cf at 0: the mark
    // is set when a document has been issued.
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '|' || max(cf) from recebimento where cd_entrega=%1").arg(k)), QStringLiteral("1|0"));
    EXPECT_EQ(impressoes, (QStringList{QStringLiteral("recibo40|%1").arg(k), QStringLiteral("comandas|%1").arg(k)}));
    EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("0")) << "the screen was reset";

    // A SAT that does not answer shows its own text.
    impressoes.clear();
    // Switches the issue from NFC-e to SAT. The error text changes with it, but the fallback to
    // receipt and kitchen slips has to be the same.
    Variaveis().empresa.SAT_Ativado = true;
    lancar(QStringLiteral("000018"));
    f.bt_finalizarClick();
    EXPECT_TRUE(dialogosTeste().textos().contains(QStringLiteral("SAT sem resposta (erro 1099)")));
    EXPECT_EQ(impressoes, (QStringList{QStringLiteral("recibo40|%1").arg(ultimoPedido()), QStringLiteral("comandas|%1").arg(ultimoPedido())}));
}

// Each row gives four settings and the prints they must lead to. The receipt needs its own switch
// on and no document issued; the kitchen slips depend on theirs alone; the paper width picks the
// receipt layout, recibo40 or recibo32.
TEST_F(GravarEntrega, ConfiguracoesDeImpressao) {
    struct Caso {
        QString nfe, caixa, producao, tamanho;
        bool recibo, comandas;
        int documentos;
    } casos[] = {
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("40"), false, true, 1},  // the document prints
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("40"), true, true, 0},
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("32"), true, true, 0},
        {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("40"), false, true, 0},
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("40"), true, false, 0},
    };
    Tform_delivery &f = abrir();
    for (const Caso &c : casos) {
        // The value works against the key's name: the row with 0 issues a document, and the rows
        // with 1 issue none. Turning it round would swap receipt and document.
        Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_MODULO_NFE"), c.nfe);
        Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("DELIVEY_IMP_VIA_CAIXA"), c.caixa);
        Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("DELIVEY_IMP_VIA_PRODUCAO"), c.producao);
        Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMPRESSAO_TAMANHO"), c.tamanho);
        // Both records are emptied before each case, since the checks compare the whole print list
        // and the number of calls.
        impressoes.clear();
        emissor.chamadas.clear();
        lancar(QStringLiteral("000018"));
        f.bt_finalizarClick();
        const QString k = ultimoPedido();
        QStringList esperado;
        // The receipt comes before the kitchen slips, and the list comparison below holds the save
        // to that order.
        if (c.recibo) esperado << QStringLiteral("recibo%1|%2").arg(c.tamanho, k);
        if (c.comandas) esperado << QStringLiteral("comandas|%1").arg(k);
        EXPECT_EQ(impressoes, esperado) << c.nfe.toStdString() << c.caixa.toStdString() << c.producao.toStdString() << c.tamanho.toStdString();
        EXPECT_EQ(emissor.chamadas.size(), c.documentos);
    }
}

// Sends the prints through a real CUPS queue and reads the resulting PDFs, instead of looking at
// the recorded list.
TEST_F(GravarEntrega, ReciboEComandaSaemNaImpressoraCups) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    Reiniciar_Impressao_Entrega();
    // The kitchen slip is routed by product group: the juice gets the group BEBIDAS, whose
    // destination Bebidas matches the porta_imp_bebidas setting below. The receipt goes through
    // porta_imp_delivery.
    db.executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('BEBIDAS', 'Bebidas')"));
    db.executar(QStringLiteral("update produtos set grupo='BEBIDAS' where codigo='000018'"));
    // Both ports lead to the same queue, so receipt and slip arrive side by side as two PDFs.
    for (const char *chave : {"porta_imp_delivery", "porta_imp_bebidas"}) db.b().pasta().definir(QLatin1String(chave), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    db.b().pasta().definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    // Must be taken before the save: a new PDF is recognised by not being in this list.
    const QStringList antes = cups.pdfs();
    f.bt_finalizarClick();
    const QString primeiro = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(primeiro.isEmpty());
    // The first PDF is added to the known ones, or the second wait would return it again.
    const QString segundo = cups.aguardarNovoPdf(antes + QStringList{primeiro});
    ASSERT_FALSE(segundo.isEmpty());
    // The two texts are joined so that the checks do not depend on which print reaches the queue
    // first.
    const QString textos = Texto_Do_Pdf(primeiro, true) + Texto_Do_Pdf(segundo, true);
    EXPECT_TRUE(textos.contains(QStringLiteral("Nº ENTREGA: 042"))) << textos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("SUCO"))) << textos.toStdString();
    EXPECT_TRUE(emissor.chamadas.isEmpty());
}

// While an order has no key, the payment screen files its pending notes and staff entries under a
// provisional one. The save must move the delivery's rows to the real key and leave alone a
// counter sale's rows that carry the same provisional key.
TEST_F(GravarEntrega, NotasPendentesDoProvisorioPassamAoPedido) {
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, numero, valor_titulo) values (1, %1, '55', 30)").arg(kProvisorio));
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, numero, valor_titulo) values (2, %1, '56', 30)").arg(kProvisorio));
    db.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, cd_pedido, modulo, valor) values (1, %1, 'DELIVERY', 8)").arg(kProvisorio));
    // Same provisional key as the row above but of the module PDV, so only the module tells the
    // two apart.
    db.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, cd_pedido, modulo, valor) values (2, %1, 'PDV', 8)").arg(kProvisorio));
    Tform_delivery &f = abrir();
    // The screen's reset clears what an abandoned payment left; the payment screen writes them again.
    registrar(QStringLiteral("Tform_delivery_fim"), [this] {
        db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, numero, valor_titulo) values (3, %1, '55', 30)")
                        .arg(kProvisorio));
        Entrega().Pagamentos_Entrega = {{QStringLiteral("NOTA PENDENTE"), QString(), Currency::fromUnits(13), Currency::fromUnits(13)}};
        // Due and paid must both be set here, since this answer bypasses r: 8 for the juice plus
        // the fee of 5.
        Entrega().Valor_Total_Pagar_Entrega = Entrega().Valor_Total_Pago_Entrega = Currency::fromUnits(13);
        return QDialog::Accepted;
    });
    lancar(QStringLiteral("000018"));
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    // The order's key is appended to the note number, 55 becoming 55:key, and repeated in the
    // remark, so the debt can be traced back to its delivery.
    EXPECT_EQ(valor(QStringLiteral("select trim(numero) || '|' || trim(observacao) || '|' || cd_entrega from contas_receber where cd_creceber=3")),
              QStringLiteral("55:%1|DELIVERY: %1|%1").arg(k));
    EXPECT_EQ(valor(QStringLiteral("select cd_pedido from contas_receber where cd_creceber=2")), QString::number(kProvisorio))
        << "a counter sale's note is not the order's";
    // The DELIVERY entry now points to the order, while the PDV entry keeps the provisional key.
    EXPECT_EQ(valor(QStringLiteral("select list(cd_desc || ':' || cd_pedido, '|') from (select * from lanc_funcionarios order by cd_desc)")),
              QStringLiteral("1:%1|2:%2").arg(k).arg(kProvisorio));
}

// ---------------------------------------------------------------- load and re-save

class RegravarEntrega : public GravarEntregaTeste {
protected:
    // An order of a burger with its options, a pizza and a juice, saved; its key.
    QString salvarPrimeiro() {
        // An equal starting stock makes the later figures easy to follow: one burger leaves 49 and
        // three juices leave 47.
        db.executar(QStringLiteral("update produtos set estoque=50"));
        Tform_delivery &f = abrir();
        f.edit_cliente->setText(QStringLiteral("12"));
        f.Buscar_Cliente();
        lancarComOpcoes(QStringLiteral("1"), {{QStringLiteral("000101"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(2)},
                                              {QStringLiteral("000102"), QStringLiteral("OVO"), Currency::fromUnits(1), Currency::fromCents(150)}});
        lancarPizza(QStringLiteral("PIZZA GRANDE"), QStringLiteral("40,00"),
                    {{0, QStringLiteral("CALABRESA"), QStringLiteral("000201"), Currency()},
                     {0, QStringLiteral("ATUM"), QStringLiteral("000203"), Currency::fromUnits(4)}},
                    {{0, QStringLiteral("ADICIONAL"), QStringLiteral("BORDA"), Currency::fromUnits(6), Currency::fromUnits(1)}});
        lancar(QStringLiteral("000018"), QStringLiteral("3"));
        f.memo_obs_pedido->setPlainText(QStringLiteral("Portão 'azul'\nCasa dos fundos"));
        // Leaves the order open and without a receipt, so a later save with payment at the till
        // shows up in both status and receipts.
        r.modalidade = QStringLiteral("02 - MOTOBOY");
        f.bt_finalizarClick();
        return ultimoPedido();
    }
    QString detalhes(const QString &k) {
        // Shows the item number in place of cd_desc, which is renewed by a save; with the key in
        // the text, no two saves could compare equal.
        return valor(QStringLiteral("select list(d.item || ':' || trim(a.nome) || ':' || trim(a.codigo) || ':' || a.quant || ':' || a.preco, ';') "
                                    "from (select * from pedidos_descricao_adicion where cd_entrega=%1 order by id) a "
                                    "join pedidos_descricao d on d.cd_desc=a.cd_desc")
                         .arg(k));
    }
    QString chaves(const QString &k) {
        // Covers the items and their details in one text, so a rewrite of either table is noticed.
        // The single arg() call fills both places of %1.
        return valor(QStringLiteral("select list(cd_desc, ',') from (select cd_desc from pedidos_descricao where cd_entrega=%1 "
                                    "union all select id from pedidos_descricao_adicion where cd_entrega=%1)")
                         .arg(k));
    }
};

// Loading has to rebuild the global order state, the grid and the lists behind it, because the
// next save writes from these and not from the rows already stored. What is lost here would be
// lost in the order.
TEST_F(RegravarEntrega, CarregarPoeOPedidoNaTelaComSuasListas) {
    const QString k = salvarPrimeiro();
    Tform_delivery &f = *form;
    f.Carregar_Pedido(k);
    const TVarEntrega &en = Entrega();
    EXPECT_EQ(en.Cd_Entrega_Atual, k);
    EXPECT_EQ(en.Numero_Entrega_Atual, QStringLiteral("42"));
    EXPECT_EQ(en.Cd_Cliente_Entrega, QStringLiteral("1"));
    EXPECT_EQ(en.Modalidade_Pagamento, QStringLiteral("02 - MOTOBOY"));
    EXPECT_EQ(en.Entrega_Bairro, QStringLiteral("CENTRO"));
    // The number for the next item: the order has three, so a further one must not reuse a number
    // already taken.
    EXPECT_EQ(Salao().Item_Delivery, 4);
    EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 042"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(f.memo_obs_pedido->toPlainText(), QStringLiteral("Portão 'azul'\nCasa dos fundos"));
    EXPECT_EQ(f.memo_endereco->toPlainText(),
              QStringLiteral("RUA A,10 AP 3  PERTO DA PADARIA, CENTRO, SAO PAULO - SP\nTelefone: 1133334444\nRecebedor: MARIA"));
    EXPECT_TRUE(f.bt_imprimir->isEnabled());
    // Items of 15,50 + 40,00 + 24,00 = 79,50 plus the customer's fee of 7,50.
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 87,00 "));
    EXPECT_EQ(linha(0), QStringLiteral("000015|X-BURGER\r\n|1|15,50|15,50|1")) << "an item's options are kept, not shown";
    EXPECT_EQ(linha(1), QStringLiteral("PIZZA|PIZZA GRANDE\r\n --> CALABRESA | ATUM | BORDA\r\n|1|40,00|40,00|2"));
    EXPECT_EQ(linha(2), QStringLiteral("000018|SUCO\r\n|3|8,00|24,00|3"));
    ASSERT_EQ(en.Client_Pizza_Acumulado.size(), 2u);
    EXPECT_EQ(en.Client_Pizza_Acumulado[1].codigo, QStringLiteral("000203"));
    // Three extras in one list: bacon and egg from the burger and the crust from the pizza. The
    // pizza's two flavours are kept in the list checked just above.
    ASSERT_EQ(en.Client_Adicionais_Acumulado.size(), 3u);
    EXPECT_EQ(en.Client_Adicionais_Acumulado[0].codigo, QStringLiteral("000101")) << "an option keeps its code";
    EXPECT_EQ(en.Client_Adicionais_Acumulado[0].quant, Currency::fromUnits(2)) << "and its quantity";
    // A fee of 0 comes back switched off; an unknown id changes nothing.
    db.executar(QStringLiteral("update pedidos set tx_entrega=0 where cd_entrega=%1").arg(k));
    // Clears the screen first, so that the 0 seen after the unknown id shows that nothing was
    // loaded.
    f.bt_novoClick();
    f.Carregar_Pedido(QStringLiteral("99999"));
    EXPECT_EQ(Entrega().Cd_Entrega_Atual, QStringLiteral("0"));
    f.Carregar_Pedido(k);
    EXPECT_FALSE(f.op_tx_entrega->isChecked());
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 0,00 "));
}

// A second save replaces the rows of the order instead of adding a new one. Key, number and date
// must survive, while item and detail rows get new keys.
TEST_F(RegravarEntrega, RegravarMantemChaveNumeroEDataComNovasLinhas) {
    nuvemApp();
    const QString k = salvarPrimeiro();
    const QString linhasAntes = chaves(k);
    const QString detalhesAntes = detalhes(k);
    // Dates the order back; otherwise a save that wrongly set the date to today would go
    // unnoticed.
    db.executar(QStringLiteral("update pedidos set data='2026-01-02' where cd_entrega=%1").arg(k));
    EXPECT_EQ(valor(QStringLiteral("select list(estoque, '|') from (select estoque from produtos where codigo in ('000015','000018') order by codigo)")),
              QStringLiteral("49.0000|47.0000"));
    Tform_delivery &f = *form;
    f.Carregar_Pedido(k);
    r.modalidade = QStringLiteral("01 - CAIXA");
    f.bt_finalizarClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QStringLiteral("1"));
    EXPECT_EQ(pedido(QStringLiteral("numero_entrega || '|' || trim(orderid) || '|' || data || '|' || trim(status)"), k),
              QStringLiteral("42|%1|2026-01-02|6 - PEDIDO ENTREGUE").arg(k));
    EXPECT_EQ(detalhes(k), detalhesAntes) << "options keep their codes and quantities";
    EXPECT_NE(chaves(k), linhasAntes);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao where cd_entrega=%1").arg(k)), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_entrega=%1").arg(k)), QStringLiteral("3"));
    // The removal gives back 1 and 3 units and the rewrite takes them again. Without the return
    // the stock would read 48 and 44, and with a double one 50 and 50.
    EXPECT_EQ(valor(QStringLiteral("select list(estoque, '|') from (select estoque from produtos where codigo in ('000015','000018') order by codigo)")),
              QStringLiteral("49.0000|47.0000"))
        << "the old stock came back once";
    // The first save had no receipt because the courier was to collect; the change to the till
    // creates exactly one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=%1").arg(k)), QStringLiteral("1"));
    // Three and not six: the cloud's old sales rows must be removed before the new ones are
    // inserted.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE cd_entrega=%1").arg(k)), QStringLiteral("3"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM app_pedidos WHERE cd_entrega=%1").arg(k)), QStringLiteral("1"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT STATUS FROM app_pedidos WHERE cd_entrega=%1").arg(k)), QStringLiteral("6 - PEDIDO ENTREGUE"));
}

// Removal and rewrite have to stand or fall together. The failure comes after the old rows are
// gone, so only a full rollback can bring back the same keys and stock.
TEST_F(RegravarEntrega, ErroNoMeioDaRegravacaoDeixaAPrimeiraVersaoInteira) {
    nuvemApp();
    const QString k = salvarPrimeiro();
    const QString linhasAntes = chaves(k);
    const QString nuvemAntes = nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE cd_entrega=%1").arg(k));
    Tform_delivery &f = *form;
    f.Carregar_Pedido(k);
    // An item whose name cannot be stored: the rewrite fails after the removal.
    f.edit_codigo->setText(QStringLiteral("000018"));
    // Typed over the product's name by hand, as a normal launch would not give a text of 300
    // characters.
    f.edit_descricao->setText(QString(300, QLatin1Char('X')));
    f.edit_unitario->setText(QStringLiteral("1,00"));
    f.Add_Produto();
    f.bt_finalizarClick();
    EXPECT_FALSE(dialogosTeste().textos().isEmpty());
    // Equal keys mean that the old rows themselves are back. Rows written anew with the same
    // content would have other keys.
    EXPECT_EQ(chaves(k), linhasAntes);
    EXPECT_EQ(pedido(QStringLiteral("trim(status)"), k), QStringLiteral("1 - ABERTO"));
    EXPECT_EQ(valor(QStringLiteral("select list(estoque, '|') from (select estoque from produtos where codigo in ('000015','000018') order by codigo)")),
              QStringLiteral("49.0000|47.0000"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_entrega=%1").arg(k)), QStringLiteral("3"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE cd_entrega=%1").arg(k)), nuvemAntes);
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM pedidos WHERE cd_entrega=%1").arg(k)), QStringLiteral("1"));
    EXPECT_EQ(Entrega().Cd_Entrega_Atual, k) << "the screen keeps the order to save it again";
    // The outbox must be empty as well: a statement queued by the failed save would later carry to
    // the cloud a change that the store never kept.
    EXPECT_EQ(pendentes(), 0);
}

// Before it overwrites, the save compares the order in the database with what was loaded. Two
// different reasons stop it: item rows that are no longer the same, and a status that has become
// cancelled.
TEST_F(RegravarEntrega, PedidoMudadoOuCanceladoEmOutraEstacaoNaoESobrescrito) {
    const QString k = salvarPrimeiro();
    const QString estoque = QStringLiteral("49.0000|47.0000");
    const auto estoqueAgora = [this] {
        return valor(QStringLiteral("select list(estoque, '|') from (select estoque from produtos where codigo in ('000015','000018') "
                                    "order by codigo)"));
    };
    Tform_delivery &f = *form;
    f.Carregar_Pedido(k);
    // Another workstation saves it again meanwhile: its item rows are renewed.
    db.executar(QStringLiteral("update pedidos_descricao set cd_desc = cd_desc + 100000 where cd_entrega = %1").arg(k));
    db.executar(QStringLiteral("update pedidos_descricao_adicion set cd_desc = cd_desc + 100000 where cd_entrega = %1").arg(k));
    const QString depoisDaOutra = chaves(k);
    dialogosTeste().limpar();
    f.bt_finalizarClick();
    // The message gives the value of the items as they now stand, 79,50, without the fee of 7,50.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O pedido de entrega foi alterado em outra estação depois de carregado (itens "
                                                     "agora: R$ 79,50); nada foi gravado. Carregue-o de novo para alterar.")))
        << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(chaves(k), depoisDaOutra);
    EXPECT_EQ(estoqueAgora(), estoque);
    EXPECT_EQ(Entrega().Cd_Entrega_Atual, k) << "the screen keeps the order";
    // Loaded again it saves; cancelled meanwhile, it does not (its stock came back already).
    f.bt_novoClick();
    f.Carregar_Pedido(k);
    // The item keys stay as just loaded, so the refusal that follows can only come from the
    // status. The stock is not touched either, which lets the last check show that the refused
    // save moved none.
    db.executar(QStringLiteral("update pedidos set status = '3 - CANCELADO' where cd_entrega = %1").arg(k));
    dialogosTeste().limpar();
    f.bt_finalizarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O pedido de entrega foi cancelado em outra estação; nada foi gravado.")))
        << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedido(QStringLiteral("trim(status)"), k), QStringLiteral("3 - CANCELADO"));
    EXPECT_EQ(chaves(k), depoisDaOutra);
    EXPECT_EQ(estoqueAgora(), estoque);
}

} // namespace

namespace {

// The save through the real customer, payment-moment and payment dialogs.
class GravarEntregaDialogos : public GravarEntregaTeste {
protected:
    // The base set-up runs first, so that the real screens registered after it are the ones the
    // save opens.
    void SetUp() override {
        GravarEntregaTeste::SetUp();
        Registrar_Telas_Delivery();
    }
};

TEST_F(GravarEntregaDialogos, ConsumidorPagoNoCaixaEmDinheiro) {
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    QStringList vistos;
    // These handlers must be in place before the click, since the save opens the dialogs one after
    // another and waits for each. Confirming with nothing filled in gives the customer name AO
    // CONSUMIDOR.
    Quando_Abrir<Tform_selecionar_cliente>([&](Tform_selecionar_cliente &d) {
        vistos << QStringLiteral("cliente");
        EXPECT_TRUE(d.bt_confirmarClick());
    });
    Quando_Abrir<Tform_selecionar_fpagto_delivery>([&](Tform_selecionar_fpagto_delivery &d) {
        vistos << QStringLiteral("momento");
        // Index 0 is the payment at the till, stored as 01 - CAIXA. The choice may already close
        // the dialog, so it is accepted below only if it is still open.
        d.Escolher(0);
        if (d.isVisible()) d.accept();
    });
    Quando_Abrir<Tform_delivery_fim>([&](Tform_delivery_fim &d) {
        vistos << QStringLiteral("pagamento");
        QTest::keyClick(&d, Qt::Key_Return);  // nothing typed: the rest in cash
        QTest::keyClick(&d, Qt::Key_Return);  // the covered order confirmed
    });
    f.bt_finalizarClick();
    // The order matters: the customer can change the fee, so the payment has to come last, when
    // the total is settled.
    EXPECT_EQ(vistos, QStringList({QStringLiteral("cliente"), QStringLiteral("momento"), QStringLiteral("pagamento")}));
    const QString k = ultimoPedido();
    ASSERT_FALSE(k.isEmpty()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(pedido(QStringLiteral("trim(status) || '|' || trim(modalidade_pagto) || '|' || subtotal || '|' || trim(pagto_metodo) || '|' || "
                                    "trim(cliente)"),
                     k),
              QStringLiteral("6 - PEDIDO ENTREGUE|01 - CAIXA|16.0000|CASH|AO CONSUMIDOR"));
    // The cash receipt covers items and fee, 16 + 5 = 21, while the order's subtotal above stays
    // at 16.
    EXPECT_EQ(valor(QStringLiteral("select trim(fpagto) || '|' || valor || '|' || cf from recebimento where cd_entrega=%1").arg(k)),
              QStringLiteral("DINHEIRO|21.0000|1"));
    // No receipt of the store is printed, because the fiscal document was issued, as the cf of 1
    // above shows; the kitchen slips remain.
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("comandas|%1").arg(k)});
}

} // namespace
