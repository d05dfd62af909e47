// The four title lists: each filter with its total, a quote in the name, clearing the name, the
// number and due-date filters and what they ignore, picks from the open lists (back to the title
// screen) and from the settled lists (the title screen opens over the list, which stays open).

#include "cash_finance/apoio_financeiro.h"

#include "cash_finance/unit_abrir_contas.h"
#include "cash_finance/unit_titulo.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

// Seeds four receivables and two payables before each test; the rows given a last argument of 1
// are the settled ones. Expected rows, keys and totals below are worked out from these values by
// hand, so changing a row means recalculating them.
class Listas : public FinanceiroTeste {
protected:
    void SetUp() override {
        FinanceiroTeste::SetUp();
        // The open receivables fall due on the 5th, 15th and 25th, so a range from the 5th to the
        // 15th touches both of its ends. They add up to 100.50 + 1200 + 10 = 1310.50.
        titulo(TTipoTitulo::Receber, 1, QStringLiteral("A-100"), QStringLiteral("Padaria D'Oeste"), QStringLiteral("05/03/2026"),
               QStringLiteral("100.50"));
        // A small "a" among capitals lets the number filter prove that it ignores letter case.
        titulo(TTipoTitulo::Receber, 2, QStringLiteral("a-200"), QStringLiteral("Mercado Central"), QStringLiteral("15/03/2026"),
               QStringLiteral("1200"));
        titulo(TTipoTitulo::Receber, 3, QStringLiteral("B-300"), QStringLiteral("PADARIA SOL"), QStringLiteral("25/03/2026"),
               QStringLiteral("10"));
        // Shares its customer with A-100 and falls inside the date range used below. If it leaked
        // into the open list, the "pad" search would show it and the total would be 999 higher.
        titulo(TTipoTitulo::Receber, 4, QStringLiteral("C-400"), QStringLiteral("Padaria D'Oeste"), QStringLiteral("10/03/2026"),
               QStringLiteral("999"), 1);
        // Payables count their keys from 1 again, so a key identifies a title only together with
        // its type.
        titulo(TTipoTitulo::Pagar, 1, QStringLiteral("DUP 1"), QStringLiteral("Distribuidora X"), QStringLiteral("10/03/2026"),
               QStringLiteral("30"));
        titulo(TTipoTitulo::Pagar, 2, QStringLiteral("DUP 2"), QStringLiteral("Distribuidora Y"), QStringLiteral("10/03/2026"),
               QStringLiteral("70"), 1);
    }
    // Reads the text as the grid displays it, for instance "1.200,00" and not 1200. It asks the
    // grid for its model at each call, and an empty grid gives an empty list.
    static QStringList coluna(TTelaListaTitulos &l, int c) {
        QStringList r;
        QAbstractItemModel *m = l.grid->model();
        for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, c).data().toString();
        return r;
    }
    // Types as a user would, so the handlers for keystrokes run, which a plain setText would not
    // fully imitate. Backspace removes the selected text in one edit; with an empty text nothing
    // more is typed and the field stays empty.
    static void digitar(QLineEdit *e, const QString &texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
    }
};

} // namespace

TEST_F(Listas, FiltrosComTotais) {
    Tform_abrir_contas_receber l;
    l.Hint = QStringLiteral("CONTAS_RECEBER");
    l.show();
    EXPECT_EQ(l.focusWidget(), l.edit_cliente);
    // By key, due date and number without regard to case, the seeds come in this same order, so
    // this check does not tell those orders apart.
    EXPECT_EQ(coluna(l, 0), (QStringList{"A-100", "a-200", "B-300"}));
    EXPECT_EQ(coluna(l, 4), (QStringList{"100,50", "1.200,00", "10,00"}));
    EXPECT_EQ(l.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    EXPECT_EQ(l.lb_total->text(), QStringLiteral("TOTAL R$ 1.310,50"));
    Fotografar(l, QStringLiteral("financeiro_lista_receber.png"));

    // The name at each keystroke, in capitals, a quote included; clearing lists all again.
    struct Caso {
        QString texto;
        QStringList numeros;
        QString total;
    };
    // "pad" finds 100.50 + 10 = 110.50. "%" finds nothing because it is taken as a plain
    // character, not as a wildcard. The empty text must stay last: it brings back the three rows
    // that the number checks below start from.
    const std::vector<Caso> nomes = {{QStringLiteral("pad"), {"A-100", "B-300"}, QStringLiteral("TOTAL R$ 110,50")},
                                     {QStringLiteral("d'o"), {"A-100"}, QStringLiteral("TOTAL R$ 100,50")},
                                     {QStringLiteral("%"), {}, QStringLiteral("TOTAL R$ 0,00")},
                                     {QStringLiteral("x' or '1'='1"), {}, QStringLiteral("TOTAL R$ 0,00")},
                                     {QString(), {"A-100", "a-200", "B-300"}, QStringLiteral("TOTAL R$ 1.310,50")}};
    for (const Caso &c : nomes) {
        digitar(l.edit_cliente, c.texto);
        // The field turns the text into capitals, yet the search must still find "Padaria
        // D'Oeste", stored in mixed case.
        EXPECT_EQ(l.edit_cliente->text(), c.texto.toUpper());
        EXPECT_EQ(coluna(l, 0), c.numeros) << c.texto.toStdString();
        EXPECT_EQ(l.lb_total->text(), c.total) << c.texto.toStdString();
    }

    // The number on Enter (blanks alone do nothing), whatever the letter case stored.
    digitar(l.edit_numero, QStringLiteral("   "));
    QTest::keyClick(l.edit_numero, Qt::Key_Return);
    EXPECT_EQ(coluna(l, 0).size(), 3);
    digitar(l.edit_numero, QStringLiteral("a-"));
    // Typing a number does not filter by itself: all three rows stay until Enter.
    EXPECT_EQ(coluna(l, 0).size(), 3);
    QTest::keyClick(l.edit_numero, Qt::Key_Return);
    EXPECT_EQ(coluna(l, 0), (QStringList{"A-100", "a-200"}));
    EXPECT_EQ(l.lb_total->text(), QStringLiteral("TOTAL R$ 1.300,50"));

    // Due dates on Enter in the second date: both ends included; an incomplete date or a start
    // after the end.
    l.mask_data_ini->setText(QStringLiteral("05/03/2026"));
    l.mask_data_fim->setText(QStringLiteral("15/03/2026"));
    l.mask_data_fim->setFocus();
    QTest::keyClick(l.mask_data_fim, Qt::Key_Return);
    EXPECT_EQ(coluna(l, 0), (QStringList{"A-100", "a-200"}));
    EXPECT_EQ(coluna(l, 2), (QStringList{"05/03/2026", "15/03/2026"}));
    // An incomplete date leaves the previous result alone. The two rows are those of the last
    // valid range; a dropped filter would show three.
    l.mask_data_fim->setText(QStringLiteral("3/2026"));
    QTest::keyClick(l.mask_data_fim, Qt::Key_Return);
    EXPECT_EQ(coluna(l, 0), (QStringList{"A-100", "a-200"}));
    l.mask_data_ini->setText(QStringLiteral("26/03/2026"));
    l.mask_data_fim->setText(QStringLiteral("01/03/2026"));
    QTest::keyClick(l.mask_data_fim, Qt::Key_Return);
    EXPECT_TRUE(coluna(l, 0).isEmpty());
    EXPECT_EQ(l.lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));

    // A pick on the empty grid does nothing; Down moves into the grid.
    l.Escolher(0);
    EXPECT_TRUE(l.isVisible());
}

TEST_F(Listas, EscolhaNaListaAbertaVoltaAoTitulo) {
    Tform_contas_receber tela;
    tela.show();
    // The callback has to be registered before the key that opens the list. It does its work while
    // the list is open, and the checks on the title screen come after the list has closed.
    Quando_Abrir<Tform_abrir_contas_receber>([](Tform_abrir_contas_receber &l) {
        EXPECT_EQ(l.Hint, QStringLiteral("CONTAS_RECEBER"));
        QTest::keyClicks(l.edit_cliente, QStringLiteral("mercado"));
        QTest::keyClick(l.edit_cliente, Qt::Key_Down);
        EXPECT_EQ(l.focusWidget(), l.grid);
        // The typed name leaves a-200 as the single row, so Enter picks key 2 although it is row
        // 0.
        QTest::keyClick(l.grid, Qt::Key_Return);
    });
    QTest::keyClick(tela.focusWidget(), Qt::Key_F4);
    EXPECT_EQ(tela.Chave_Carregada, 2);
    EXPECT_EQ(tela.edit_numero->text(), QStringLiteral("a-200"));
    EXPECT_EQ(tela.edit_cliente->text(), QStringLiteral("Mercado Central"));

    // Payables: the same with the payable screen; the settled one is not listed.
    Tform_contas_pagar pagar;
    pagar.show();
    QStringList vistos;
    // The rows are copied out to a variable because the list exists only during Consultar().
    Quando_Abrir<Tform_abrir_contas_pagar>([&](Tform_abrir_contas_pagar &l) {
        vistos = coluna(l, 0);
        EXPECT_EQ(l.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fornecedor"));
        l.Escolher(0);
    });
    pagar.Consultar();
    EXPECT_EQ(vistos, QStringList{"DUP 1"});
    EXPECT_EQ(pagar.Chave_Carregada, 1);

    // A list opened with another request only closes.
    Tform_abrir_contas_receber outra;
    outra.Hint = QStringLiteral("OUTRA");
    outra.show();
    // Empties the title screen first, so the key stays 0 unless the pick on row 0 wrongly loads a
    // title into it.
    tela.bt_NovoClick();
    outra.Escolher(0);
    EXPECT_FALSE(outra.isVisible());
    EXPECT_EQ(tela.Chave_Carregada, 0);
}

TEST_F(Listas, EscolhaNaListaDeBaixadosAbreOTituloEFicaAberta) {
    Tform_abrir_contas_recebidas l;
    l.Hint = QStringLiteral("CONTAS_RECEBER");
    l.show();
    EXPECT_EQ(coluna(l, 0), QStringList{"C-400"});
    // The customer is column 3 here but column 1 in the open list, so column numbers cannot be
    // carried from one list to the other.
    EXPECT_EQ(l.grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    EXPECT_EQ(l.lb_total->text(), QStringLiteral("TOTAL R$ 999,00"));
    QString visto;
    bool baixado = false;
    // Number and settled label are read while the title screen is showing, since isVisible() is
    // false once it closes. reject() then ends the screen and leaves the list below it.
    Quando_Abrir<Tform_contas_receber>([&](Tform_contas_receber &t) {
        visto = t.edit_numero->text();
        baixado = t.lb_baixado->isVisible();
        EXPECT_EQ(t.Hint, QStringLiteral("CONTAS_RECEBIDAS"));
        t.reject();
    });
    l.Escolher(0);
    EXPECT_EQ(visto, QStringLiteral("C-400"));
    EXPECT_TRUE(baixado);
    EXPECT_TRUE(l.isVisible());

    Tform_abrir_contas_pagas p;
    // The pick works with the request spelled CONTAS_PGAR, while CONTAS_PAGAR serves further down
    // as the request that picks nothing. Changing either text changes what the test covers.
    p.Hint = QStringLiteral("CONTAS_PGAR");
    p.show();
    EXPECT_EQ(coluna(p, 0), QStringList{"DUP 2"});
    // Emptied so that a callback that does not run fails the check below.
    visto.clear();
    Quando_Abrir<Tform_contas_pagar>([&](Tform_contas_pagar &t) {
        visto = t.edit_cliente->text();
        t.reject();
    });
    p.Escolher(0);
    EXPECT_EQ(visto, QStringLiteral("Distribuidora Y"));
    EXPECT_TRUE(p.isVisible());
    // Another request picks nothing.
    p.Hint = QStringLiteral("CONTAS_PAGAR");
    QApplication::processEvents();
    p.Escolher(0);
    EXPECT_TRUE(p.isVisible());
}

TEST_F(Listas, ListaVaziaMostraZero) {
    // Removes open and settled payables alike, so the list opens with no rows at all.
    executar(QStringLiteral("delete from contas_pagar"));
    Tform_abrir_contas_pagar l;
    l.show();
    EXPECT_EQ(l.grid->model()->rowCount(), 0);
    EXPECT_EQ(l.lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    // Enter with no row to pick must leave the list open; Escape in the name field is what closes
    // it.
    QTest::keyClick(l.grid, Qt::Key_Return);
    EXPECT_TRUE(l.isVisible());
    QTest::keyClick(l.edit_cliente, Qt::Key_Escape);
    EXPECT_FALSE(l.isVisible());
}
