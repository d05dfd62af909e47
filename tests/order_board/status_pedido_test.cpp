// The delivery order status model: the three steps of the order board on the embedded local
// database, with the cloud app tables on the private MariaDB server and iFood played by the fake
// HTTPS iFood; the lateness rule in code and in SQL; tenders posted once.

#include "order_board/apoio_quadro.h"

#include "online_orders/api/ifood_cliente.h"
#include "order_board/status_pedido.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "support/base/pki_teste.h"
#include "support/base/servidor_https_teste.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"

#include <QSqlError>
#include <QSqlQuery>

using pki_teste::PKI;

namespace {

// The courier pickers' form: the code in the first 12 characters, the name from the 15th.
const QString kEntregador = QStringLiteral("12          - JOÃO D'ÁVILA   ");
// Holds both kinds of quotes, a semicolon, a comment mark and backslashes; the \\n here is a
// backslash followed by the letter n, not a line break. SQL put together by pasting this text
// would fail or store something else.
const QString kHostil = QStringLiteral("Zé d'Ávila \"Zezinho\" \\n \\' ; --");

// The defaults describe a plain store delivery without a courier, so each case sets only what
// differs. The key 10 is also the default of local().
struct Pedido {
    qint64 cd_entrega = 10;
    QString feito_por = QStringLiteral("LOJA");
    QString tipo = QStringLiteral("DELIVERY");
    QString entregador;
    qint64 cd_pedido_app = 0;
    QString orderid;  // empty: the text of cd_entrega
};

class StatusPedido : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function. Without this
        // check the lines below would go on with a fixture that is half built.
        if (HasFatalFailure()) return;
        Variaveis().ifood.Ifood_Ativo = true;
        // The order id used for iFood is IF-1/x, and its slash has to be sent as %2F. Sent bare it
        // would split the path in two, and the fake server would have no answer for it.
        for (const char *acao : {"readyToPickup", "dispatch"})
            ifood.responder(QStringLiteral("/order/v1.0/orders/IF-1%2Fx/") + QLatin1String(acao), resposta());
    }
    // The local order, and its cloud row when it has one (an app order by cd_pedido, a store
    // order by cd_entrega), both with a hostile customer name.
    void criar(const Pedido &p) {
        // The local row goes in through named parameters, so the hostile name is stored exactly as
        // written. The delivery number is 5 for every order made here, which the production
        // monitor check relies on.
        const QString orderid = p.orderid.isEmpty() ? QString::number(p.cd_entrega) : p.orderid;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into pedidos (orderid, status, feito_por, tipo_pedido, cd_entrega, numero_entrega, "
                                 "cd_pedido_app, entregador_nome, cliente, data, hora, hora_fim, status1) values "
                                 "(:o, '1 - ABERTO', :f, :t, :c, 5, :a, :e, :cli, '2026-03-05', '20:00:00', '20:10:00', 'Recebido')"));
        q->ParamByName(QStringLiteral("o"), orderid);
        q->ParamByName(QStringLiteral("f"), p.feito_por);
        q->ParamByName(QStringLiteral("t"), p.tipo);
        q->ParamByName(QStringLiteral("c"), p.cd_entrega);
        q->ParamByName(QStringLiteral("a"), p.cd_pedido_app);
        q->ParamByName(QStringLiteral("e"), p.entregador);
        q->ParamByName(QStringLiteral("cli"), kHostil);
        q->ExecSQL();
        QSqlQuery n(QSqlDatabase::database(kNuvem));
        n.prepare(QStringLiteral("insert into app_pedidos (cd_pedido, cd_entrega, feito_por, cliente, status) values (?, ?, ?, ?, ?)"));
        // The cloud key is kept different from the delivery key: 900 for the app order, and 700
        // plus 10, so 710, for a store order. An update that used the wrong one of the two columns
        // would then miss the row.
        n.addBindValue(p.feito_por == QLatin1String("APP") ? p.cd_pedido_app : 700 + p.cd_entrega);
        n.addBindValue(p.cd_entrega);
        // iFood orders also get a cloud row, marked LOJA. The program should leave it alone, and
        // only an existing row can show that it did.
        n.addBindValue(p.feito_por == QLatin1String("APP") ? QStringLiteral("APP") : QStringLiteral("LOJA"));
        n.addBindValue(kHostil);
        n.addBindValue(QStringLiteral("1 - ABERTO"));
        ASSERT_TRUE(n.exec()) << n.lastError().text().toStdString();
    }
    QString local(const QString &colunas, qint64 cd_entrega = 10) {
        return valor(QStringLiteral("select %1 from pedidos where cd_entrega=%2").arg(colunas).arg(cd_entrega));
    }
    // The cloud row of the order (app orders by cd_pedido), and that the hostile name is intact.
    QString linhaNuvem(const QString &colunas, const Pedido &p) {
        const QString onde = p.feito_por == QLatin1String("APP") ? QStringLiteral("cd_pedido=%1").arg(p.cd_pedido_app)
                                                                 : QStringLiteral("cd_entrega=%1").arg(p.cd_entrega);
        // Each read of the cloud row also checks the customer's name, so a step that damages it
        // fails here whatever columns the caller asked for.
        EXPECT_EQ(nuvem(QStringLiteral("select cliente from app_pedidos where ") + onde), kHostil);
        // concat_ws drops NULL columns together with their separator, but an empty string would
        // still leave one. An untouched row thus reads as a bare "1 - ABERTO" only while its other
        // columns are NULL.
        return nuvem(QStringLiteral("select concat_ws('|', %1) from app_pedidos where %2").arg(colunas, onde));
    }
    // This setting decides whether store orders are mirrored to the cloud. App orders are mirrored
    // either way, as the cases with the integration off show.
    void integracao(bool ligada) {
        db.b().pasta().definir(QStringLiteral("DELIVERY_MANUAL_INTEGRADO_COM_ENTREGADOR"), ligada ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

const QString kPronto = QStringLiteral("/order/v1.0/orders/IF-1%2Fx/readyToPickup");
const QString kDespacho = QStringLiteral("/order/v1.0/orders/IF-1%2Fx/dispatch");

// The courier stays empty and the app key stays 0, so what sets these cases apart from a store
// order is the origin, the type and the order id.
Pedido ifoodPedido(const char *tipo) {
    Pedido p;
    p.feito_por = QStringLiteral("IFOOD");
    p.tipo = QLatin1String(tipo);
    p.orderid = QStringLiteral("IF-1/x");
    return p;
}

Pedido appPedido() {
    Pedido p;
    p.feito_por = QStringLiteral("APP");
    p.cd_pedido_app = 900;
    return p;
}

} // namespace

TEST_F(StatusPedido, PassoPronto) {
    Pedido comEntregador;
    comEntregador.entregador = QStringLiteral("JOÃO");
    Pedido retirada;
    retirada.tipo = QStringLiteral("TAKEOUT");
    struct Caso {
        const char *nome;
        Pedido pedido;
        bool ifoodLigado, integrado;
        QString status, status2, nuvem;  // nuvem: "status|STATUS2|entregando_pedido", or the row untouched
        std::vector<QString> ifood;
    };
    const QString intocada = QStringLiteral("1 - ABERTO");  // concat_ws leaves out the empty columns
    // The local status depends on type and courier: takeout goes to 7, a delivery with a courier
    // to 4.1, other deliveries to 4. iFood is called only for a takeout while its work is on, and
    // only then does the text become "Pronto para retirar".
    const Caso casos[] = {
        {"loja sem entregador", Pedido{}, true, true, "4 - PRONTO", "Pronto", "04 - PRONTO|Pronto|PEDIDO PRONTO", {}},
        {"loja com entregador", comEntregador, true, true, "4.1 - AGUARDANDO INICIO ENTREGA", "Pronto", "04 - PRONTO|Pronto|PEDIDO PRONTO", {}},
        {"loja retirada", retirada, true, true, "7 - RETIRAR", "Pronto", "04 - PRONTO|Pronto|PEDIDO PRONTO", {}},
        {"loja sem integração", Pedido{}, true, false, "4 - PRONTO", "Pronto", intocada, {}},
        {"aplicativo", appPedido(), true, false, "4 - PRONTO", "Pronto", "04 - PRONTO|Pronto|PEDIDO PRONTO", {}},
        {"ifood retirada", ifoodPedido("TAKEOUT"), true, true, "7 - RETIRAR", "Pronto para retirar", intocada, {kPronto}},
        {"ifood entrega", ifoodPedido("DELIVERY"), true, true, "4 - PRONTO", "Pronto", intocada, {}},
        {"ifood desligado", ifoodPedido("TAKEOUT"), false, true, "7 - RETIRAR", "Pronto", intocada, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        db.executar(QStringLiteral("delete from pedidos"));
        nuvem(QStringLiteral("delete from app_pedidos"));
        criar(c.pedido);
        // A row of another kind that an address by the wrong column would reach.
        nuvem(QStringLiteral("insert into app_pedidos (cd_pedido, cd_entrega, status) values (10, 900, '1 - ABERTO')"));
        integracao(c.integrado);
        Variaveis().ifood.Ifood_Ativo = c.ifoodLigado;
        // The fake server keeps one log for the whole test. Its length before the step marks where
        // this case's calls begin, so earlier cases do not count.
        const auto antes = ifood.pedidos().size();
        Chamar_pedido_pronto(10);
        // The hour of the step comes from the clock, so only its length is checked: five
        // characters, as in 20:09.
        EXPECT_EQ(local(QStringLiteral("trim(status)||'|'||trim(status2)||'|'||char_length(trim(status2hora))")),
                  c.status + QLatin1Char('|') + c.status2 + QStringLiteral("|5"));
        EXPECT_EQ(linhaNuvem(QStringLiteral("status, status2, entregando_pedido"), c.pedido), c.nuvem);
        // The decoy row has 10 as cd_pedido and 900 as cd_entrega, the reverse of the app order.
        // An update by cd_pedido=10, or by cd_entrega=900, would change it, and this check would
        // tell.
        EXPECT_EQ(nuvem(QStringLiteral("select status from app_pedidos where cd_pedido=10")), QStringLiteral("1 - ABERTO"));
        const auto chamadas = caminhosIfood();
        EXPECT_EQ(std::vector<QString>(chamadas.begin() + static_cast<long>(antes), chamadas.end()), c.ifood);
    }
}

TEST_F(StatusPedido, PassoSaiuParaEntrega) {
    Pedido retirada;
    retirada.tipo = QStringLiteral("TAKEOUT");
    struct Caso {
        const char *nome;
        Pedido pedido;
        bool ifoodLigado;
        QString local;  // status|entregador_codigo|entregador_nome|status3
        QString nuvem;  // status|visivel|ENTREGADOR_CODIGO|STATUS3
        std::vector<QString> ifood;
    };
    const QString intocada = QStringLiteral("1 - ABERTO|0");
    // With iFood on, its orders take no courier and no status3 locally, and only the delivery is
    // dispatched there. With iFood off the same order gets the courier like a store one, but its
    // cloud row still stays as it was.
    const Caso casos[] = {
        {"loja", Pedido{}, true, "5 - SAIU PARA ENTREGA|12|JOÃO D'ÁVILA|Saiu para entrega", "05 - SAIU PARA ENTREGA|1|12|Saiu para entrega", {}},
        {"loja retirada", retirada, true, "7 - RETIRAR|12|JOÃO D'ÁVILA|Saiu para entrega", "05 - SAIU PARA ENTREGA|1|12|Saiu para entrega", {}},
        {"aplicativo", appPedido(), true, "5 - SAIU PARA ENTREGA|12|JOÃO D'ÁVILA|Saiu para entrega", "05 - SAIU PARA ENTREGA|1|12|Saiu para entrega", {}},
        {"ifood entrega", ifoodPedido("DELIVERY"), true, "5 - SAIU PARA ENTREGA|||", intocada, {kDespacho}},
        {"ifood retirada", ifoodPedido("TAKEOUT"), true, "7 - RETIRAR|||", intocada, {}},
        {"ifood desligado", ifoodPedido("DELIVERY"), false, "5 - SAIU PARA ENTREGA|12|JOÃO D'ÁVILA|Saiu para entrega", intocada, {}},
    };
    // On for every case, so a cloud row left untouched can only be due to the order's origin and
    // not to this setting.
    integracao(true);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        db.executar(QStringLiteral("delete from pedidos"));
        nuvem(QStringLiteral("delete from app_pedidos"));
        criar(c.pedido);
        // The courier's finished deliveries of an earlier trip, and another courier's.
        nuvem(QStringLiteral("insert into app_pedidos (cd_pedido, visivel, status_entrega, entregador_codigo) values "
                             "(1, 1, '2 - ENTREGUE', '12'), (2, 1, '2.1 - ENTREGUE', '12'), (3, 1, '2 - ENTREGUE', '4')"));
        Variaveis().ifood.Ifood_Ativo = c.ifoodLigado;
        const auto antes = ifood.pedidos().size();
        // The length is given because the third byte is zero: without it the picture would end
        // after "BM". The cloud check below expects all four bytes, 424D0001 in hexadecimal.
        Chamar_pedido_saiu_para_entrega(10, kEntregador, QByteArray("BM\x00\x01", 4));
        // Each column that may be NULL is replaced by an empty text first, because in SQL joining
        // a NULL makes the whole result NULL. The bare "|||" of the iFood cases depends on this.
        EXPECT_EQ(local(QStringLiteral("trim(status)||'|'||coalesce(trim(entregador_codigo),'')||'|'||coalesce(trim(entregador_nome),'')||'|'||"
                                       "coalesce(trim(status3),'')")),
                  c.local);
        EXPECT_EQ(local(QStringLiteral("iif(data_saiu_entrega = current_date and hora_saiu_entrega is not null, 'sim', 'não')")),
                  QStringLiteral("sim"));
        const bool espelhado = c.nuvem != intocada;
        EXPECT_EQ(linhaNuvem(QStringLiteral("status, coalesce(visivel, 0), entregador_codigo, status3"), c.pedido), c.nuvem);
        // Starting a new trip hides this courier's earlier finished deliveries, both the "2" and
        // the "2.1" kind, and leaves those of courier 4 visible: 1,1,1 becomes 0,0,1. An order
        // that is not mirrored hides none.
        EXPECT_EQ(nuvem(QStringLiteral("select group_concat(visivel order by cd_pedido) from app_pedidos where cd_pedido in (1,2,3)")),
                  espelhado ? QStringLiteral("0,0,1") : QStringLiteral("1,1,1"));
        // The courier has a cloud row of his own, told apart by the customer text *ENTREGADOR*,
        // which carries his picture. With no such row max gives NULL, so the coalesce is needed to
        // read "0|".
        EXPECT_EQ(nuvem(QStringLiteral("select concat(count(*), '|', coalesce(hex(max(imgMotoboy)), '')) from app_pedidos where "
                                       "cliente='*ENTREGADOR*' and entregador_codigo='12' and visivel=1")),
                  espelhado ? QStringLiteral("1|424D0001") : QStringLiteral("0|"));
        const auto chamadas = caminhosIfood();
        EXPECT_EQ(std::vector<QString>(chamadas.begin() + static_cast<long>(antes), chamadas.end()), c.ifood);
        // The second call passes no picture and must reuse the courier's row, so repeated trips do
        // not pile up rows for him.
        if (espelhado) {
            // A second trip of the same courier finds his row: still one.
            Chamar_pedido_saiu_para_entrega(10, kEntregador);
            EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos where cliente='*ENTREGADOR*'")), QStringLiteral("1"));
        }
    }
}

TEST_F(StatusPedido, PassoEntregueComRecebimentosUmaVez) {
    Pedido loja;
    // A key other than the app order's 10, so the receipts are seen to follow the order passed in.
    loja.cd_entrega = 11;
    struct Caso {
        const char *nome;
        Pedido pedido;
        bool integrado;
        bool lancadoAntes;  // the tenders were posted at creation or at the start of the delivery
        QString nuvem;
        int recebimentos;
    };
    const QString intocada = QStringLiteral("1 - ABERTO");
    // Mirroring and receipts are separate matters: a store order without integration leaves its
    // cloud row alone and still posts three receipts, while an iFood order posts none.
    const Caso casos[] = {
        {"aplicativo com três pagamentos", appPedido(), false, false, "06 - ENTREGUE|2 - ENTREGUE|Entregue", 3},
        {"loja integrada", loja, true, false, "06 - ENTREGUE|2 - ENTREGUE|Entregue", 3},
        {"loja já lançada", loja, true, true, "06 - ENTREGUE|2 - ENTREGUE|Entregue", 1},
        // The cash the courier brings back is the shift's, mirrored or not; the cloud row stays.
        {"loja sem integração", loja, false, false, intocada, 3},
        {"ifood", ifoodPedido("DELIVERY"), true, false, intocada, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char *t : {"pedidos", "pedidos_recebimento", "recebimento", "monitor_producao"})
            db.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        nuvem(QStringLiteral("delete from app_pedidos"));
        nuvem(QStringLiteral("delete from recebimento"));
        criar(c.pedido);
        integracao(c.integrado);
        const qint64 chave = c.pedido.cd_entrega;
        // Three tenders of 10.5, 21 and 31.5. The cash one was paid with 20, so the value and the
        // amount received differ there and a mix-up of the two columns would show.
        for (int i = 1; i <= 3; ++i)
            db.executar(QStringLiteral("insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, bandeira, valor, recebido) "
                                       "values (%1, %2, '%3', 'VISA', %4, %5)")
                            .arg(i).arg(chave).arg(i == 1 ? QStringLiteral("DINHEIRO") : QStringLiteral("CARTÃO")).arg(i * 10.5).arg(i == 1 ? 20 : i * 10.5));
        // A single receipt of 63, the sum of the three tenders. One receipt already there for the
        // order is enough to hold back all three, so the count stays at 1 instead of reaching 4.
        if (c.lancadoAntes)
            db.executar(QStringLiteral("insert into recebimento (cd_desc, cd_entrega, fpagto, valor) values (1, %1, 'DINHEIRO', 63)").arg(chave));
        // Only the first line matches both the DELIVERY module and number 5. The second shares the
        // number with a table, the third is another delivery, and both must keep their 0.
        for (const char *linha : {"1, 'DELIVERY', '5'", "2, 'MESA', '5'", "3, 'DELIVERY', '6'"})
            db.executar(QStringLiteral("insert into monitor_producao (cd_desc, modulo, numero, pronto) values (%1, 0)").arg(QLatin1String(linha)));
        Chamar_pedido_entregue(chave);
        EXPECT_EQ(local(QStringLiteral("trim(status)||'|'||trim(status4)||'|'||iif(data_entrega=current_date and hora_entrega is not null,'ok','')"), chave),
                  QStringLiteral("6 - PEDIDO ENTREGUE|Entregue|ok"));
        EXPECT_EQ(valor(QStringLiteral("select list(pronto, ',') from (select pronto from monitor_producao order by cd_desc)")),
                  QStringLiteral("6,0,0"));
        EXPECT_EQ(linhaNuvem(QStringLiteral("status, status_entrega, status4"), c.pedido), c.nuvem);
        // Counts distinct keys, so receipts written with the same cd_desc would be found out as
        // too few.
        EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_desc) from recebimento where cd_entrega=%1").arg(chave)),
                  QString::number(c.recebimentos));
        if (c.recebimentos == 3) {
            // The inner query puts the rows in order of value, so the joined text can be compared
            // as a whole. The receipts say LOJA for the app order too.
            EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto)||' '||valor||' '||recebido||' '||trim(feito_por)||' '||cd_caixa, ',') from "
                                           "(select * from recebimento order by valor)")),
                      QStringLiteral("DINHEIRO 10.5000 20.0000 LOJA 7,CARTÃO 21.0000 21.0000 LOJA 7,CARTÃO 31.5000 31.5000 LOJA 7"));
            // Mirrored to the cloud with the receipts.
            EXPECT_EQ(nuvem(QStringLiteral("select count(*) from recebimento where cd_entrega=%1").arg(chave)), QStringLiteral("3"));
        }
        // Delivered again (a second tap, or the bulk button): nothing posted twice.
        Chamar_pedido_entregue(chave);
        // Here all rows count, not just distinct keys, so a repeated posting is caught even if it
        // used the same keys again.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=%1").arg(chave)), QString::number(c.recebimentos));
    }
}

TEST_F(StatusPedido, FalhasDoIfoodEDaNuvem) {
    integracao(true);
    // A failing iFood action: the order keeps its state.
    ifood.responder(kPronto, resposta(500));
    // These answers replace the good ones given in SetUp for the same two paths.
    ifood.responder(kDespacho, resposta(409));
    // Takeout first, because the ready step calls iFood only for that type. The order is then
    // changed to a delivery, the only type for which leaving calls iFood.
    criar(ifoodPedido("TAKEOUT"));
    EXPECT_THROW(Chamar_pedido_pronto(10), ErroIfood);
    // iFood is called before anything is written locally, so a refused call leaves both status
    // columns as they were and the step can be tried again.
    EXPECT_EQ(local(QStringLiteral("trim(status)||'|'||trim(coalesce(status2,''))")), QStringLiteral("1 - ABERTO|"));
    db.executar(QStringLiteral("update pedidos set tipo_pedido='DELIVERY'"));
    EXPECT_THROW(Chamar_pedido_saiu_para_entrega(10, kEntregador), ErroIfood);
    EXPECT_EQ(local(QStringLiteral("trim(status)||'|'||coalesce(data_saiu_entrega,'')")), QStringLiteral("1 - ABERTO|"));

    // The cloud failing in each step (its app table gone).
    db.executar(QStringLiteral("delete from pedidos"));
    const Pedido app = appPedido();
    criar(app);
    db.executar(QStringLiteral("insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, valor, recebido) values (1, 10, 'PIX', 30, 30)"));
    // With just this table renamed away, the connection and the other cloud tables still work.
    // Each step therefore fails at its own write to app_pedidos and not at connecting.
    nuvem(QStringLiteral("rename table app_pedidos to app_pedidos_fora"));
    // Ready: the local status is written before the cloud.
    EXPECT_THROW(Chamar_pedido_pronto(10), ErroBanco);
    EXPECT_EQ(local(QStringLiteral("trim(status)")), QStringLiteral("4 - PRONTO"));
    // Out for delivery: the cloud comes first, so the order stays as it was.
    EXPECT_THROW(Chamar_pedido_saiu_para_entrega(10, kEntregador), ErroBanco);
    // Status 4 is left from the ready step just above, and the courier is still empty: nothing of
    // this step reached the local row.
    EXPECT_EQ(local(QStringLiteral("trim(status)||'|'||trim(coalesce(entregador_codigo,''))")), QStringLiteral("4 - PRONTO|"));
    // Delivered: the receipts are posted all the same, then the failure is told.
    EXPECT_THROW(Chamar_pedido_entregue(10), ErroBanco);
    // The order is delivered and its receipt is posted although the call threw, so an exception
    // from this step does not mean that nothing was done.
    EXPECT_EQ(local(QStringLiteral("trim(status)")), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=10")), QStringLiteral("1"));
    // Put back before the next part, which empties this table and inserts into it.
    nuvem(QStringLiteral("rename table app_pedidos_fora to app_pedidos"));

    // Cloud down (station mode 1): the cloud is skipped without a word, the local work goes on.
    db.executar(QStringLiteral("delete from pedidos"));
    db.executar(QStringLiteral("delete from recebimento"));
    nuvem(QStringLiteral("delete from app_pedidos"));
    // The order and its cloud row have to be made while the cloud is still there, since the row is
    // read again at the end to show that it did not change.
    criar(app);
    // As the program leaves a station that lost the cloud: its connection closed too, so the
    // outbox waits for the cloud's return.
    Conexao_Nuvem().close();
    Modo_Nuvem().Conectado_Nuvem = false;
    Modo_Nuvem().Nivel_Estacao = 1;
    // The three steps run in the order of the road and none may throw now. A lost cloud is a known
    // state of the station, unlike the missing table above, which was an error.
    Chamar_pedido_pronto(10);
    Chamar_pedido_saiu_para_entrega(10, kEntregador);
    Chamar_pedido_entregue(10);
    EXPECT_EQ(local(QStringLiteral("trim(status)")), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=10")), QStringLiteral("1"));
    // The local order is delivered while the cloud row still shows its first status: the steps did
    // not write to it, and no dialog told the operator so.
    EXPECT_EQ(linhaNuvem(QStringLiteral("status"), app), QStringLiteral("1 - ABERTO"));
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
}

TEST_F(StatusPedido, AtrasoPelaDataEHora) {
    struct Caso {
        const char *nome;
        QString status;
        int numero;
        QDate data;
        QTime hora, hora_fim;
        QDateTime agora;
        bool atrasado;
    };
    const QDate d(2026, 3, 5);
    // The limit itself counts as late: 20:09:59 is in time and 20:10 is not. When hora_fim is
    // earlier than hora it belongs to the next day, so 23:55 to 00:05 is in time at 23:56 and late
    // at 00:05:01. Number 0 marks a scheduled order, which is not late here.
    const Caso casos[] = {
        {"no prazo", "1 - ABERTO", 1, d, {20, 0}, {20, 10}, {d, {20, 9, 59}}, false},
        {"no limite", "1 - ABERTO", 2, d, {20, 0}, {20, 10}, {d, {20, 10}}, true},
        {"passou", "1 - ABERTO", 3, d, {20, 0}, {20, 10}, {d, {21, 0}}, true},
        {"antes da meia-noite, ainda no prazo", "1 - ABERTO", 4, d, {23, 55}, {0, 5}, {d, {23, 56}}, false},
        {"antes da meia-noite, depois do prazo", "1 - ABERTO", 5, d, {23, 55}, {0, 5}, {d.addDays(1), {0, 5, 1}}, true},
        {"dia seguinte, hora menor", "1 - ABERTO", 6, d, {20, 0}, {20, 10}, {d.addDays(1), {8, 0}}, true},
        {"pronto", "4 - PRONTO", 7, d, {20, 0}, {20, 10}, {d, {21, 0}}, false},
        {"agendado", "1 - ABERTO", 0, d, {20, 0}, {20, 10}, {d, {21, 0}}, false},
        {"sem hora_fim", "1 - ABERTO", 8, d, {20, 0}, {}, {d, {21, 0}}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Pedido_Atrasado(c.status, c.numero, c.data, c.hora, c.hora_fim, c.agora), c.atrasado);
        // The board's query says the same.
        db.executar(QStringLiteral("delete from pedidos"));
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into pedidos (cd_entrega, status, numero_entrega, data, hora, hora_fim) values (1, :s, :n, :d, :h, :f)"));
        q->ParamByName(QStringLiteral("s"), c.status);
        q->ParamByName(QStringLiteral("n"), c.numero);
        q->ParamByName(QStringLiteral("d"), c.data);
        q->ParamByName(QStringLiteral("h"), c.hora);
        // An invalid QTime is turned into an empty QVariant so that the column becomes NULL. This
        // is the SQL side of the case without hora_fim, which must not count as late.
        q->ParamByName(QStringLiteral("f"), c.hora_fim.isValid() ? QVariant(c.hora_fim) : QVariant());
        q->ExecSQL();
        q->SetSQL(QStringLiteral("select count(*) from pedidos where ") + Sql_Condicao_Atraso());
        // The moment is passed in as a parameter instead of read from the database clock, so the
        // query and the function judge the same instant.
        q->ParamByName(QStringLiteral("agora"), c.agora);
        q->Open();
        EXPECT_EQ(q->Fields(0).AsInteger(), c.atrasado ? 1 : 0);
    }
}

TEST(Entregador, CodigoENomeDoTexto) {
    const TEntregador e = Entregador_Do_Texto(kEntregador);
    // The code is the first 12 characters without their padding. The dash and a blank follow, so
    // the name starts at the 15th, keeps its apostrophe and loses the trailing blanks.
    EXPECT_EQ(e.codigo, QStringLiteral("12"));
    EXPECT_EQ(e.nome, QStringLiteral("JOÃO D'ÁVILA"));
    // The text has only 7 characters and ends before the 15th, so the name is empty, not an error.
    // "ANA" is not searched for: the positions are fixed.
    EXPECT_EQ(Entregador_Do_Texto(QStringLiteral("7 - ANA")).nome, QString());
    // Only digits are kept from the first 12 characters: quotes, dash, semicolon and the letters
    // "dro" fall away, which leaves 12.
    EXPECT_EQ(Entregador_Do_Texto(QStringLiteral("1'2\" - ; drop")).codigo, QStringLiteral("12"));
}
