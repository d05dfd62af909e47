// The order action menu on a seeded business day, opened through the board: the links per tab
// and the header, the next steps on store, app and iFood orders (the fake iFood and the cloud
// app tables), the courier, the receipt on the CUPS PDF printer, the fiscal coupon's receipt
// mark, the edit hand-over, the route map and the permission prompt refused.

#include "order_board/apoio_menu.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "online_orders/api/tabelas_app.h"
#include "delivery/unit_delivery.h"
#include "order_board/menu_pedidos.h"
#include "order_board/unit_status_pedido.h"
#include "order_board/status_pedido.h"
#include "order_board/timers_quadro.h"
#include "order_board/unit_menu_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/unit_maps.h"
#include "shell/operadores/unit_senha.h"
#include "shell/principal/navegacao.h"
#include "printing/tickets_dados.h"
#include "support/cups_teste.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// An issuer that records what it was asked for; the SAT answer is set by the test.
class EmissorTeste : public TEmissorFiscal {
public:
    // Modulo_Venda is read at the moment of the call, so the recorded line also shows which sales
    // module the menu had set before asking for the coupon.
    void Emitir_NFCe(const QString &pedido, const QString &troco, const QString &reemissao, const QString &desconto) override {
        chamadas << QStringLiteral("NFCe %1 %2 %3 %4 %5").arg(pedido, troco, reemissao, desconto, Emissao().Modulo_Venda);
    }
    // The method returns nothing; its outcome travels through the shared Emissao().Sat_Emitido,
    // which the test steers with sat_ok.
    void Emitir_SAT(const QString &pedido, const QString &troco) override {
        chamadas << QStringLiteral("SAT %1 %2").arg(pedido, troco);
        Emissao().Sat_Emitido = sat_ok;
    }
    QStringList chamadas;
    bool sat_ok = true;
};

} // namespace

TEST_F(MenuPedidos, LinksDeCadaAbaCabecalhoEnderecoETempos) {
    // One row per tab: the order opened, the text of the next-step link (blank where there is no
    // further step), the three optional links and the number of time lines expected.
    struct Caso {
        int aba;
        const char *chave;
        const char *passo;
        bool entregador, cancelar, alterar;
        int linhas_tempo;
    } casos[] = {
        {Aba_Producao, "101", "Pedido pronto", true, true, true, 1},
        {Aba_Prontos, "104", "Selecionar entregador", false, true, true, 1},
        {Aba_Aguardando_Saida, "106", "Iniciar entrega", true, true, true, 1},
        {Aba_Saiu, "107", "Pedido entregue", false, true, true, 1},
        {Aba_Entregues, "108", "", false, false, false, 0},
        {Aba_Cancelados, "109", "", false, false, false, 0},
        // A take-out order: no courier link whatever the tab says.
        {Aba_Retirada, "110", "Pedido entregue", false, true, true, 1},
    };
    // A departure time gives order 107 the ride and total lines as well, three in all, which is
    // why the loop overrides the 1 in its table row.
    db.executar(QStringLiteral("update pedidos set hora_saiu_entrega='00:00:02' where cd_entrega=107"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        noMenu(c.aba, QLatin1String(c.chave), [&](Tform_menu_pedidos &m) {
            EXPECT_EQ(m.Texto(m.lb_status), QLatin1String(c.passo));
            // Compares the first character with the terminator, so a blank step means that the
            // link must be hidden.
            EXPECT_EQ(visivel(m.lb_status), *c.passo != 0);
            EXPECT_EQ(visivel(m.lb_selecionar_entregador), c.entregador);
            EXPECT_EQ(visivel(m.lb_cancelar), c.cancelar);
            EXPECT_EQ(visivel(m.lb_alterar_pedido), c.alterar);
            // These links are expected on every tab, delivered and cancelled orders included.
            EXPECT_TRUE(visivel(m.Label4) && visivel(m.Label3) && visivel(m.bt_imprimir_cupom) && visivel(m.Label1) && visivel(m.Label5));
            EXPECT_EQ(m.lb_cliente->text(), QStringLiteral("Cliente ") + QLatin1String(c.chave));
            EXPECT_EQ(m.memo_endereco->toPlainText(), QStringLiteral("Rua das Flores 12A, Centro - Recife-PE"));
            const QStringList tempos = m.Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const int esperadas = QLatin1String(c.chave) == QLatin1String("107") ? 3 : c.linhas_tempo;
            EXPECT_EQ(tempos.size(), esperadas) << m.Memo1->toPlainText().toStdString();
            if (!tempos.isEmpty()) EXPECT_TRUE(tempos[0].startsWith(QStringLiteral("TEMPO PEDIDO:  ")));
            // The timer is expected to run just where there are times to refresh; orders 108 and
            // 109 show none.
            EXPECT_EQ(m.Timer1->isActive(), c.linhas_tempo > 0);
        });
    }
    // The courier shown, and the order's payment line of an app order paid in cash.
    db.executar(QStringLiteral("update pedidos set pagto_metodo='DINHEIRO', troco_para=50, subtotal=37, tx_entrega=5 where cd_entrega=105"));
    noMenu(Aba_Prontos, QStringLiteral("105"), [&](Tform_menu_pedidos &m) {
        // The bill is 37,00 + 5,00 = 42,00, so a note of 50,00 calls for change and the note's
        // value is shown.
        EXPECT_EQ(m.lb_forma_pagto->text(), QStringLiteral("DINHEIRO - TROCO PARA R$ 50,00"));
        EXPECT_EQ(m.lb_feito_por->text(), QStringLiteral("APP"));
        Fotografar(m, QStringLiteral("menu_pedidos.png"));
    });
    // A method stored in iFood's words (the delivery screen stores a cash order's as CASH) reads
    // as the receipts name it.
    struct Forma {
        const char *metodo, *bandeira, *tipo, *esperado;
    } formas[] = {
        {"CASH", "", "", "DINHEIRO"},
        {"CREDIT", "VISA", "ONLINE", "CRÉDITO / VISA / ONLINE"},
        {"DEBIT", "ELO", "", "DÉBITO / ELO"},
        {"PIX", "", "", "PIX"},
    };
    // The method is translated and the card brand and payment type follow after slashes when
    // present, as in CRÉDITO / VISA / ONLINE. Order 106 is rewritten for each case and the menu
    // opened again to read it.
    for (const Forma &f : formas) {
        SCOPED_TRACE(f.metodo);
        db.executar(QStringLiteral("update pedidos set pagto_metodo='%1', pagto_bandeira='%2', pagto_tipo='%3' where cd_entrega=106")
                        .arg(QLatin1String(f.metodo), QLatin1String(f.bandeira), QLatin1String(f.tipo)));
        noMenu(Aba_Aguardando_Saida, QStringLiteral("106"), [&](Tform_menu_pedidos &m) {
            EXPECT_EQ(m.lb_forma_pagto->text(), QString::fromUtf8(f.esperado));
        });
    }
    // Closing the menu forgets the order's type.
    EXPECT_TRUE(Contexto_Pedido().Tipo_Pedido_Atual.isEmpty());
}

// Pure functions with every input passed in, so no fixture, database or window is needed.
TEST(MenuPedidosTextos, FormaDePagamentoTemposEItens) {
    const Currency sub = Currency::fromDouble(37), taxa = Currency::fromDouble(5);
    struct Caso {
        const char *feito_por, *metodo;
        // Optional because an order with no change requested differs from one with an amount: the
        // first keeps the current text, the second may replace it.
        std::optional<double> troco;
        const char *esperado;
    } casos[] = {
        {"APP", "DINHEIRO", 42.0, "DINHEIRO"},
        {"APP", "DINHEIRO", 50.0, "DINHEIRO - TROCO PARA R$ 50,00"},
        {"APP", "DINHEIRO", std::nullopt, "atual"},
        {"APP", "CARTAO", 50.0, "CARTÃO"},
        {"APP", "PIX", 50.0, "atual"},
        {"LOJA", "DINHEIRO", 50.0, "atual"},
    };
    // With a bill of 37 + 5 = 42, exact money (42) drops the change text and 50 shows it. A card
    // ignores the amount. App PIX orders and store orders keep "atual", the text already on the
    // menu.
    for (const Caso &c : casos) {
        const std::optional<Currency> troco = c.troco ? std::optional<Currency>(Currency::fromDouble(*c.troco)) : std::nullopt;
        EXPECT_EQ(Forma_Pagto_Menu(QStringLiteral("atual"), QLatin1String(c.feito_por), QLatin1String(c.metodo), troco, sub, taxa),
                  QString::fromUtf8(c.esperado));
    }
    // A fixed clock makes the times exact. Taken at 09:30 and sent out at 09:50, the order is 30
    // minutes old at 10:00 and its ride has lasted 10; the total stays at 30.
    const QTime agora(10, 0, 0);
    EXPECT_EQ(Tempos_Menu(QStringLiteral("09:30:00"), QString(), agora), QStringList{QStringLiteral("TEMPO PEDIDO:  00:30:00")});
    // The total is the time since the order was taken, not that plus the ride.
    EXPECT_EQ(Tempos_Menu(QStringLiteral("09:30:00"), QStringLiteral("09:50:00"), agora),
              (QStringList{QStringLiteral("TEMPO PEDIDO:  00:30:00"), QStringLiteral("TEMPO ENTREGA: 00:10:00"),
                           QStringLiteral("TEMPO TOTAL:   00:30:00")}));
    // Taken before midnight.
    EXPECT_EQ(Tempos_Menu(QStringLiteral("23:50:00"), QString(), QTime(0, 5)), QStringList{QStringLiteral("TEMPO PEDIDO:  00:15:00")});
    // A time that cannot be read gives no lines at all, rather than a wrong duration.
    EXPECT_TRUE(Tempos_Menu(QStringLiteral("xx"), QString(), agora).isEmpty());
}

TEST_F(MenuPedidos, ItensComObservacaoOpcoesEExtras) {
    // The name has blanks around it on purpose; the menu text must come out trimmed.
    inserir(QStringLiteral("pedidos_descricao"), {{QStringLiteral("CD_DESC"), 1}, {QStringLiteral("CD_ENTREGA"), 101}, {QStringLiteral("CODIGO"), QStringLiteral("10")},
                                                  {QStringLiteral("NOME"), QStringLiteral(" X-Tudo ")}, {QStringLiteral("COMPLEMENTO"), QStringLiteral("sem cebola")},
                                                  {QStringLiteral("QUANTIDADE"), 2}, {QStringLiteral("TOTAL"), 41.0}});
    inserir(QStringLiteral("pedidos_descricao"), {{QStringLiteral("CD_DESC"), 2}, {QStringLiteral("CD_ENTREGA"), 101}, {QStringLiteral("CODIGO"), QStringLiteral("11")},
                                                  {QStringLiteral("NOME"), QStringLiteral("Suco")}, {QStringLiteral("QUANTIDADE"), 1}, {QStringLiteral("TOTAL"), 6.5}});
    // Numbers the option rows 1 to 3 under item 1; item 2 gets none and must show its bare name.
    int idx = 0;
    for (const auto &[codigo, nome, preco] : {std::tuple{"OPC", "Bacon", 0.0}, std::tuple{"OPC", "Ovo", 0.0}, std::tuple{"ADICIONAL", "Queijo", 3.5}})
        inserir(QStringLiteral("pedidos_descricao_adicion"), {{QStringLiteral("CD_DESC"), 1}, {QStringLiteral("CD_ENTREGA"), 101}, {QStringLiteral("IDX"), ++idx},
                                                              {QStringLiteral("CODIGO"), QLatin1String(codigo)}, {QStringLiteral("NOME"), QLatin1String(nome)},
                                                              {QStringLiteral("QUANT"), 1}, {QStringLiteral("PRECO"), preco}});
    const std::vector<TItemMenu> itens = Itens_Menu(101);
    ASSERT_EQ(itens.size(), 2u);
    // The note starts a new line after the name. OPC rows follow as quantity and name behind a
    // bar, while the ADICIONAL row shows its price, 3,50, instead of a quantity.
    EXPECT_EQ(itens[0].descricao, QStringLiteral("X-Tudo\r\nObs: sem cebola | 1 - Bacon | 1 - Ovo +R$3,50 Queijo"));
    EXPECT_EQ(itens[0].total, QStringLiteral("41,00"));
    EXPECT_EQ(itens[1].descricao, QStringLiteral("Suco"));
    noMenu(Aba_Producao, QStringLiteral("101"), [&](Tform_menu_pedidos &m) {
        ASSERT_EQ(m.DBGrid1->rowCount(), 2);
        // The grid must carry the very text Itens_Menu builds, in column 1; column 3 holds the
        // item total.
        EXPECT_EQ(m.DBGrid1->item(0, 1)->text(), itens[0].descricao);
        EXPECT_EQ(m.DBGrid1->item(1, 3)->text(), QStringLiteral("6,50"));
    });
}

TEST_F(MenuPedidos, PassosSeguintesNaLojaNoAppENoIfood) {
    // "Pedido pronto": the board's ready step, the menu closes.
    noMenu(Aba_Producao, QStringLiteral("101"), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
    EXPECT_FALSE(ficou_aberto);
    EXPECT_EQ(status(101), QStringLiteral("4 - PRONTO"));
    // The cloud writes its statuses with two digits, "04 - PRONTO" against the local "4 - PRONTO",
    // so the two cannot be compared as they are.
    EXPECT_EQ(nuvem(QStringLiteral("select status from app_pedidos where cd_entrega=101")), QStringLiteral("04 - PRONTO"));

    // "Iniciar entrega" of a store order with two tenders, then delivered: posted once.
    for (int i = 1; i <= 2; ++i)
        inserir(QStringLiteral("pedidos_recebimento"), {{QStringLiteral("CD_DESC"), i}, {QStringLiteral("CD_ENTREGA"), 106},
                                                        {QStringLiteral("FPAGTO"), i == 1 ? QStringLiteral("DINHEIRO") : QStringLiteral("PIX")},
                                                        {QStringLiteral("VALOR"), 30.0 + i}, {QStringLiteral("RECEBIDO"), 30.0 + i}});
    noMenu(Aba_Aguardando_Saida, QStringLiteral("106"), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
    EXPECT_FALSE(ficou_aberto);
    // One joined string checks the status, the third timeline slot and the departure stamp
    // together. In SQL a null operand makes the whole || result null, so an unset slot fails the
    // comparison too.
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(status3)||'|'||iif(data_saiu_entrega=current_date and "
                                   "hora_saiu_entrega is not null,'ok','') from pedidos where cd_entrega=106")),
              QStringLiteral("5 - SAIU PARA ENTREGA|Saiu para entrega|ok"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', status, status3, visivel) from app_pedidos where cd_entrega=106")),
              QStringLiteral("05 - SAIU PARA ENTREGA|Saiu para entrega|1"));
    // The start of the ride must also leave one cloud row under kClienteEntregador that carries
    // the courier's code.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos where cliente='%1' and ENTREGADOR_CODIGO='12345678901'").arg(kClienteEntregador)),
              QStringLiteral("1"));
    // Both tenders, 31,00 and 32,00, are posted when the ride starts.
    EXPECT_EQ(local(QStringLiteral("select count(*) from recebimento where cd_entrega=106")), QStringLiteral("2"));
    // The delivered step runs on receipts that already exist and must find them: still two
    // afterwards, not four.
    Chamar_pedido_entregue(106);
    EXPECT_EQ(status(106), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from recebimento where cd_entrega=106")), QStringLiteral("2"));

    // iFood orders waiting to leave: a take-out one is not dispatched, a delivery one is; neither
    // posts receipts; both get their slot and "5 - SAIU PARA ENTREGA".
    Variaveis().ifood.Ifood_Ativo = true;
    // An answer is ready for the take-out order as well, so a dispatch wrongly sent for it would
    // succeed and then show up in the list of requested paths.
    ifood.responder(despacho(QStringLiteral("IF-120")), resposta(202));
    ifood.responder(despacho(QStringLiteral("IF-121")), resposta(202));
    const QVariantMap aguardando{{QStringLiteral("ENTREGADOR_CODIGO"), QStringLiteral("98765")}, {QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("ANA")}};
    pedido(120, 20, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("IFOOD"), QStringLiteral("TAKEOUT"), aguardando);
    pedido(121, 21, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("IFOOD"), QStringLiteral("DELIVERY"), aguardando);
    // Gives order 121 a tender that could be posted; without it the count of zero receipts below
    // would prove nothing.
    inserir(QStringLiteral("pedidos_recebimento"), {{QStringLiteral("CD_DESC"), 9}, {QStringLiteral("CD_ENTREGA"), 121},
                                                    {QStringLiteral("FPAGTO"), QStringLiteral("IFOOD")}, {QStringLiteral("VALOR"), 10.0}});
    // The rows went straight into the database, so the board must reload before their lines can be
    // found on the tab.
    form->Atualizar_Quadro();
    for (const char *cd : {"120", "121"}) {
        noMenu(Aba_Aguardando_Saida, QLatin1String(cd), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
        EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(status3) from pedidos where cd_entrega=%1").arg(QLatin1String(cd))),
                  QStringLiteral("5 - SAIU PARA ENTREGA|Saiu para entrega"));
    }
    // The complete list of requests: the delivery order once and the take-out order not at all.
    EXPECT_EQ(caminhosIfood(), std::vector<QString>{despacho(QStringLiteral("IF-121"))});
    EXPECT_EQ(local(QStringLiteral("select count(*) from recebimento where cd_entrega in (120, 121)")), QStringLiteral("0"));

    // An iFood failure shows the error and changes nothing; the menu stays open.
    pedido(122, 22, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("IFOOD"), QStringLiteral("DELIVERY"), aguardando);
    // The fake service answers 500, so the step has to stop before the order's status is changed.
    ifood.responder(despacho(QStringLiteral("IF-122")), resposta(500));
    form->Atualizar_Quadro();
    noMenu(Aba_Aguardando_Saida, QStringLiteral("122"), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
    // The menu stays open with the status as it was, so the operator can try the step again.
    EXPECT_TRUE(ficou_aberto);
    EXPECT_EQ(status(122), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_FALSE(dialogosTeste().mensagens().empty());
}

TEST_F(MenuPedidos, EntregadorPeloPassoEPeloLink) {
    // The picker closed without a choice: the menu stays, nothing changes.
    noMenu(Aba_Prontos, QStringLiteral("104"), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
    // No courier has been set in escolha yet, which stands for a picker closed without a choice.
    EXPECT_TRUE(ficou_aberto);
    EXPECT_EQ(status(104), QStringLiteral("4 - PRONTO"));

    // From here on the picker answers with this courier, for every menu opened in the rest of the
    // test.
    escolha = TItemEntregador{QStringLiteral("98765"), QStringLiteral("ANA")};
    noMenu(Aba_Prontos, QStringLiteral("104"), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
    EXPECT_FALSE(ficou_aberto);
    // Choosing the courier through the next step does two things: it stores code and name, and
    // moves the order from "4 - PRONTO" to waiting for the ride.
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(entregador_codigo)||'|'||trim(entregador_nome) from pedidos where cd_entrega=104")),
              QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA|98765|ANA"));
    EXPECT_EQ(nuvem(QStringLiteral("select ENTREGADOR_CODIGO from app_pedidos where cd_entrega=104")), QStringLiteral("98765"));
    // An app order's cloud row is found by its app number.
    noMenu(Aba_Prontos, QStringLiteral("105"), [](Tform_menu_pedidos &m) { m.lb_statusClick(); });
    // Order 105 came from the app, so its cloud row is looked up by cd_pedido 905 and not by
    // cd_entrega.
    EXPECT_EQ(nuvem(QStringLiteral("select ENTREGADOR_CODIGO from app_pedidos where cd_pedido=905")), QStringLiteral("98765"));

    // The courier link: the courier without a change of status.
    noMenu(Aba_Producao, QStringLiteral("101"), [](Tform_menu_pedidos &m) { m.lb_selecionar_entregadorClick(); });
    EXPECT_FALSE(ficou_aberto);
    // The same choice through the link keeps "1 - ABERTO": an order still in production gets its
    // courier early without skipping a stage.
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(entregador_nome) from pedidos where cd_entrega=101")), QStringLiteral("1 - ABERTO|ANA"));
    EXPECT_EQ(nuvem(QStringLiteral("select ENTREGADOR_CODIGO from app_pedidos where cd_entrega=101")), QStringLiteral("98765"));
}

TEST_F(MenuPedidos, AlterarPedidoPedePermissaoEDevolveOPedidoAoPrincipal) {
    // The real prompt, left with Esc: the menu stays and nothing is handed over.
    noMenu(Aba_Producao, QStringLiteral("101"), [](Tform_menu_pedidos &m) {
        // Puts the real password prompt in place of the fixture's recorder, for this one menu.
        m.Autorizar = [&m](const QString &codigo) { return Pedir_Autorizacao(codigo, 1, 255, &m); };
        // Must be registered before the click, as the prompt opens during it and needs the Esc to
        // be dismissed.
        Quando_Abrir<Tform_senha>([](Tform_senha &p) { QTest::keyClick(&p, Qt::Key_Escape); });
        m.lb_alterar_pedidoClick();
    });
    EXPECT_TRUE(ficou_aberto);
    // A refused permission must leave no order behind for the main screen to reopen.
    EXPECT_TRUE(Navegacao_Vars().Pedido_Reabrir.isEmpty());
    EXPECT_TRUE(form->isVisible());

    noMenu(Aba_Producao, QStringLiteral("101"), [](Tform_menu_pedidos &m) { m.lb_alterar_pedidoClick(); });
    EXPECT_FALSE(ficou_aberto);
    // One entry, from this second opening; the first went to the real prompt and never reached the
    // recorder.
    EXPECT_EQ(pedidos_autorizacao, QStringList{QStringLiteral("30.1.")});
    EXPECT_FALSE(form->isVisible());
    // With no delivery screen open, the order's key is left in the navigation state and the board
    // gets out of the way.
    EXPECT_EQ(Navegacao_Vars().Pedido_Reabrir, QStringLiteral("101"));
}

TEST_F(MenuPedidos, MapaComESemInternet) {
    Variaveis().empresa.var_empresa_endereco = QStringLiteral("Rua São João, 10");
    // Offline, the link must not even be composed: the message comes first and Link_Mapa stays
    // empty.
    Modo_Nuvem().Conectado_Nuvem = false;
    noMenu(Aba_Producao, QStringLiteral("101"), [](Tform_menu_pedidos &m) { m.Label1Click(); });
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Computador sem internet")));
    EXPECT_TRUE(Canais().Link_Mapa.isEmpty());

    Modo_Nuvem().Conectado_Nuvem = true;
    bool mapa = false;
    noMenu(Aba_Producao, QStringLiteral("101"), [&](Tform_menu_pedidos &m) {
        Quando_Abrir<Tform_maps>([&](Tform_maps &f) {
            mapa = true;
            // Closed at once, since what matters is that the window opened and which link it was
            // given.
            f.reject();
        });
        m.Label1Click();
    });
    EXPECT_TRUE(mapa);
    EXPECT_TRUE(ficou_aberto);
    // The origin loses its accents and is percent-encoded, so "Rua São João, 10" becomes
    // Rua%20Sao%20Joao%2C%2010. The destination takes the stored street name without the "Rua"
    // that the address box puts in front, and the number without its "A".
    EXPECT_EQ(Canais().Link_Mapa, QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=Rua%20Sao%20Joao%2C%2010"
                                                 "&destination=das%20Flores%2C12%2CCentro%2CRecife-PE"));
}

TEST_F(MenuPedidos, ReciboNaImpressoraCupsSemPergunta) {
    CupsTeste &cups = CupsTeste::instancia();
    // Stops here with the printer's own error when the test queue could not be started, instead of
    // failing later on a missing PDF.
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    // Sends the delivery receipt to the test queue, through the same settings the printing code
    // reads.
    db.b().pasta().definir(QStringLiteral("porta_imp_delivery"), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    db.b().pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QStringLiteral("40"));
    // Taken before the click, so that the new PDF can be told from those already in the folder.
    const QStringList antes = cups.pdfs();
    noMenu(Aba_Saiu, QStringLiteral("107"), [](Tform_menu_pedidos &m) { m.Label4Click(); });
    EXPECT_TRUE(ficou_aberto);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    // Delivery number 7 is printed padded to three digits.
    EXPECT_TRUE(Texto_Do_Pdf(pdf, true).contains(QStringLiteral("Nº ENTREGA: 007")));
    // A receipt asked for from the menu prints straight away, with no question first.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja imprimir")));
}

TEST_F(MenuPedidos, CupomFiscalMarcaSoOsRecebimentosDoPedido) {
    EmissorTeste emissor;
    // The issuer is registered by address and lives on this test's stack, so it is taken out again
    // on the last line, before it goes out of scope.
    Definir_Emissor_Fiscal(&emissor);
    // Gives the order a discount that can be recognised in the recorded call, where it reads 2,50.
    db.executar(QStringLiteral("update pedidos set desconto=2.5 where cd_entrega=107"));
    // The order's receipt, and another sale's whose order number happens to be 107.
    db.executar(QStringLiteral("insert into recebimento (cd_desc, cd_entrega, fpagto, valor, cf) values (1, 107, 'PIX', 10, 0)"));
    // Shares the number 107 but in cd_pedido, so an update that mixed up the two keys would mark
    // this row too.
    db.executar(QStringLiteral("insert into recebimento (cd_desc, cd_pedido, fpagto, valor, cf) values (2, 107, 'PIX', 10, 0)"));
    noMenu(Aba_Saiu, QStringLiteral("107"), [](Tform_menu_pedidos &m) { m.bt_imprimir_cupomClick(); });
    EXPECT_TRUE(ficou_aberto);
    // Order 107 with troco 0, reemissao 0 and the discount, issued under the DELIVERY module.
    EXPECT_EQ(emissor.chamadas, QStringList{QStringLiteral("NFCe 107 0 0 2,50 DELIVERY")});
    // The marks in cd_desc order: 1 for the order's own receipt and 0 for the other sale's.
    EXPECT_EQ(local(QStringLiteral("select list(cf, ',') from (select cf from recebimento order by cd_desc)")), QStringLiteral("1,0"));

    // A SAT that fails: its text, nothing marked.
    db.executar(QStringLiteral("update recebimento set cf=0"));
    // Switches the menu from the NFC-e to the SAT path of the same issuer.
    Variaveis().empresa.SAT_Ativado = true;
    // The text the menu must show when the SAT refuses; the issuer itself just reports failure.
    Variaveis().dispositivos.Log_SAT = QStringLiteral("SAT sem comunicação");
    emissor.sat_ok = false;
    noMenu(Aba_Saiu, QStringLiteral("107"), [](Tform_menu_pedidos &m) { m.bt_imprimir_cupomClick(); });
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("SAT sem comunicação")));
    // The sum covers both receipts, so zero means that neither was marked.
    EXPECT_EQ(local(QStringLiteral("select sum(cf) from recebimento")), QStringLiteral("0"));
    Definir_Emissor_Fiscal(nullptr);
}

TEST_F(MenuPedidos, ComandasInternasNaOrdemDosSetores) {
    // Sectors and printers come from the shared ticket set-up, which the expected routes below are
    // written against.
    Preencher_Setores(db.b());
    Configurar_Impressoras(db.b());
    Variaveis().principal.IP_Estacao = kIpA;
    int cd = 0;
    // Entered out of sector order on purpose, so tickets sent in the order of the items would not
    // match the list.
    for (const char *codigo : {"60", "10", "20", "70", "40"})
        inserir(QStringLiteral("pedidos_descricao"), {{QStringLiteral("CD_DESC"), ++cd}, {QStringLiteral("CD_ENTREGA"), 107}, {QStringLiteral("ORDERID"), QStringLiteral("107")},
                                                      {QStringLiteral("ITEM"), cd}, {QStringLiteral("CODIGO"), QLatin1String(codigo)},
                                                      {QStringLiteral("NOME"), QStringLiteral("Item %1").arg(codigo)}, {QStringLiteral("QUANTIDADE"), 1},
                                                      {QStringLiteral("TOTAL"), 10.0}});
    // Must exist before the menu is used, as it catches the tickets that would otherwise go to
    // printers.
    SaidaTicketsTeste saida;
    noMenu(Aba_Saiu, QStringLiteral("107"), [](Tform_menu_pedidos &m) { m.Label3Click(); });
    EXPECT_TRUE(ficou_aberto);
    // Five sectors give seven tickets: three sectors have one printer each, and Dupla1 and Dupla2
    // have two each.
    EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Cozinha@cozinha", "Lanche@lanches", "Dupla1@doces1", "Dupla1@doces2",
                                          "Dupla2@drinks1", "Dupla2@drinks2"}));
}

TEST_F(MenuPedidos, AlterarComATelaDeEntregaAbertaCarregaOPedidoNela) {
    Tform_delivery entrega;
    entrega.show();
    // Lets the delivery screen finish showing, so the menu finds it open when it hands the order
    // over.
    QApplication::processEvents();
    noMenu(Aba_Producao, QStringLiteral("101"), [](Tform_menu_pedidos &m) { m.lb_alterar_pedidoClick(); });
    EXPECT_FALSE(ficou_aberto);
    EXPECT_FALSE(form->isVisible());
    // With the screen already open the order goes straight into it, and nothing is left in the
    // navigation state to be reopened later.
    EXPECT_TRUE(Navegacao_Vars().Pedido_Reabrir.isEmpty());
    EXPECT_EQ(entrega.lb_pedido->text(), QStringLiteral("Entrega Nº: 003"));
    EXPECT_EQ(entrega.edit_cliente->text(), QStringLiteral("Cliente 101"));

    // Its "Pedidos" opens the history of the customer in its box.
    bool historico = false;
    Quando_Abrir<Tform_pedidos_cliente>([&](Tform_pedidos_cliente &f) {
        historico = true;
        // The customer comes from the delivery screen's own box, filled a moment ago by the
        // hand-over.
        EXPECT_EQ(f.ed_cliente->text(), QStringLiteral("Cliente 101"));
        f.reject();
    });
    entrega.bt_pedidos_cliente->click();
    EXPECT_TRUE(historico);
}

namespace {

// A cloud-only station: the orders, their items and the iFood inbox are on the cloud copy only,
// nothing of them in the station's own database.
class MenuPedidosSoNuvem : public MenuPedidos {
protected:
    // Turns the base fixture's station into one that works on the cloud alone. The board goes
    // first, then the local orders are emptied and the cloud gets its item tables, and the station
    // level changes last. The board is not rebuilt here: each test fills the cloud and then
    // creates it.
    void SetUp() override {
        MenuPedidos::SetUp();
        if (HasFatalFailure()) return;
        form.reset();
        // Additions go before items and items before orders, so no child row is left pointing at a
        // deleted parent along the way.
        for (const char *t : {"pedidos_descricao_adicion", "pedidos_descricao", "pedidos", "ifood_pedidos"})
            db.executar(QStringLiteral("delete from ") + QLatin1String(t));
        QString erro;
        // The orders helper already writes to the cloud; these two item tables still have to be
        // created there, as mirrors of the local ones.
        for (const char *t : {"pedidos_descricao", "pedidos_descricao_adicion"})
            ASSERT_TRUE(criarTabelaEspelho(QSqlDatabase::database(kNuvem), QLatin1String(t), &erro)) << erro.toStdString();
        // Level 3 is the setting under which the board and the menu read the cloud copy in this
        // test.
        Modo_Nuvem().Nivel_Estacao = 3;
    }
    void ifoodNuvem(const QString &orderid, const QString &cliente) {
        inserirNuvem(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), orderid},
                                                       {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                                       {QStringLiteral("CLIENTE"), cliente},
                                                       {QStringLiteral("HORA"), QTime(19, 0)},
                                                       {QStringLiteral("SUBTOTAL"), 50.0},
                                                       {QStringLiteral("TIPO_PEDIDO"), QStringLiteral("DELIVERY")}});
    }
    // Orders, items and iFood inbox counted in one string, so "0|0|0" shows at a glance that no
    // local row was written. rdb$database is Firebird's one-row table, used to select bare
    // expressions.
    QString contarLocal() {
        return local(QStringLiteral("select (select count(*) from pedidos) || '|' || (select count(*) from pedidos_descricao) || '|' || "
                                    "(select count(*) from ifood_pedidos) from rdb$database"));
    }
};

} // namespace

TEST_F(MenuPedidosSoNuvem, StatusMudadoEmOutraEstacaoNoMenuNoPassoENaAbaIfood) {
    // The time window runs from one second past midnight to 23:59:59 and the date is today's, so
    // the result does not depend on the hour of the run.
    inserirNuvem(QStringLiteral("pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("201")}, {QStringLiteral("CD_ENTREGA"), 201},
                                             {QStringLiteral("NUMERO_ENTREGA"), 21}, {QStringLiteral("CLIENTE"), QStringLiteral("Cliente Nuvem")},
                                             {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")}, {QStringLiteral("FEITO_POR"), QStringLiteral("LOJA")},
                                             {QStringLiteral("TIPO_PEDIDO"), QStringLiteral("DELIVERY")}, {QStringLiteral("RUA"), QStringLiteral("da Aurora")},
                                             {QStringLiteral("NUMERO"), QStringLiteral("7")}, {QStringLiteral("BAIRRO"), QStringLiteral("Boa Vista")},
                                             {QStringLiteral("CIDADE"), QStringLiteral("Recife")}, {QStringLiteral("ESTADO"), QStringLiteral("PE")},
                                             {QStringLiteral("SUBTOTAL"), 80.0}, {QStringLiteral("TX_ENTREGA"), 5.0},
                                             {QStringLiteral("DATA"), QDate::currentDate()}, {QStringLiteral("HORA"), QTime(0, 0, 1)},
                                             {QStringLiteral("HORA_FIM"), QTime(23, 59, 59)}, {QStringLiteral("DATA_MOVIMENTO"), kDia}});
    // Tied to the order by CD_ENTREGA 201 and to its addition by CD_DESC 501.
    inserirNuvem(QStringLiteral("pedidos_descricao"), {{QStringLiteral("CD_DESC"), 501}, {QStringLiteral("CD_ENTREGA"), 201},
                                                       {QStringLiteral("CODIGO"), QStringLiteral("77")}, {QStringLiteral("NOME"), QStringLiteral("Pizza Calabresa")},
                                                       {QStringLiteral("QUANTIDADE"), 2}, {QStringLiteral("TOTAL"), 80.0}});
    inserirNuvem(QStringLiteral("pedidos_descricao_adicion"), {{QStringLiteral("CD_DESC"), 501}, {QStringLiteral("CD_ENTREGA"), 201},
                                                               {QStringLiteral("IDX"), 1}, {QStringLiteral("CODIGO"), QStringLiteral("ADICIONAL")},
                                                               {QStringLiteral("NOME"), QStringLiteral("Borda")}, {QStringLiteral("QUANT"), 1},
                                                               {QStringLiteral("PRECO"), 5.0}});
    ifoodNuvem(QStringLiteral("IF-21"), QStringLiteral("Cliente iFood 21"));
    // Created after the cloud rows and the level are in place, so its first load already reads
    // them.
    form = std::make_unique<Tform_pedidos>();
    form->show();
    QApplication::processEvents();
    EXPECT_GE(form->modelos[Aba_Ifood]->Linha(QStringLiteral("IF-21")), 0);
    // While the order is "1 - ABERTO" the next step is to make it ready; this is the starting
    // point for the change below.
    noMenu(Aba_Producao, QStringLiteral("201"), [](Tform_menu_pedidos &m) { EXPECT_EQ(m.Texto(m.lb_status), QStringLiteral("Pedido pronto")); });

    // Another workstation sets the order ready and confirms the iFood order; a new one comes in.
    nuvem(QStringLiteral("update pedidos set status='4 - PRONTO' where cd_entrega=201"));
    // Written straight to the cloud, as another station would do, so this board hears of it no
    // other way than by reading again.
    nuvem(QStringLiteral("update ifood_pedidos set status='2 - CONFIRMADO' where orderid='IF-21'"));
    ifoodNuvem(QStringLiteral("IF-22"), QStringLiteral("Cliente iFood 22"));
    form->Atualizar_Quadro();
    // Linha gives -1 for a key that is not on the tab: the order has left production and the
    // confirmed iFood order has left the inbox.
    EXPECT_EQ(form->modelos[Aba_Producao]->Linha(QStringLiteral("201")), -1);
    EXPECT_EQ(form->modelos[Aba_Ifood]->Linha(QStringLiteral("IF-21")), -1);
    EXPECT_GE(form->modelos[Aba_Ifood]->Linha(QStringLiteral("IF-22")), 0);
    EXPECT_EQ(form->modelos[Aba_Ifood]->rowCount(), 1);
    // The tab counters are worked out apart from the grids, so they must follow the other
    // station's changes too.
    const TContadoresQuadro contadores = Contar_Pedidos_Quadro();
    EXPECT_EQ(contadores.prontos, 1);
    EXPECT_EQ(contadores.ifood, 1);

    noMenu(Aba_Prontos, QStringLiteral("201"), [](Tform_menu_pedidos &m) {
        // The menu takes the next step from the new status, not from what the board showed when it
        // was first opened.
        EXPECT_EQ(m.Texto(m.lb_status), QStringLiteral("Selecionar entregador"));
        EXPECT_EQ(m.lb_cliente->text(), QStringLiteral("Cliente Nuvem"));
        EXPECT_EQ(m.lb_tipo_entrega->text(), QStringLiteral("DELIVERY"));
        EXPECT_EQ(m.memo_endereco->toPlainText(), QStringLiteral("Rua da Aurora 7, Boa Vista - Recife-PE"));
        ASSERT_EQ(m.DBGrid1->rowCount(), 1);
        // Item and addition both come from the cloud: the name, then the extra's price of 5,00.
        // There is no note, so the text stays on one line.
        EXPECT_EQ(m.DBGrid1->item(0, 1)->text(), QStringLiteral("Pizza Calabresa +R$5,00 Borda"));
        EXPECT_EQ(m.DBGrid1->item(0, 3)->text(), QStringLiteral("80,00"));
    });
    // Found by its number, the order's next step follows the status the other station set.
    std::unique_ptr<TConsulta> achado = Localizar_Pedido_Dia(QStringLiteral("21"));
    // The search returns a null pointer when it finds nothing, so the row is checked before it is
    // used.
    ASSERT_TRUE(achado);
    // Decides what opening the found order should do and which labels the menu would carry,
    // without showing a window.
    const TAberturaPedido a = Abrir_Pedido_Localizado(*achado);
    EXPECT_EQ(a.acao, TAcaoLinha::Menu);
    EXPECT_EQ(a.rotulos.lb_status, QStringLiteral("Selecionar entregador"));

    // After loading, counting, searching and opening the menu, the station's own tables are still
    // empty: nothing was copied down on the way.
    EXPECT_EQ(contarLocal(), QStringLiteral("0|0|0"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}
