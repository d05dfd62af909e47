// The status timeline window from the action menu and the customer order history from the
// history tables: the ball rule, the number texts of store, iFood and scheduled orders, item
// texts with notes and additions, the name search with a quote, Esc, and a missing or
// unreadable logo that leaves both windows usable with the overlay hidden again.

#include "order_board/apoio_menu.h"

#include "order_board/historico_pedidos.h"
#include "order_board/unit_status_pedido.h"
#include "shell/controles/unit_sombra.h"

#include <QBuffer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the timeline window and the customer history window over rows the tests write themselves.
// The fixture gives the company a name and prepares the overlays, then each test stores a logo,
// fills order or history rows and opens a window. The windows are examined inside a callback
// registered with Quando_Abrir before the call that opens them, and the callback also closes them.
// A flag set in the callback shows that it ran, since its checks would otherwise be skipped in
// silence.
class Historico : public MenuPedidos {
protected:
    void SetUp() override {
        MenuPedidos::SetUp();
        if (HasFatalFailure()) return;
        // The overlay checks accept a null Sombra(1), so they hold whether or not an overlay
        // exists at that index.
        Criar_Sombras();
        Variaveis().empresa.var_empresa_fantasia = QStringLiteral("Pizzaria Bom Sabor");
    }
    // Empty bytes are stored as NULL and any others as they come, so one helper covers a good, an
    // absent and an unreadable logo. The update has no where clause and reaches every row of
    // parametros.
    void logo(const QByteArray &bytes) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set LOGO_40COL=?"));
        q->AddParam(bytes.isEmpty() ? QVariant() : QVariant(bytes));
        q->ExecSQL();
    }
    // A real PNG encoded in memory, so the logo test needs no image file on disk.
    static QByteArray png() {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }
    // An order of a closed day in the history, with its items.
    void historico(qint64 cd, const QString &cliente, const QDate &dia, QVariantMap extra = {}) {
        // The defaults fix what the grid later shows. The delivery number is the key less 500, so
        // 601 reads 101, and the total is 40,00 + 5,00 + 1,50 - 2,00 = 44,50. One filled status
        // slot makes the first ball the green one.
        QVariantMap c{{QStringLiteral("CD_ENTREGA"), cd}, {QStringLiteral("ORDERID"), QString::number(cd)}, {QStringLiteral("NUMERO_ENTREGA"), cd - 500},
                      {QStringLiteral("CLIENTE"), cliente}, {QStringLiteral("RUA"), QStringLiteral("Rua A")}, {QStringLiteral("NUMERO"), QStringLiteral("5")},
                      {QStringLiteral("BAIRRO"), QStringLiteral("Boa Vista")}, {QStringLiteral("CIDADE"), QStringLiteral("Recife")},
                      {QStringLiteral("DATA"), dia}, {QStringLiteral("SUBTOTAL"), 40.0}, {QStringLiteral("TX_ENTREGA"), 5.0},
                      {QStringLiteral("TX_ADICIONAIS"), 1.5}, {QStringLiteral("DESCONTO"), 2.0}, {QStringLiteral("STATUS1"), QStringLiteral("Recebido")},
                      {QStringLiteral("STATUS1HORA"), QStringLiteral("19:00")}};
        // The extras are applied last and replace defaults of the same key, which is how order 602
        // gets delivery number 0 instead of 102.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) c[it.key()] = it.value();
        inserir(QStringLiteral("pedidos_mov"), c);
    }
    // Counts the green balls over the four slots, to show that the last stage reached is green and
    // the earlier ones are not.
    int verdes(const TPainelLinhaTempo &p) {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += p.Verde(i) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(Historico, LinhaDoTempoDoMenuComBolaVerdeNaUltimaEtapa) {
    // Three slots are filled and the fourth stays blank, so the green ball belongs at index 2.
    db.executar(QStringLiteral("update pedidos set status2='Pronto', status2hora='19:20', status3='Saiu para entrega', status3hora='19:35', "
                               "status1hora='19:02' where cd_entrega=107"));
    logo(png());
    bool visto = false;
    noMenu(Aba_Saiu, QStringLiteral("107"), [&](Tform_menu_pedidos &m) {
        Quando_Abrir<Tform_status_pedido>([&](Tform_status_pedido &s) {
            visto = true;
            const TPainelLinhaTempo &p = *s.painel;
            EXPECT_EQ(p.lb_status[0]->text(), QStringLiteral("Recebido"));
            EXPECT_EQ(p.lb_statushora[0]->text(), QStringLiteral("19:02"));
            EXPECT_EQ(p.lb_status[2]->text(), QStringLiteral("Saiu para entrega"));
            EXPECT_EQ(p.lb_statushora[2]->text(), QStringLiteral("19:35"));
            EXPECT_TRUE(p.lb_status[3]->text().isEmpty());
            EXPECT_TRUE(p.Verde(2));
            EXPECT_EQ(verdes(p), 1);
            EXPECT_FALSE(p.img_logo->pixmap().isNull());
            EXPECT_EQ(p.lb_fantasia->toPlainText(), QStringLiteral("Pizzaria Bom Sabor"));
            EXPECT_TRUE(Sombra(1) == nullptr || Sombra(1)->isVisible());
            Fotografar(s, QStringLiteral("status_pedido.png"));
            QTest::keyClick(&s, Qt::Key_Escape);
        });
        m.Label5Click();
        // The timeline closes back to the menu that opened it, and the menu stays up.
        EXPECT_TRUE(m.isVisible());
    });
    EXPECT_TRUE(visto);
    EXPECT_TRUE(ficou_aberto);
    EXPECT_TRUE(Sombra(1) == nullptr || !Sombra(1)->isVisible());

    // "Cancelado" in the second slot: two rows, the second green.
    db.executar(QStringLiteral("update pedidos set status2='Cancelado', status3=null where cd_entrega=107"));
    // Built straight from the query row, with no window. Slots count from zero, so verde 1 is
    // status2; the null status3 comes out as an empty text.
    const TLinhaTempo l = Linha_Tempo_Do_Pedido(*Abrir_Consulta(QStringLiteral("select * from pedidos where cd_entrega=107")));
    EXPECT_EQ(l.verde, 1);
    EXPECT_EQ(l.textos[1], QStringLiteral("Cancelado"));
    EXPECT_TRUE(l.textos[2].isEmpty());
}

TEST_F(Historico, LogoAusenteOuIlegivelNaoImpedeAsJanelas) {
    // The first case stores NULL and the second stores bytes that are no image. Both must end with
    // an empty pixmap, no message and the overlay hidden.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("isto não é uma figura")}) {
        logo(bytes);
        bool status = false, cliente = false;
        Quando_Abrir<Tform_status_pedido>([&](Tform_status_pedido &s) {
            status = true;
            EXPECT_TRUE(s.painel->img_logo->pixmap().isNull());
            s.reject();
        });
        // Opened directly on the board, without going through the action menu.
        Abrir_Status_Pedido(form.get());
        Quando_Abrir<Tform_pedidos_cliente>([&](Tform_pedidos_cliente &s) {
            cliente = true;
            EXPECT_EQ(s.painel->lb_fantasia->toPlainText(), QStringLiteral("Pizzaria Bom Sabor"));
            s.reject();
        });
        Abrir_Pedidos_Cliente(form.get(), QString());
        EXPECT_TRUE(status && cliente);
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
        EXPECT_TRUE(Sombra(1) == nullptr || !Sombra(1)->isVisible());
    }
}

TEST_F(Historico, HistoricoDoClienteComNumerosItensEBusca) {
    // Orders 601 and 603 share one spelling and 602 has the same name in capitals, so the three
    // orders give two names in the search list.
    historico(601, QStringLiteral("Maria D'Ávila"), QDate(2026, 2, 1));
    historico(602, QStringLiteral("MARIA D'ÁVILA"), QDate(2026, 2, 20),
              {{QStringLiteral("NUMERO_ENTREGA"), 0}, {QStringLiteral("NUMERO_PEDIDO"), 7788}, {QStringLiteral("AGENDAMENTO_DATA"), QDate(2026, 2, 22)},
               {QStringLiteral("STATUS2"), QStringLiteral("Cancelado")}, {QStringLiteral("STATUS2HORA"), QStringLiteral("19:10")}});
    // Has both numbers: delivery 603 - 500 = 103 and iFood 4521, each on its own line of the grid
    // cell.
    historico(603, QStringLiteral("Maria D'Ávila"), QDate(2026, 2, 10), {{QStringLiteral("NUMERO_PEDIDO"), 4521}});
    // Must stay out of the quoted search; its name is used again at the end to open the window
    // with a customer already given.
    historico(604, QStringLiteral("Mario Souza"), QDate(2026, 2, 11));
    // Today's orders are not history.
    inserir(QStringLiteral("pedidos_descricao_mov"), {{QStringLiteral("CD_DESC"), 1}, {QStringLiteral("CD_ENTREGA"), 602}, {QStringLiteral("NOME"), QStringLiteral("Pizza")},
                                                      {QStringLiteral("COMPLEMENTO"), QStringLiteral("bem assada")}, {QStringLiteral("QUANTIDADE"), 1},
                                                      {QStringLiteral("TOTAL"), 48.0}});
    // IDX numbers the additions 1 and 2, the order in which the item text lists them. They hang on
    // the item through CD_DESC 1 and CD_ENTREGA 602.
    int idx = 0;
    for (const char *nome : {"Borda catupiry", "Azeitona"})
        inserir(QStringLiteral("pedidos_descricao_adicion_mov"), {{QStringLiteral("CD_DESC"), 1}, {QStringLiteral("CD_ENTREGA"), 602},
                                                                  {QStringLiteral("IDX"), ++idx}, {QStringLiteral("NOME"), QString::fromUtf8(nome)}});

    bool visto = false;
    Quando_Abrir<Tform_pedidos_cliente>([&](Tform_pedidos_cliente &f) {
        visto = true;
        // The window was opened with the box's prompt text, which must not be taken for a customer
        // name.
        EXPECT_EQ(f.ListBox1->count(), 0);
        EXPECT_EQ(f.DBGrid_Pedidos->rowCount(), 0);
        // The search with a quote in it.
        f.Pedir_Texto = [] { return QStringLiteral("a d'á"); };
        // Pedir_Texto was replaced just above, so the click gets its search text without a prompt
        // on screen.
        f.bt_clienteClick();
        ASSERT_TRUE(f.ListBox1->isVisible());
        QStringList nomes;
        for (int i = 0; i < f.ListBox1->count(); ++i) nomes << f.ListBox1->item(i)->text();
        // The fragment is found in either case of letters, and each spelling is listed once.
        EXPECT_EQ(nomes, (QStringList{QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("Maria D'Ávila")}));
        f.ListBox1->setCurrentRow(1);
        // The key goes to the window, not to the list, so the window itself must turn Return into
        // the choice of the current row.
        QTest::keyClick(&f, Qt::Key_Return);
        EXPECT_FALSE(f.ListBox1->isVisible());
        EXPECT_EQ(f.ed_cliente->text(), QStringLiteral("Maria D'Ávila"));
        // Three rows although the chosen spelling belongs to two orders: the orders are matched
        // without regard to case, which brings in 602.
        ASSERT_EQ(f.DBGrid_Pedidos->rowCount(), 3);
        // Newest day first; the scheduled iFood order, the iFood one, the store one.
        EXPECT_EQ(f.DBGrid_Pedidos->item(0, 0)->text(), QStringLiteral("0\nifood 7788\nAgendado 22/02/2026"));
        EXPECT_EQ(f.DBGrid_Pedidos->item(1, 0)->text(), QStringLiteral("103\nifood 4521\n10/02/2026"));
        // A store order has no iFood line: delivery number 601 - 500 = 101, then the date.
        EXPECT_EQ(f.DBGrid_Pedidos->item(2, 0)->text(), QStringLiteral("101\n01/02/2026"));
        EXPECT_EQ(f.DBGrid_Pedidos->item(2, 1)->text(), QStringLiteral("Maria D'Ávila\nRua A, 5, Boa Vista, Recife"));
        EXPECT_EQ(f.DBGrid_Pedidos->item(2, 2)->text(), QStringLiteral("44,50"));
        // Row backgrounds alternate, white on row 0 and grey on row 1.
        EXPECT_EQ(f.DBGrid_Pedidos->item(0, 0)->background().color(), QColor(Qt::white));
        EXPECT_EQ(f.DBGrid_Pedidos->item(1, 0)->background().color(), QColor(243, 242, 241));
        // The first order's items and timeline.
        ASSERT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->item(0, 1)->text(), QStringLiteral("Pizza\n -->bem assada\n --> (Borda catupiry) (Azeitona)"));
        EXPECT_EQ(f.painel->lb_status[1]->text(), QStringLiteral("Cancelado"));
        EXPECT_TRUE(f.painel->Verde(1));
        Fotografar(f, QStringLiteral("pedidos_cliente.png"));
        // Another order: its timeline only.
        f.DBGrid_Pedidos->setCurrentCell(2, 0);
        // Row 2 is order 601, with one status and no items, so whatever 602 left in the timeline
        // and the item grid must be cleared.
        EXPECT_TRUE(f.painel->lb_status[1]->text().isEmpty());
        EXPECT_TRUE(f.painel->Verde(0));
        EXPECT_EQ(f.DBGrid1->rowCount(), 0);
        // Esc: the list first, then the window.
        f.Pedir_Texto = [] { return QStringLiteral("ninguém"); };
        f.bt_clienteClick();
        // A search with no match leaves the list open but empty, so the next Esc has a list to
        // close.
        EXPECT_EQ(f.ListBox1->count(), 0);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.ListBox1->isVisible());
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    Abrir_Pedidos_Cliente(form.get(), QStringLiteral("Digite o código ou nome do cliente aqui"));
    EXPECT_TRUE(visto);

    // Opened with the delivery screen's customer: that one name, its orders loaded.
    Quando_Abrir<Tform_pedidos_cliente>([&](Tform_pedidos_cliente &f) {
        // A given name acts as a finished search: one name in the list and its single order, 604,
        // in the grid.
        EXPECT_EQ(f.ListBox1->count(), 1);
        EXPECT_EQ(f.DBGrid_Pedidos->rowCount(), 1);
        f.reject();
    });
    Abrir_Pedidos_Cliente(form.get(), QStringLiteral("Mario Souza"));
}
