// Cancellation of a delivery order on the embedded local database with the cloud tables on the
// private MariaDB server and iFood played by the fake: the day's rows of the order (sales,
// receipts, titles, cash book and their history twins) gone here and in the cloud, stock back
// (combos by their parts), monitor rows closed, timeline and status; an app order with the
// cloud down; the iFood request taken and refused; the menu's prompt and question.

#include "order_board/apoio_menu.h"

#include "online_orders/unit_cancelamento_ifood.h"
#include "order_board/cancelamento_pedido.h"
#include "order_board/status_pedido.h"

#include <QSqlDatabase>

namespace {

class Cancelamento : public MenuPedidos {
protected:
    void SetUp() override {
        MenuPedidos::SetUp();
        if (HasFatalFailure()) return;
        inserir(QStringLiteral("produtos"), {{QStringLiteral("CODIGO"), QStringLiteral("X")}, {QStringLiteral("NOME"), QStringLiteral("Lanche")},
                                             {QStringLiteral("ESTOQUE"), 10}});
        inserir(QStringLiteral("produtos"), {{QStringLiteral("CODIGO"), QStringLiteral("A")}, {QStringLiteral("NOME"), QStringLiteral("Refri")},
                                             {QStringLiteral("ESTOQUE"), 50}});
        inserir(QStringLiteral("produtos"), {{QStringLiteral("CODIGO"), QStringLiteral("C")}, {QStringLiteral("NOME"), QStringLiteral("Combo")},
                                             {QStringLiteral("ESTOQUE"), 10}, {QStringLiteral("TIPO"), QStringLiteral("Combo")},
                                             {QStringLiteral("COMBO_CODIGO1"), QStringLiteral("A")}, {QStringLiteral("COMBO_QUANT1"), 0.5}});
    }
    // The order's day: two items (one a combo), a sale, a receipt, a title and a cash-book row
    // with their history twins, and two monitor rows (one of a table with the same number); the
    // same for another order, which must stay.
    void movimento(qint64 cd, qint64 numero) {
        inserir(QStringLiteral("pedidos_descricao"), {{QStringLiteral("CD_DESC"), cd * 10 + 1}, {QStringLiteral("CD_ENTREGA"), cd},
                                                      {QStringLiteral("CODIGO"), QStringLiteral("X")}, {QStringLiteral("QUANTIDADE"), 2}});
        inserir(QStringLiteral("pedidos_descricao"), {{QStringLiteral("CD_DESC"), cd * 10 + 2}, {QStringLiteral("CD_ENTREGA"), cd},
                                                      {QStringLiteral("CODIGO"), QStringLiteral("C")}, {QStringLiteral("QUANTIDADE"), 2}});
        for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov", "recebimento", "recebimento_mov"})
            inserir(QLatin1String(t), {{QStringLiteral("CD_DESC"), cd}, {QStringLiteral("CD_ENTREGA"), cd}});
        inserir(QStringLiteral("contas_receber"), {{QStringLiteral("CD_CRECEBER"), cd}, {QStringLiteral("CD_ENTREGA"), cd}});
        for (const char *t : {"livro_caixa", "livro_caixa_mov"})
            inserir(QLatin1String(t), {{QStringLiteral("CD_LIVRO_CAIXA"), cd}, {QStringLiteral("CD_ENTREGA"), cd}});
        for (const char *modulo : {"DELIVERY", "MESA"})
            inserir(QStringLiteral("monitor_producao"), {{QStringLiteral("CD_DESC"), cd}, {QStringLiteral("MODULO"), QLatin1String(modulo)},
                                                         {QStringLiteral("NUMERO"), QString::number(numero)}, {QStringLiteral("PRONTO"), 0}});
        inserirNuvem(QStringLiteral("recebimento"), {{QStringLiteral("cd_desc"), cd}, {QStringLiteral("cd_entrega"), cd}});
        // An order imported from the app or iFood keeps the note of what its import took.
        db.executar(QStringLiteral("insert into estoque_pedido (cd_entrega, codigo, quantidade) select d.cd_entrega, d.codigo, d.quantidade "
                                   "from pedidos_descricao d join pedidos p on p.cd_entrega = d.cd_entrega "
                                   "where d.cd_entrega = %1 and trim(p.feito_por) in ('APP', 'IFOOD')").arg(cd));
    }
    QString linhasDoDia(qint64 cd) {
        QStringList r;
        for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov", "recebimento", "recebimento_mov", "contas_receber", "livro_caixa",
                              "livro_caixa_mov"})
            r << local(QStringLiteral("select count(*) from %1 where cd_entrega=%2").arg(QLatin1String(t)).arg(cd));
        r << nuvem(QStringLiteral("select count(*) from recebimento where cd_entrega=%1").arg(cd));
        r << local(QStringLiteral("select list(pronto, ',') from (select pronto from monitor_producao where cd_desc=%1 order by modulo)").arg(cd));
        return r.join(QLatin1Char(' '));
    }
    QString estoques() {
        return local(QStringLiteral("select list(cast(estoque as numeric(9,1)), ' ') from (select estoque from produtos order by codigo)"));
    }
    QString linhaTempo(qint64 cd) {
        return local(QStringLiteral("select trim(status)||'|'||coalesce(trim(status1),'')||','||coalesce(trim(status2),'')||','||"
                                    "coalesce(trim(status3),'')||','||coalesce(trim(status4),'')||'|'||iif(status%1hora is null,'','h') "
                                    "from pedidos where cd_entrega=%2")
                         .arg(ultimaEtapa).arg(cd))
            .trimmed();
    }
    int ultimaEtapa = 4;
    const QString kTodas = QStringLiteral("0 0 0 0 0 0 0 0 6,0");
    const QString kIntactas = QStringLiteral("1 1 1 1 1 1 1 1 0,0");
};

const QString kCancelarIfood = QStringLiteral("/order/v1.0/orders/IF-102/requestCancellation");

} // namespace

TEST_F(Cancelamento, CaminhoDaLojaDevolveTudoEMarcaALinhaDoTempo) {
    db.executar(QStringLiteral("update pedidos set status2='Pronto', status3='Saiu para entrega' where cd_entrega=107"));
    // The store order saved with the cloud up: its whole row is in the cloud copy.
    inserirNuvem(QStringLiteral("pedidos"), {{QStringLiteral("CD_ENTREGA"), 107},
                                             {QStringLiteral("ORDERID"), QStringLiteral("107")},
                                             {QStringLiteral("CLIENTE"), QStringLiteral("Cliente 107")},
                                             {QStringLiteral("STATUS"), QStringLiteral("5 - SAIU PARA ENTREGA")}});
    movimento(107, 7);
    movimento(104, 5);
    ASSERT_EQ(Cancelar_Pedido_Loja(QStringLiteral("107")), TFimCancelamento::Cancelado);
    EXPECT_EQ(linhasDoDia(107), kTodas);
    EXPECT_EQ(linhasDoDia(104), kIntactas);
    // X 10+2; A 50+2*0,5; C 10+2.
    EXPECT_EQ(estoques(), QStringLiteral("51.0 12.0 12.0"));
    EXPECT_EQ(linhaTempo(107), QStringLiteral("3 - CANCELADO|Recebido,Pronto,Saiu para entrega,Cancelado|h"));
    // The cloud row takes the same slot, and the mirror of PEDIDOS the status.
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', status, status4) from app_pedidos where cd_entrega=107")),
              QStringLiteral("02 - CANCELADO|Cancelado"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', status, status4, cliente) from pedidos where cd_entrega=107")),
              QStringLiteral("3 - CANCELADO|Cancelado|Cliente 107"));

    // Four slots filled: the timeline stays, the status changes; an app order's row by its number.
    db.executar(QStringLiteral("update pedidos set status2='Pronto', status3='Saiu', status4='Entregue' where cd_entrega=105"));
    ASSERT_EQ(Cancelar_Pedido_Loja(QStringLiteral("105")), TFimCancelamento::Cancelado);
    EXPECT_EQ(linhaTempo(105), QStringLiteral("3 - CANCELADO|Recebido,Pronto,Saiu,Entregue|"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', status, coalesce(status4,'-')) from app_pedidos where cd_pedido=905")),
              QStringLiteral("02 - CANCELADO|-"));
    // An app order imported here, locally only, gets no row in the cloud copy made of its status.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from pedidos where cd_entrega=105")), QStringLiteral("0"));

    // The first empty slot of an order in production.
    ultimaEtapa = 2;
    ASSERT_EQ(Cancelar_Pedido_Loja(QStringLiteral("101")), TFimCancelamento::Cancelado);
    EXPECT_EQ(linhaTempo(101), QStringLiteral("3 - CANCELADO|Recebido,Cancelado,,|h"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', status, status2) from app_pedidos where cd_entrega=101")),
              QStringLiteral("02 - CANCELADO|Cancelado"));
}

TEST_F(Cancelamento, AppSemNuvemEChaveInvalidaNaoMudamNada) {
    movimento(105, 4);
    QSqlDatabase::database(kNuvem, false).close();
    EXPECT_EQ(Cancelar_Pedido_Loja(QStringLiteral("105")), TFimCancelamento::Sem_Nuvem);
    EXPECT_EQ(status(105), QStringLiteral("4 - PRONTO"));
    QSqlDatabase::database(kNuvem);
    EXPECT_EQ(linhasDoDia(105), kIntactas);

    // Through the menu: the message, and the menu closes.
    QSqlDatabase::database(kNuvem, false).close();
    dialogosTeste().responder(true);
    noMenu(Aba_Prontos, QStringLiteral("105"), [](Tform_menu_pedidos &m) { m.lb_cancelarClick(); });
    EXPECT_FALSE(ficou_aberto);
    EXPECT_TRUE(dialogosTeste().disse(kMensagemCancelarSemNuvem));
    EXPECT_EQ(status(105), QStringLiteral("4 - PRONTO"));
    QSqlDatabase::database(kNuvem);

    // An order without a delivery key is refused before anything is written, here or in the cloud.
    inserir(QStringLiteral("pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("SEM-CHAVE")}, {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                        {QStringLiteral("FEITO_POR"), QStringLiteral("LOJA")}});
    EXPECT_EQ(Cancelar_Pedido_Loja(QStringLiteral("SEM-CHAVE")), TFimCancelamento::Chave_Invalida);
    EXPECT_EQ(local(QStringLiteral("select trim(status) from pedidos where orderid='SEM-CHAVE'")), QStringLiteral("1 - ABERTO"));
}

TEST_F(Cancelamento, CaminhoDoIfoodComPedidoAceitoERecusado) {
    Variaveis().ifood.Ifood_Ativo = true;
    inserir(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-102")}, {QStringLiteral("STATUS"), QStringLiteral("2 - CONFIRMADO")}});
    struct Caso {
        const char *nome;
        int http;
        bool recusado;
        QString linha_tempo;
    } casos[] = {
        {"aceito", 202, false, QStringLiteral("3 - CANCELADO|Recebido,,,|")},
        {"recusado", 500, true, QStringLiteral("3 - CANCELADO|Recebido,Cancelado,,|h")},
    };
    ultimaEtapa = 2;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        db.executar(QStringLiteral("update pedidos set status='1 - ABERTO', status2=null, status2hora=null where cd_entrega=102"));
        db.executar(QStringLiteral("update ifood_pedidos set status='2 - CONFIRMADO'"));
        db.executar(QStringLiteral("update produtos set estoque=iif(codigo='A', 50, 10)"));
        for (const char *t : {"pedidos_descricao", "produtos_vendidos", "produtos_vendidos_mov", "recebimento", "recebimento_mov", "contas_receber",
                              "livro_caixa", "livro_caixa_mov", "monitor_producao", "estoque_pedido"})
            db.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        nuvem(QStringLiteral("delete from recebimento"));
        movimento(102, 1);
        ifood.responder(kCancelarIfood, resposta(c.http));
        const QString recusa = Cancelar_Pedido_Ifood(QStringLiteral("IF-102"), QStringLiteral("503"));
        EXPECT_EQ(!recusa.isEmpty(), c.recusado) << recusa.toStdString();
        ASSERT_FALSE(ifood.pedidos().empty());
        EXPECT_EQ(ifood.pedidos().back().caminho, kCancelarIfood);
        EXPECT_EQ(ifood.pedidos().back().corpo, QByteArray("{\"reason\": \"\",\"cancellationCode\": \"503\"}"));
        EXPECT_EQ(linhasDoDia(102), kTodas);
        EXPECT_EQ(estoques(), QStringLiteral("51.0 12.0 12.0"));
        EXPECT_EQ(linhaTempo(102), c.linha_tempo);
        EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='IF-102'")), QStringLiteral("3 - CANCELADO"));
    }
    // An iFood order that never reached the orders: only its inbox row.
    inserir(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-77")}, {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")}});
    cancelar_pedido(QStringLiteral("IF-77"));
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='IF-77'")), QStringLiteral("3 - CANCELADO"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos where orderid='IF-77'")), QStringLiteral("0"));
}

TEST_F(Cancelamento, PeloMenuPermissaoPerguntaEAvisoDoIfood) {
    movimento(104, 5);
    // Refused, then answered No: nothing changes, the link works again.
    autorizar = false;
    noMenu(Aba_Prontos, QStringLiteral("104"), [](Tform_menu_pedidos &m) {
        m.lb_cancelarClick();
        EXPECT_TRUE(m.lb_cancelar->isEnabled());
    });
    EXPECT_TRUE(ficou_aberto);
    autorizar = true;
    dialogosTeste().responder(false);
    noMenu(Aba_Prontos, QStringLiteral("104"), [](Tform_menu_pedidos &m) {
        m.lb_cancelarClick();
        EXPECT_TRUE(m.lb_cancelar->isEnabled());
    });
    EXPECT_TRUE(ficou_aberto);
    EXPECT_EQ(pedidos_autorizacao, (QStringList{QStringLiteral("30.2."), QStringLiteral("30.2.")}));
    EXPECT_EQ(linhasDoDia(104), kIntactas);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tem certeza que deseja cancelar o pedido?")));

    dialogosTeste().responder(true);
    noMenu(Aba_Prontos, QStringLiteral("104"), [](Tform_menu_pedidos &m) { m.lb_cancelarClick(); });
    EXPECT_FALSE(ficou_aberto);
    EXPECT_EQ(status(104), QStringLiteral("3 - CANCELADO"));
    EXPECT_EQ(linhasDoDia(104), kTodas);

    // iFood refusing the request: the order is cancelled here and the operator told iFood's answer.
    Variaveis().ifood.Ifood_Ativo = true;
    ifood.responder(kCancelarIfood, resposta(400));
    dialogosTeste().responder(true);
    noMenu(Aba_Producao, QStringLiteral("102"), [](Tform_menu_pedidos &m) {
        m.Escolher_Motivo_Ifood = [] { return QStringLiteral("506"); };
        m.lb_cancelarClick();
    });
    EXPECT_FALSE(ficou_aberto);
    EXPECT_EQ(status(102), QStringLiteral("3 - CANCELADO"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O iFood não aceitou o pedido de cancelamento")));
}
