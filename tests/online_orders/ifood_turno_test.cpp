// The iFood turn against the fake iFood: each event code, the acknowledgments, a batch delivered
// again, an event handled before, an empty answer, each gate, bad order answers and hostile ids.

#include "online_orders/apoio_ifood.h"

#include "online_orders/ifood_pedidos.h"
#include "online_orders/ifood_turno.h"
#include "order_board/unit_pedidos.h"
#include "support/dialogos_teste.h"

#include <QApplication>

namespace {

// Adds nothing to IfoodTeste; it gives the tests their suite name. The tests share one pattern:
// servirPedido and lote load the fake server, Verificar_Ifood runs one whole turn, and the checks
// then read the requests sent, the dialogs shown and the tables left behind. Several tests run
// more than one turn on purpose, because rows in ifood_polling and log_polling carry over from one
// turn to the next.
class TurnoIfood : public IfoodTeste {};

// Written as method, space and path, the same form as the entries of caminhos(), so the two can be
// compared directly.
const QString kAck = QStringLiteral("POST /order/v1.0/events/acknowledgment");
const QString kPoll = QStringLiteral("GET /order/v1.0/events:polling");

TEST_F(TurnoIfood, LoteComPedidoNovoEConfirmadoImportaEReconheceTudo) {
    servirPedido(pedido(QStringLiteral("ped-1")));
    lote({evento(QStringLiteral("e1"), QStringLiteral("PLC"), QStringLiteral("ped-1")),
          evento(QStringLiteral("e2"), QStringLiteral("CFM"), QStringLiteral("ped-1")),
          evento(QStringLiteral("e3"), QStringLiteral("XYZ"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    // Three events name ped-1, yet the order is fetched once, and the acknowledgment goes out
    // last, after the events were handled.
    EXPECT_EQ(caminhos(), (std::vector<QString>{kPoll, QStringLiteral("GET /order/v1.0/orders/ped-1"), kAck}));
    EXPECT_EQ(reconhecimentos(), QStringList{QStringLiteral(R"([{"id":"e1"},{"id":"e2"},{"id":"e3"}])")});
    // The two tables keep separate statuses: CFM moves the iFood row to "2 - CONFIRMADO" while the
    // delivery order in pedidos stays at "1 - ABERTO".
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='ped-1'")), QStringLiteral("2 - CONFIRMADO"));
    EXPECT_EQ(local(QStringLiteral("select trim(status) from pedidos where orderid='ped-1'")), QStringLiteral("1 - ABERTO"));
    // ifood_polling holds events waiting for acknowledgment, so it is empty after a full turn.
    // log_polling keeps just the last event of the batch, here e3, and that row is how a later
    // turn recognises a batch it has already handled.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 0);
    EXPECT_EQ(local(QStringLiteral("select trim(pollingid)||'/'||trim(orderid)||'/'||trim(code) from log_polling")), QStringLiteral("e3/ped-1/XYZ"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from log_polling")), 1);
    // The diagnostic files hold the answer as received.
    QFile cru(QDir(db.b().pasta().caminho()).filePath(QStringLiteral("ultimo_pedido_json_cru.txt")));
    ASSERT_TRUE(cru.open(QIODevice::ReadOnly));
    // A list of objects starts this way, which is the shape of the event batch; a single order
    // would start with a brace alone.
    EXPECT_TRUE(cru.readAll().startsWith("[{"));
    EXPECT_TRUE(QFile::exists(QDir(db.b().pasta().caminho()).filePath(QStringLiteral("ultimo_pedido_json.txt"))));
}

TEST_F(TurnoIfood, LoteEntregueDeNovoNaoGuardaNemImportaDeNovo) {
    servirPedido(pedido(QStringLiteral("ped-1")));
    // e3 repeats the PLC code for the same order, so even within the first turn the order must not
    // be imported twice. Being last, it is also the event that ends up in log_polling.
    const std::vector<QJsonObject> eventos = {evento(QStringLiteral("e1"), QStringLiteral("PLC"), QStringLiteral("ped-1")),
                                              evento(QStringLiteral("e2"), QStringLiteral("CFM"), QStringLiteral("ped-1")),
                                              evento(QStringLiteral("e3"), QStringLiteral("PLC"), QStringLiteral("ped-1"))};
    lote(eventos);
    Verificar_Ifood();
    const QString itens = QStringLiteral("select count(*) from ifood_pedidos_descricao");
    // Fatal on purpose: the later comparison with 2 proves nothing about duplicates unless the
    // first import really stored two items.
    ASSERT_EQ(contar(itens), 2);
    // Number of requests made by the first turn. The loop below starts at this index, so it looks
    // at the requests of the second turn alone.
    const int pedidos = srv.pedidos().size();

    // The same batch again: the stored order stays as it is, no new request for it, no new rows;
    // its last event is found in log_polling and acknowledged alone.
    lote(eventos);
    Verificar_Ifood();
    std::vector<QString> depois;
    for (size_t i = static_cast<size_t>(pedidos); i < srv.pedidos().size(); ++i) depois.push_back(srv.pedidos()[i].metodo + QLatin1Char(' ') + srv.pedidos()[i].caminho);
    EXPECT_EQ(depois, (std::vector<QString>{kPoll, kAck}));
    EXPECT_EQ(reconhecimentos().last(), QStringLiteral(R"([{"id":"e3"}])"));
    // Unchanged counts after the replay: two items, one add-on, one delivery order with two lines.
    EXPECT_EQ(contar(itens), 2);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos_descricao_adicion")), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pedidos")), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pedidos_descricao")), 2);
    // The replayed PLC must not take a confirmed order back to "1 - ABERTO".
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='ped-1'")), QStringLiteral("2 - CONFIRMADO"));
    // Events are stored before the log is consulted, so e1, e2 and e3 all go in again. The turn
    // ends at e3, acknowledging that id alone and leaving the three rows waiting.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 3);
}

TEST_F(TurnoIfood, EventoJaTratadoNoMeioDoLoteEncerraOTurno) {
    // Makes e2 look like an event handled by an earlier turn. No order is served for 'x', since
    // the turn has to stop before needing it.
    db.executar(QStringLiteral("insert into log_polling (pollingid, orderid, code) values ('e2', 'x', 'PLC')"));
    servirPedido(pedido(QStringLiteral("a")));
    servirPedido(pedido(QStringLiteral("b")));
    lote({evento(QStringLiteral("e1"), QStringLiteral("PLC"), QStringLiteral("a")),
          evento(QStringLiteral("e2"), QStringLiteral("PLC"), QStringLiteral("x")),
          evento(QStringLiteral("e3"), QStringLiteral("PLC"), QStringLiteral("b"))});
    Verificar_Ifood();
    // Only the recognised event is acknowledged, although e1 was imported in this same turn. Order
    // a therefore exists, while b does not, because e3 was never reached.
    EXPECT_EQ(reconhecimentos(), QStringList{QStringLiteral(R"([{"id":"e2"}])")});
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos where orderid='a'")), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos where orderid='b'")), 0);
    // e1 and e2 were stored before the stop and stay there: this is what the next complete turn
    // will pick up.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 2);
    // The row inserted at the start is still the only one: a turn that ends early logs no new
    // event.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from log_polling")), 1);

    // A later complete turn acknowledges what was left with its own batch.
    lote({evento(QStringLiteral("e3"), QStringLiteral("PLC"), QStringLiteral("b"))});
    Verificar_Ifood();
    // The body is built from the waiting rows, not from the received batch: the batch held e3
    // alone, yet e1 and e2 left over from the previous turn come first.
    EXPECT_EQ(reconhecimentos().last(), QStringLiteral(R"([{"id":"e1"},{"id":"e2"},{"id":"e3"}])"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos where orderid='b'")), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 0);
}

TEST_F(TurnoIfood, RespostaVaziaNadaGuardaNemReconhece) {
    // Three forms of "no events": no bytes at all, blanks, and an empty JSON list. They must
    // behave alike, and the first two must not raise the dialog used for an answer that is not a
    // list.
    for (const QByteArray corpo : {QByteArray(), QByteArray("  "), QByteArray("[]")}) {
        SCOPED_TRACE(corpo.constData());
        srv.responder(QStringLiteral("/order/v1.0/events:polling"), json(corpo));
        Verificar_Ifood();
        EXPECT_TRUE(reconhecimentos().isEmpty());
        EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 0);
        EXPECT_EQ(contar(QStringLiteral("select count(*) from log_polling")), 0);
        EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    }
}

TEST_F(TurnoIfood, CadaPortaoEncerraSemRequisicao) {
    // One gate: how to close it, and whether closing it also changes the status text.
    struct Caso {
        const char *nome;
        std::function<void()> preparar;
        bool semPolling;  // "No Polling" on the labels
    };
    // Each entry closes a single gate while the others stay open, so a turn that stops can be
    // blamed on that gate. Only the iFood switch is expected to write "No Polling"; the rest leave
    // the text as it was.
    const Caso casos[] = {
        {"caixa fechado", [&] { db.executar(QStringLiteral("update parametros set caixa_status='FECHADO'")); }, false},
        {"rede em configuração", [] { Variaveis().principal.Rede_Em_Configuracao = 1; }, false},
        {"armazém do movimento fechado", [] { Definir_Armazem_Movimento(nullptr); }, false},
        {"iFood desativado", [&] { db.b().pasta().definir(QStringLiteral("DELIVERY_DESATIVAR_IFOOD"), QStringLiteral("1")); }, true},
        {"iFood sem credenciais", [] { Variaveis().ifood.IFood_ClientSecret.clear(); }, false},
        {"nuvem fora", [] { Modo_Nuvem().Conectado_Nuvem = false; }, false},
    };
    // Loaded once, before the loop, so that a turn slipping past a closed gate would have a batch
    // to find. The code XYZ needs no order from the server.
    lote({evento(QStringLiteral("e1"), QStringLiteral("XYZ"), QStringLiteral("a"))});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set again for each case, otherwise the "No Polling" written by the disabled iFood case
        // would still be there for the cases after it.
        Variaveis().ifood.Texto_Status_Ifood = QStringLiteral("ifood loja aberta");
        Variaveis().ifood.Estado_Loja_Ifood = QStringLiteral("OK");
        c.preparar();
        Verificar_Ifood();
        // The request list is not cleared between cases, so it must stay empty through the whole
        // loop.
        EXPECT_TRUE(srv.pedidos().empty());
        EXPECT_EQ(Variaveis().ifood.Texto_Status_Ifood, c.semPolling ? QStringLiteral("No Polling") : QStringLiteral("ifood loja aberta"));
        // Undo the gate for the next case.
        db.executar(QStringLiteral("update parametros set caixa_status='ABERTO'"));
        // Every gate is reopened whichever one was closed, which keeps the cases independent of
        // their order. A new case that touches other state needs its own undo here.
        Variaveis().principal.Rede_Em_Configuracao = 0;
        Definir_Armazem_Movimento(&armazem);
        db.b().pasta().definir(QStringLiteral("DELIVERY_DESATIVAR_IFOOD"), QStringLiteral("0"));
        Variaveis().ifood.IFood_ClientSecret = QStringLiteral("segredo");
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    // With every gate open the turn polls.
    Verificar_Ifood();
    // No case in the loop sent a request, so the first entry belongs to this last turn.
    EXPECT_EQ(caminhos().front(), kPoll);
}

TEST_F(TurnoIfood, IfoodDesativadoMostraNoPollingNoQuadro) {
    // The board has to exist before the turn, as the turn writes to its label directly; the
    // previous test covers the same gate with no board open.
    auto quadro = std::make_unique<Tform_pedidos>();
    quadro->show();
    QApplication::processEvents();
    db.b().pasta().definir(QStringLiteral("DELIVERY_DESATIVAR_IFOOD"), QStringLiteral("1"));
    Verificar_Ifood();
    EXPECT_EQ(quadro->lb_loja->text(), QStringLiteral("No Polling"));
    EXPECT_EQ(Variaveis().ifood.Texto_Status_Ifood, QStringLiteral("No Polling"));
    // Disabling iFood also marks the store as closed, in addition to changing the text.
    EXPECT_EQ(Variaveis().ifood.Estado_Loja_Ifood, QStringLiteral("FECHADA"));
    EXPECT_TRUE(srv.pedidos().empty());
}

TEST_F(TurnoIfood, DespachoECancelamentoDoPedidoDeEntrega) {
    servirPedido(pedido(QStringLiteral("ped-1")));
    lote({evento(QStringLiteral("e1"), QStringLiteral("PLC"), QStringLiteral("ped-1")),
          evento(QStringLiteral("e2"), QStringLiteral("CFM"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    // cd_entrega is the local number that ties the delivery order to its receipt, sales and cash
    // book rows. It is read back because the import assigns it.
    const QString cd = local(QStringLiteral("select cd_entrega from pedidos where orderid='ped-1'"));
    // The number is pasted into the statements below, so an empty one would break their SQL; hence
    // the fatal check.
    ASSERT_FALSE(cd.isEmpty());
    ASSERT_EQ(contar(QStringLiteral("select count(*) from recebimento where cd_entrega=") + cd), 1);
    // Rows planted by hand so that the cancellation has something to delete in these two tables.
    // The recebimento row already came with the import.
    db.executar(QStringLiteral("insert into livro_caixa (cd_livro_caixa, cd_entrega) values (1, %1)").arg(cd));
    db.executar(QStringLiteral("insert into recebimento_mov (cd_desc, cd_entrega) values (999, %1)").arg(cd));

    lote({evento(QStringLiteral("e3"), QStringLiteral("DSP"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    // Concatenating a null gives null for the whole text, so the still unused status3 goes through
    // coalesce. The final bar with nothing after it shows that the dispatch filled status2 alone.
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(status2)||'|'||coalesce(trim(status3),'') from pedidos")),
              QStringLiteral("5 - SAIU PARA ENTREGA|Saiu para entrega|"));
    EXPECT_EQ(local(QStringLiteral("select data_saiu_entrega from pedidos")), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    // A second dispatch goes to the next slot of the timeline.
    lote({evento(QStringLiteral("e4"), QStringLiteral("DSP"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    EXPECT_EQ(local(QStringLiteral("select trim(status3) from pedidos")), QStringLiteral("Saiu para entrega"));

    // The second event cancels an order that was never imported, and no order is served for it.
    lote({evento(QStringLiteral("e5"), QStringLiteral("CAN"), QStringLiteral("ped-1")),
          evento(QStringLiteral("e6"), QStringLiteral("CAN"), QStringLiteral("nunca-importado"))});
    Verificar_Ifood();
    // The timeline fills in order: first dispatch in status2, second in status3, so the
    // cancellation lands in status4.
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(status4) from pedidos")), QStringLiteral("3 - CANCELADO|Cancelado"));
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='ped-1'")), QStringLiteral("3 - CANCELADO"));
    // Cancelling an unknown order still leaves a row for it, already marked as cancelled.
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='nunca-importado'")), QStringLiteral("3 - CANCELADO"));
    // All rows tied to the delivery number go away with the cancellation, while the order row
    // itself stays, marked as cancelled.
    for (const char *t : {"recebimento", "recebimento_mov", "produtos_vendidos", "livro_caixa"})
        EXPECT_EQ(contar(QStringLiteral("select count(*) from %1 where cd_entrega=%2").arg(QLatin1String(t), cd)), 0) << t;
}

// On the cloud mirror: the order row arrives with the intake, follows the confirmation and the
// cancellation; the delivery order and its items stay local; nothing waits in the outbox.
TEST_F(TurnoIfood, NuvemAcompanhaOPedidoIfood) {
    ligarNuvem();
    // A fatal failure inside a helper returns from the helper only, so the test has to leave by
    // itself.
    if (HasFatalFailure()) return;
    // Creates the sales tables on the cloud with just the columns used here, dropping any left
    // from an earlier run.
    for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov"}) {
        nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        nuvem(QStringLiteral("CREATE TABLE %1 (cd_desc int, cd_entrega int, nome varchar(250))").arg(QLatin1String(t)));
    }
    servirPedido(pedido(QStringLiteral("ped-1")));
    lote({evento(QStringLiteral("e1"), QStringLiteral("PLC"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    // Checked before the confirmation is sent, so the open state is seen on the cloud. The
    // apostrophe in the name must survive the trip, and the creation date is stored without its
    // time.
    EXPECT_EQ(nuvem(QStringLiteral("select concat(trim(status), '|', cliente, '|', subtotal, '|', data) from ifood_pedidos where orderid='ped-1'")),
              QStringLiteral("1 - ABERTO|Ana D'Ávila|52.0000|2024-05-10"));
    lote({evento(QStringLiteral("e2"), QStringLiteral("CFM"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    EXPECT_EQ(nuvem(QStringLiteral("select trim(status) from ifood_pedidos where orderid='ped-1'")), QStringLiteral("2 - CONFIRMADO"));
    // Zero here while the local pedidos has its row, which the next lines read.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from pedidos")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    const QString cd = local(QStringLiteral("select cd_entrega from pedidos where orderid='ped-1'"));
    // Plants a cloud copy of a sale under the local delivery number. Without it the final count of
    // zero would hold even if the cancellation never reached the cloud.
    nuvem(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_entrega, nome) values (1, %1, 'copia')").arg(cd));
    lote({evento(QStringLiteral("e3"), QStringLiteral("CAN"), QStringLiteral("ped-1"))});
    Verificar_Ifood();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nuvem(QStringLiteral("select trim(status) from ifood_pedidos where orderid='ped-1'")), QStringLiteral("3 - CANCELADO"));
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from SQL_PENDENTE")), 0);
}

TEST_F(TurnoIfood, ComandoDeServicoReconheceOsEventosGuardados) {
    // The rows go straight into the table, as if earlier turns had left them unacknowledged.
    db.executar(QStringLiteral("insert into ifood_polling (pollingid, orderid, code) values ('v1', 'a', 'PLC')"));
    db.executar(QStringLiteral("insert into ifood_polling (pollingid, orderid, code) values ('v2', 'a', 'CFM')"));
    // The command travels in Texto_Aux. The cash register is then closed to show that the command
    // is served even when that gate would stop a normal turn.
    Canais().Texto_Aux = kComandoZerarFilaIfood;
    db.executar(QStringLiteral("update parametros set caixa_status='FECHADO'"));
    Verificar_Ifood();
    EXPECT_EQ(reconhecimentos(), QStringList{QStringLiteral(R"([{"id":"v1"},{"id":"v2"}])")});
    // The same field carries the reply: the command text is replaced by the body that was sent.
    EXPECT_EQ(Canais().Texto_Aux, QStringLiteral(R"([{"id":"v1"},{"id":"v2"}])"));
    // The acknowledgment is the sole request; serving the command does not poll.
    EXPECT_EQ(caminhos().size(), 1u);
}

TEST_F(TurnoIfood, PedidoRuimAvisaNaoGuardaNadaEOProximoTurnoFunciona) {
    // One bad answer: its name in the trace, the body served for the order, and a piece of the
    // message expected.
    struct Caso {
        const char *nome;
        QByteArray corpo;
        QString mensagem;
    };
    // Builds a good order and takes out one top-level member, so that the missing member is the
    // only reason to refuse it.
    const auto sem = [](const char *membro) {
        return texto(pedido(QStringLiteral("ruim"), [membro](QJsonObject &p) { p.remove(QLatin1String(membro)); }));
    };
    // The cases go from an unreadable body to a fault deep in one item. The two dates differ in
    // kind: "2024-05-10" lacks the time, while "2024-13-45T25:00:00Z" has the full length but
    // names month 13 and hour 25.
    const Caso casos[] = {
        {"não é JSON", "<html>erro</html>", QStringLiteral("não veio como um texto JSON válido")},
        {"sem items", sem("items"), QStringLiteral("sem \"items\"")},
        {"sem total", sem("total"), QStringLiteral("sem \"total\"")},
        {"sem payments", sem("payments"), QStringLiteral("sem \"payments\"")},
        {"sem methods", texto(pedido(QStringLiteral("ruim"), [](QJsonObject &p) {
             p[QStringLiteral("payments")] = QJsonObject{{QStringLiteral("prepaid"), 0}};
         })),
         QStringLiteral("sem \"payments.methods\"")},
        {"createdAt curto", texto(pedido(QStringLiteral("ruim"), [](QJsonObject &p) { p[QStringLiteral("createdAt")] = QStringLiteral("2024-05-10"); })),
         QStringLiteral("data de criação \"2024-05-10\" inválida")},
        {"createdAt sem data", texto(pedido(QStringLiteral("ruim"), [](QJsonObject &p) {
             p[QStringLiteral("createdAt")] = QStringLiteral("2024-13-45T25:00:00Z");
         })),
         QStringLiteral("inválida")},
        {"item sem quantidade", texto(pedido(QStringLiteral("ruim"), [](QJsonObject &p) {
             // Qt hands out copies of nested JSON values, so the changed item goes back into the
             // array and the array back into the order. Index 1 is reported as "item 2", since the
             // message counts from one.
             QJsonArray itens = p[QStringLiteral("items")].toArray();
             QJsonObject i = itens[1].toObject();
             i.remove(QStringLiteral("quantity"));
             itens[1] = i;
             p[QStringLiteral("items")] = itens;
         })),
         QStringLiteral("O item 2 do pedido iFood ruim chegou sem \"quantity\"")},
    };
    // Gives each case a new event id, r1 to r8, so no case can be taken for a repeat of an earlier
    // one.
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        servirPedido(QStringLiteral("ruim"), c.corpo);
        lote({evento(QStringLiteral("r%1").arg(++n), QStringLiteral("PLC"), QStringLiteral("ruim"))});
        Verificar_Ifood();
        // Fatal because front() is called next, and it needs a list that is not empty. Exactly one
        // dialog also means the failure is not reported twice.
        ASSERT_EQ(dialogosTeste().textos().size(), 1) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(dialogosTeste().textos().front().startsWith(kJsonInvalidoIfood));
        EXPECT_TRUE(dialogosTeste().disse(c.mensagem)) << dialogosTeste().textos().front().toStdString();
        // The order is refused as a whole: even when just item 2 is bad, neither the header nor
        // item 1 remains.
        for (const char *t : {"ifood_pedidos", "ifood_pedidos_descricao", "ifood_pedidos_descricao_adicion"})
            EXPECT_EQ(contar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
        // The event of a refused order is not acknowledged, and this holds across all cases since
        // the list of acknowledgments keeps growing.
        EXPECT_TRUE(reconhecimentos().isEmpty());
    }
    // The next turn with a good order works, and acknowledges the events left behind.
    dialogosTeste().limpar();
    servirPedido(pedido(QStringLiteral("bom")));
    lote({evento(QStringLiteral("ok"), QStringLiteral("PLC"), QStringLiteral("bom"))});
    Verificar_Ifood();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos where orderid='bom'")), 1);
    // A single request covers the new event together with the ones left by the refused orders.
    EXPECT_EQ(reconhecimentos().size(), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 0);
}

TEST_F(TurnoIfood, FalhaDeSegurancaNaConsultaAvisaEEncerra) {
    lote({evento(QStringLiteral("e1"), QStringLiteral("XYZ"), QStringLiteral("a"))});
    // A server the workstation cannot verify.
    db.b().pasta().definir(QStringLiteral("ARQUIVO_CA_HTTPS"), QDir(db.b().pasta().caminho()).filePath(QStringLiteral("nenhuma-ac.pem")));
    // The certificate authority file named above does not exist, so the connection fails before
    // any events arrive.
    Verificar_Ifood();
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    EXPECT_TRUE(dialogosTeste().textos().front().contains(QStringLiteral("SSL")));
    // Nothing was received, so nothing may be stored, not even partly.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 0);
}

TEST_F(TurnoIfood, RespostaDeEventosQueNaoELista) {
    // Valid JSON of the wrong type: an object where the list of events is expected. It must be
    // told, unlike the empty list, which passes in silence.
    srv.responder(QStringLiteral("/order/v1.0/events:polling"), json("{\"erro\": 1}"));
    Verificar_Ifood();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não é uma lista JSON")));
    EXPECT_TRUE(reconhecimentos().isEmpty());
}

TEST_F(TurnoIfood, IdentificacoesHostisChegamComoValores) {
    // Joins characters that matter in two places: the quote, semicolon and dashes in SQL, and the
    // slashes, dots, question mark and hash in a URL path.
    const QString hostil = QStringLiteral("x'); delete from pedidos; --/../?a=1#b");
    servirPedido(pedido(hostil));
    // An unrelated order that would vanish if the delete inside the id were run as SQL.
    db.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega, status) values ('outro', 900, '1 - ABERTO')"));
    lote({evento(QStringLiteral("id'1"), QStringLiteral("PLC"), hostil), evento(QStringLiteral("id'2"), QStringLiteral("CFM"), hostil)});
    Verificar_Ifood();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    // The second request, right after the poll, is the order fetch. The id must arrive encoded as
    // one piece of the path.
    EXPECT_EQ(caminhos()[1], QStringLiteral("GET ") + caminhoPedido(hostil));
    // The unrelated order plus the one imported under the hostile id.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pedidos")), 2);
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos")), QStringLiteral("2 - CONFIRMADO"));
    // Read back character for character: the id is stored as it came, not cleaned or cut.
    EXPECT_EQ(local(QStringLiteral("select trim(orderid) from pedidos where orderid <> 'outro'")), hostil);
    EXPECT_EQ(local(QStringLiteral("select trim(pollingid) from log_polling")), QStringLiteral("id'2"));

    // An id longer than the columns take is told, nothing of it is stored, the next turn works.
    dialogosTeste().limpar();
    // 300 characters, used both as event id and as order id.
    const QString longo(300, QLatin1Char('z'));
    lote({evento(longo, QStringLiteral("PLC"), longo)});
    Verificar_Ifood();
    EXPECT_EQ(dialogosTeste().textos().size(), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_polling")), 0);
    // The one row is the hostile order imported earlier; the long id added none.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos")), 1);
    dialogosTeste().limpar();
    lote({evento(QStringLiteral("depois"), QStringLiteral("XYZ"), QStringLiteral("a"))});
    Verificar_Ifood();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // The event reached the log, so the refused id left nothing behind that blocks later turns.
    EXPECT_EQ(local(QStringLiteral("select trim(pollingid) from log_polling where pollingid='depois'")), QStringLiteral("depois"));
}

TEST_F(TurnoIfood, PontosDeDepuracao) {
    db.b().pasta().definir(QStringLiteral("DEBUG_POLLING"), QStringLiteral("1"));
    // Closes the cloud gate so the turn stops at a known place.
    Modo_Nuvem().Conectado_Nuvem = false;
    Verificar_Ifood();
    // Ponto keeps the last point reached as a number and a text. With DEBUG_POLLING on, the number
    // is also shown in a dialog, and a turn stopped by the cloud gate shows 3 and nothing else.
    EXPECT_TRUE(Turno_Ifood().Ponto.startsWith(QStringLiteral("3 - ")));
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("3")});
}

} // namespace
