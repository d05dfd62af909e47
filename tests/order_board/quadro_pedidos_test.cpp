// The order board on a seeded business day: every tab lists exactly its rows in its order, the
// header follows the tab, the keys do what the board's table says (Esc, Ctrl held, Ctrl+F,
// Enter, Ctrl+P to the CUPS PDF printer, Ctrl+Enter per tab, F1), the double-click fills the
// current-order context with the menu's labels, and a refresh keeps the grid where it was.

#include "order_board/apoio_menu.h"

#include "order_board/status_pedido.h"
#include "order_board/unit_pedidos.h"
#include "order_board/unit_selecionar_entregador.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/telas_teste.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// The tab number is the shared index here: the page of PageControl1, the model in modelos and the
// view in grades for one tab all sit at the same position, so each helper needs just the aba to
// reach them.
class Quadro : public MenuPedidos {
protected:
    // Reads the keys from the model, not from the view, so it works for a tab that is not on
    // screen and leaves the current tab, focus and selection alone.
    QStringList chaves(int aba) {
        QStringList r;
        for (int i = 0; i < form->modelos[aba]->rowCount(); ++i) r << form->modelos[aba]->Chave(i);
        return r;
    }
    // The order matters: a widget on a hidden page cannot take the focus, so the tab is made
    // current and its change handled before setFocus. Tests that need what the tab change itself
    // fills in, such as a courier picker, also go through here.
    QTableView *grade(int aba) {
        form->PageControl1->setCurrentIndex(aba);
        QApplication::processEvents();
        form->grades[aba]->setFocus();
        return form->grades[aba];
    }
    // A missing key ends this helper only, since a gtest ASSERT returns from the function it
    // stands in. The test fails but goes on with whatever row was current before.
    void linha(int aba, const QString &chave) {
        QTableView *g = grade(aba);
        const int l = form->modelos[aba]->Linha(chave);
        ASSERT_GE(l, 0) << chave.toStdString();
        g->setCurrentIndex(form->modelos[aba]->index(l, 0));
    }
    // The action menu's stand-in: it records its opening and reads the order through the board's
    // data source while it is open.
    void menuLendo(TelasGravadas &menu, qint64 &lido) {
        // The lambda keeps references to menu and lido, so both must stay alive as long as a key
        // or double-click can still open this screen. Tests call this after building the
        // TelasGravadas, because the registration made here is the one that must answer.
        Registro_Telas().Registrar(QStringLiteral("Tform_menu_pedidos"), [this, &menu, &lido](QWidget *) {
            menu.abertas << QStringLiteral("Tform_menu_pedidos");
            // Read during the opening, not after it: the test later compares lido with the chosen
            // order, which proves that the board's data source stood on that order while the menu
            // was open. A board without a data source gives -1, which no seeded order has as its
            // number.
            lido = form->DS_Pedidos ? form->DS_Pedidos->FieldByName(QStringLiteral("CD_ENTREGA")).AsLargeInt() : -1;
            return 0;
        });
    }
    // Sends the key straight to the grid of that tab without changing tab or row, so linha or
    // grade has to run first when the outcome depends on the current row.
    void tecla(int aba, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(form->grades[aba], k, m); }
};

} // namespace

TEST_F(Quadro, CadaAbaListaExatamenteSuasLinhasNaSuaOrdem) {
    // Indexed by tab number, so the position of each list counts. The list for Aba_Todos stays
    // empty and is skipped in the loop; dropping it would shift the scheduled tab's 111 to the
    // wrong index.
    const std::vector<QStringList> esperado = {
        {"102", "103", "101"},  // production, by delivery number
        {"102"},                // only the late one (yesterday's ready-by moment)
        {"105", "104"},
        {"106"},
        {"107"},
        {"112", "108"},
        {"109"},
        {"IF-9"},
        {"950", "951"},
        {"110"},
        {},  // checked by number below: two orders share number 3
        {"111"},
    };
    for (int aba = 0; aba < kNumAbasPedidos; ++aba) {
        SCOPED_TRACE(Aba_Quadro(aba).legenda.toStdString());
        EXPECT_EQ(form->PageControl1->tabText(aba), Aba_Quadro(aba).legenda);
        // This tab shows every status together, and a key list would not show the rule that
        // matters: rows run by delivery number downwards, with the two orders numbered 3 side by
        // side.
        if (aba != Aba_Todos) {
            EXPECT_EQ(chaves(aba), esperado[static_cast<size_t>(aba)]);
        }
    }
    QStringList numeros;
    for (int i = 0; i < form->modelos[Aba_Todos]->rowCount(); ++i) numeros << form->modelos[Aba_Todos]->Texto(i, 0);
    EXPECT_EQ(numeros.join(','), QStringLiteral("10,9,8,7,6,5,4,3,3,2,1"));

    // Computed texts as the grids show them.
    const TModeloPedidos &producao = *form->modelos[Aba_Producao];
    // Row 2 is order 101, the third key of the production list above. These row numbers count from
    // zero and depend on the order just checked, so a new seeded production order can break them.
    EXPECT_EQ(producao.Texto(2, 4), QStringLiteral("SubTotal R$ 40,00\r\nTaxa R$ 5,00\r\nTotal R$ 35,00\r\n"));
    EXPECT_EQ(producao.Texto(2, 3), QStringLiteral("0/4"));  // no ready-item counts: none of the item total
    EXPECT_EQ(form->modelos[Aba_Aguardando_Saida]->Texto(0, 5), QStringLiteral("JOÃO\r\nTroco para R$ 100,00\r\nR$ 32,50"));
    EXPECT_EQ(form->modelos[Aba_Prontos]->Texto(0, 3), QStringLiteral("Rua das Flores 12A, Centro - Recife-PE"));
    EXPECT_EQ(form->modelos[Aba_Ifood]->Texto(0, 3), QStringLiteral("SubTotal R$ 50,00\r\nTaxa R$ 6,00\r\nTotal R$ 46,00\r\n"));
    EXPECT_EQ(form->modelos[Aba_Agendados]->Texto(0, 4), QStringLiteral("Entrega agendada \r\n07/03/2026\r\n18:30 - 19:00\r\n"));
    // Rows 0 and 1 are 950 and 951. Their colours come from the model through BackgroundRole, so
    // they can be checked without painting the grid.
    EXPECT_EQ(form->modelos[Aba_App]->data(form->modelos[Aba_App]->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(form->modelos[Aba_App]->data(form->modelos[Aba_App]->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));

    // Rows 65 high under a title row of 30, the columns at their widths.
    QTableView *g = form->grades[Aba_Producao];
    EXPECT_EQ(g->rowHeight(0), 65);
    EXPECT_EQ(g->horizontalHeader()->height(), 30);
    EXPECT_EQ(g->columnWidth(2), 346);
    // Several production rows can be marked at once, while the out-for-delivery grid holds a
    // single selected row.
    EXPECT_EQ(g->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(form->grades[Aba_Saiu]->selectionMode(), QAbstractItemView::SingleSelection);
}

// A row shows the whole of its cells: a long address over several lines and the courier with
// the change to take make it taller; a row whose cells fit keeps the board's 65.
TEST_F(Quadro, LinhaMostraEnderecoETrocoInteiros) {
    // Only 105 gets the long address. 104 stays on the same tab with a short one, so the last two
    // checks can tell a height set per row from one height given to the whole grid.
    db.executar(QStringLiteral("update pedidos set rua = 'das Acácias Amarelas do Jardim Botânico', "
                               "bairro = 'Parque Residencial das Flores', cidade = 'São José dos Campos' where cd_entrega = 105"));
    form->Atualizar_Aba(Aba_Prontos);
    // Measures each cell of one row as text wrapped to its column and requires the row to be at
    // least that high. The lambda returns nothing because ASSERT_GE can only be used in a function
    // returning void.
    const auto cabe = [&](int aba, const QString &chave) {
        QTableView *g = form->grades[aba];
        const TModeloPedidos &m = *form->modelos[aba];
        const int l = m.Linha(chave);
        ASSERT_GE(l, 0);
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(l, c);
            // A font given by the model for a cell takes precedence over the grid's own font.
            // Measuring a larger or bolder cell with the grid's font would give too small a height
            // and let cut text pass.
            QFont fonte = g->font();
            if (const QVariant f = m.data(i, Qt::FontRole); f.isValid()) fonte = f.value<QFont>();
            // The model's texts use carriage return plus line feed and may end with one, as the
            // totals do. They are reduced to plain line feeds and the trailing ones dropped,
            // otherwise an empty last line would be counted as text that has to fit.
            QString texto = m.data(i, Qt::DisplayRole).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            while (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
            // The width is the column's less 6 pixels for the cell's side margins, and the height
            // of 100000 is just a ceiling that no text reaches, so only the width forces a line
            // break.
            const int altura = QFontMetrics(fonte)
                                   .boundingRect(QRect(0, 0, g->columnWidth(c) - 6, 100000), Qt::AlignTop | Qt::TextWordWrap, texto)
                                   .height();
            // Four pixels of the row are kept out of the space for text: a row of 65 must hold its
            // tallest cell in 61.
            EXPECT_GE(g->rowHeight(l) - 4, altura) << chave.toStdString() << " " << c << " " << texto.toStdString();
        }
    };
    cabe(Aba_Prontos, QStringLiteral("105"));
    cabe(Aba_Aguardando_Saida, QStringLiteral("106"));
    EXPECT_GT(form->grades[Aba_Prontos]->rowHeight(form->modelos[Aba_Prontos]->Linha(QStringLiteral("105"))), 65);
    EXPECT_EQ(form->grades[Aba_Prontos]->rowHeight(form->modelos[Aba_Prontos]->Linha(QStringLiteral("104"))), 65);
}

TEST_F(Quadro, CabecalhoECoresPorAba) {
    struct Caso {
        int aba;
        const char *cabecalho;
        QColor cor;
        bool botoesIfood;
    } casos[] = {
        {0, "Relação de Pedidos - (Produção)", QColor(0, 0, 0), true},
        {1, "Relação de Pedidos - (Em atraso)", QColor(202, 0, 0), true},
        {2, "Relação de Pedidos - (Prontos)", QColor(136, 136, 0), true},
        {3, "Relação de Pedidos - (Aguardando saída)", QColor(0, 0, 0), true},
        {4, "Relação de Pedidos - (Saiu para entrega)", QColor(0, 128, 0), true},
        {5, "Relação de Pedidos - (Entregues)", QColor(0, 0, 0), true},
        {6, "Relação de Pedidos - (Cancelados)", QColor(0, 0, 0), true},
        {7, "Relação de Pedidos - (ifood)", QColor(0, 0, 0), true},
        {8, "Relação de Pedidos - (App)", QColor(0, 0, 0), true},
        {9, "Pedidos aguardando retirada", QColor(0, 0, 0), false},
        {10, "Relação de todos os pedidos", QColor(0, 0, 0), false},
        {11, "Pedidos agendados", QColor(0, 0, 0), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cabecalho);
        // The page is changed directly and events are processed before the checks, so the header
        // and colours seen are those set by the tab change, not by a click on a side panel.
        form->PageControl1->setCurrentIndex(c.aba);
        QApplication::processEvents();
        EXPECT_EQ(form->Panel5->text(), QString::fromUtf8(c.cabecalho));
        // The colour is looked up on the widget that holds Panel5, as the header strip is painted
        // there. The side panels must take the same colour, so all of them change with the tab,
        // not just the one that belongs to it.
        EXPECT_EQ(form->Panel5->parentWidget()->palette().color(QPalette::Window), c.cor);
        for (TPainelBotao *p : form->paineis) EXPECT_EQ(p->palette().color(QPalette::Window), c.cor);
        // isHidden tells whether the button itself was hidden, whatever its parents do. isVisible
        // would also be false when a parent is not shown.
        EXPECT_EQ(!form->bt_confirmar_todos->isHidden(), c.botoesIfood);
    }
    // The side panels open their tabs.
    form->paineis[3]->Clicar();
    // Panels have an order of their own that is not the tab order: panel 3 leads to tab 2 and
    // panel 0 to tab 7. Never index paineis with a tab number.
    EXPECT_EQ(form->PageControl1->currentIndex(), static_cast<int>(Aba_Prontos));
    form->paineis[0]->Clicar();
    EXPECT_EQ(form->PageControl1->currentIndex(), static_cast<int>(Aba_Ifood));
}

TEST_F(Quadro, DuploCliqueEEnterPreenchemOContextoComOsRotulosDoMenu) {
    TelasGravadas menu({QStringLiteral("Tform_menu_pedidos")});
    qint64 lido = 0;
    menuLendo(menu, lido);
    linha(Aba_Aguardando_Saida, QStringLiteral("106"));
    tecla(Aba_Aguardando_Saida, Qt::Key_Return);
    ASSERT_EQ(menu.abertas, QStringList{QStringLiteral("Tform_menu_pedidos")});
    const TContextoPedido &c = Contexto_Pedido();
    EXPECT_EQ(c.Pedido_Atual, QStringLiteral("106"));
    EXPECT_EQ(c.Cd_Entrega_Atual, QStringLiteral("106"));
    // The context joins street, number, district and city with bare commas and no "Rua" in front,
    // unlike the readable address in the grid of ready orders. Code that takes the context's
    // address apart relies on this form.
    EXPECT_EQ(c.Endereco_Pedido_Atual, QStringLiteral("das Flores,12,Centro,Recife-PE"));
    EXPECT_EQ(c.Tipo_Pedido_Atual, QStringLiteral("DELIVERY"));
    EXPECT_EQ(c.rotulos.lb_status, QStringLiteral("Iniciar entrega"));
    EXPECT_EQ(c.rotulos.lb_entregador, QStringLiteral("JOÃO"));
    EXPECT_EQ(c.rotulos.lb_feito_por, QStringLiteral("LOJA"));
    // The date label is built from the delivery number, the day and the time, so order 106 starts
    // with 6 and not with its key. The day is today's because the seeded business day follows the
    // clock.
    EXPECT_EQ(c.rotulos.lb_data, QStringLiteral("6 - ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                     QStringLiteral(" - 00:00:01"));
    EXPECT_EQ(lido, 106);

    // The labels by tab.
    struct Caso {
        int aba;
        QString chave, status, entregador, cancelar, alterar, hint;
    } casos[] = {
        {Aba_Producao, "102", "Pedido pronto", "Selecionar entregador", "Cancelar pedido", "Alterar pedido", ""},
        {Aba_Prontos, "104", "Selecionar entregador", "", "Cancelar pedido", "Alterar pedido", ""},
        {Aba_Saiu, "107", "Pedido entregue", "", "Cancelar pedido", "Alterar pedido", ""},
        {Aba_Entregues, "108", "", "", "", "", "ENTREGUE"},
        {Aba_Cancelados, "109", "", "", "", "", "ENTREGUE"},
        {Aba_Todos, "110", "Pedido entregue", "", "Cancelar pedido", "Alterar pedido", ""},
        {Aba_Todos, "109", "", "", "", "", "ENTREGUE"},
        {Aba_Todos, "104", "", "", "Cancelar pedido", "Alterar pedido", "ENTREGUE"},
    };
    // On the tab of all orders the labels follow the order's status: 110 can be delivered, 109 is
    // cancelled and gets no action. Order 104 shows that the tab counts too: from the ready tab
    // its status label offers the courier choice, from the tab of all orders it is empty, though
    // cancel and edit remain.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.chave.toStdString());
        linha(k.aba, k.chave);
        // The signal is emitted by hand with the row that linha made current, so the check does
        // not depend on where the row lies on the screen.
        Q_EMIT form->grades[k.aba]->doubleClicked(form->grades[k.aba]->currentIndex());
        const TRotulosMenu &r = Contexto_Pedido().rotulos;
        EXPECT_EQ(Contexto_Pedido().Cd_Entrega_Atual, k.chave);
        EXPECT_EQ(lido, k.chave.toLongLong());
        EXPECT_EQ(r.lb_status, k.status);
        EXPECT_EQ(r.lb_selecionar_entregador, k.entregador);
        EXPECT_EQ(r.lb_cancelar, k.cancelar);
        EXPECT_EQ(r.lb_alterar_pedido, k.alterar);
        EXPECT_EQ(r.Hint, k.hint);
    }
    // One opening by Enter at the start plus one for each of the eight cases makes nine. A
    // double-click that opened the menu twice, or not at all, would show here even if the labels
    // were right.
    EXPECT_EQ(menu.abertas.size(), 1 + std::size(casos));

    // Enter on the scheduled tab opens nothing; a double-click there does, without a refresh.
    menu.abertas.clear();
    linha(Aba_Agendados, QStringLiteral("111"));
    tecla(Aba_Agendados, Qt::Key_Return);
    EXPECT_TRUE(menu.abertas.isEmpty());
    form->Abrir_Pedido_Da_Grade(Aba_Agendados);
    EXPECT_EQ(Contexto_Pedido().rotulos.Hint, QStringLiteral("AGENDADO"));
    EXPECT_TRUE(Contexto_Pedido().Pedido_App_Atual.isEmpty());
    EXPECT_EQ(menu.abertas.size(), 1);
}

TEST_F(Quadro, DuploCliqueAbreOMenuRevisoesAbremEGradeVaziaNadaAbre) {
    TelasGravadas menu({QStringLiteral("Tform_menu_pedidos")});
    linha(Aba_Producao, QStringLiteral("101"));
    tecla(Aba_Producao, Qt::Key_Return);
    EXPECT_EQ(menu.abertas, QStringList{QStringLiteral("Tform_menu_pedidos")});
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    EXPECT_EQ(Contexto_Pedido().Pedido_Atual, QStringLiteral("101"));
    EXPECT_EQ(Contexto_Pedido().Cupom_Desconto_Atual, QString());
    // Forgets the messages so far, so that the checks for no message below cover only the empty
    // tab and the two inboxes.
    dialogosTeste().limpar();

    db.executar(QStringLiteral("delete from pedidos where status='7 - RETIRAR'"));
    // The rows were deleted behind the board's back, so the models must be reloaded first. Only
    // then is the pickup grid empty, and both Enter and the double-click route have to cope with
    // having no current row.
    form->Atualizar_Quadro();
    grade(Aba_Retirada);
    tecla(Aba_Retirada, Qt::Key_Return);
    form->Abrir_Pedido_Da_Grade(Aba_Retirada);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    // The app inbox opens its review; the iFood inbox only while iFood works.
    TelasGravadas revisoes({QStringLiteral("Tform_confirmar_pedido_APP"), QStringLiteral("Tform_pedidos_confirmar")});
    // No row was chosen on this tab and it is not even the one on screen, yet the context receives
    // 950, the first order of the inbox.
    form->Abrir_Pedido_Da_Grade(Aba_App);
    EXPECT_EQ(Contexto_Pedido().Pedido_Atual, QStringLiteral("950"));
    EXPECT_EQ(Contexto_Pedido().Pedido_App_Atual, QStringLiteral("950"));
    EXPECT_EQ(revisoes.abertas, QStringList{QStringLiteral("Tform_confirmar_pedido_APP")});
    form->Abrir_Pedido_Da_Grade(Aba_Ifood);
    // iFood is still off, so the count stays at the one app review opened before. Once the flag is
    // set the same call opens the iFood review, with no reload of the board in between.
    EXPECT_EQ(revisoes.abertas.size(), 1);
    Variaveis().ifood.Ifood_Ativo = true;
    form->Abrir_Pedido_Da_Grade(Aba_Ifood);
    EXPECT_EQ(Contexto_Pedido().Pedido_Atual, QStringLiteral("IF-9"));
    EXPECT_EQ(revisoes.abertas.last(), QStringLiteral("Tform_pedidos_confirmar"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(Quadro, CtrlFLocalizaSoNoDiaDeNegocioEIgnoraTexto) {
    TelasGravadas menu({QStringLiteral("Tform_menu_pedidos")});
    qint64 lido = 0;
    menuLendo(menu, lido);
    // One answer for each of the four key presses below, in this order: text that is no number, a
    // number found, a number nobody has, and a cancelled order. A further Ctrl+F would find the
    // list empty, so add an answer with each new press.
    QStringList respostas{QStringLiteral("abc"), QStringLiteral("3"), QStringLiteral("77"), QStringLiteral("9")};
    // Replaces the modal number prompt, which would otherwise wait for an operator. Setting ok to
    // true stands for confirming it, so "abc" tests the handling of bad text and not a cancelled
    // prompt.
    form->Pedir_Numero = [&](bool *ok) {
        *ok = true;
        return respostas.takeFirst();
    };
    tecla(Aba_Producao, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(menu.abertas.isEmpty());
    tecla(Aba_Producao, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(menu.abertas.size(), 1);
    // Number 3 of the business day, not the one of the day before.
    EXPECT_EQ(Contexto_Pedido().Pedido_Atual, QStringLiteral("101"));
    EXPECT_EQ(Contexto_Pedido().rotulos.lb_status, QStringLiteral("Pedido pronto"));
    EXPECT_EQ(lido, 101);
    tecla(Aba_Producao, Qt::Key_F, Qt::ControlModifier);
    // Number 77 belongs to no order, and the search ends quietly: the menu count stays at one, and
    // the last line of the test checks that no message was shown either.
    EXPECT_EQ(menu.abertas.size(), 1);
    // A cancelled order: neither cancel nor edit nor a status step.
    tecla(Aba_Producao, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(menu.abertas.size(), 2);
    const TRotulosMenu &r = Contexto_Pedido().rotulos;
    EXPECT_TRUE(r.lb_status.isEmpty() && r.lb_cancelar.isEmpty() && r.lb_alterar_pedido.isEmpty() && r.lb_selecionar_entregador.isEmpty());
    EXPECT_EQ(r.Hint, QStringLiteral("ENTREGUE"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(Quadro, CtrlPImprimeNaImpressoraCupsEm40Ou32Colunas) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    db.b().pasta().definir(QStringLiteral("porta_imp_delivery"), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    for (const char *tamanho : {"40", "32"}) {
        SCOPED_TRACE(tamanho);
        // The paper width is changed while the board stays open, so the ticket must be laid out
        // from the setting as it is at the moment of printing.
        db.b().pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QLatin1String(tamanho));
        // The files already there are noted before the key is sent. CUPS works in its own time, so
        // the test then waits for a file that is not in this list instead of looking once.
        const QStringList antes = cups.pdfs();
        linha(Aba_Saiu, QStringLiteral("107"));
        tecla(Aba_Saiu, Qt::Key_P, Qt::ControlModifier);
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty());
        const QString texto = Texto_Do_Pdf(pdf, true);
        // The ticket pads the delivery number to three digits, so order 107, whose number is 7,
        // prints as 007.
        EXPECT_TRUE(texto.contains(QStringLiteral("Nº ENTREGA: 007"))) << texto.toStdString();
        // One comparison covers both widths: the text must be present with 32 columns and absent
        // with 40.
        EXPECT_EQ(texto.contains(QStringLiteral("Nome: CLIENTE:")), QLatin1String(tamanho) == QLatin1String("32")) << texto.toStdString();
    }
    // Not on the iFood inbox nor on the scheduled orders.
    const QStringList antes = cups.pdfs();
    // The job count is needed beside the file list. A job sent by mistake might not have produced
    // its PDF yet when the test looks, but it would already have raised the count.
    const int trabalhos = cups.trabalhos();
    linha(Aba_Ifood, QStringLiteral("IF-9"));
    tecla(Aba_Ifood, Qt::Key_P, Qt::ControlModifier);
    linha(Aba_Agendados, QStringLiteral("111"));
    tecla(Aba_Agendados, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(cups.trabalhos(), trabalhos);
    EXPECT_EQ(cups.pdfs(), antes);
}

TEST_F(Quadro, CtrlEnterRodaAEtapaDeCadaAba) {
    // "Em produção": the ready step of the current row after the question.
    linha(Aba_Producao, QStringLiteral("101"));
    // The refusal comes first, on the same row, to show that "no" writes nothing and still leaves
    // the refresh timer running. A timer left stopped after the question would freeze the board.
    dialogosTeste().responder(false);
    tecla(Aba_Producao, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(status(101), QStringLiteral("1 - ABERTO"));
    // The operator is asked by delivery number, 3, while the step works on the order's key, 101.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Executar comando de **PEDIDO PRONTO** entrega nº: 3?")));
    EXPECT_TRUE(form->Timer1->isActive());
    dialogosTeste().responder(true);
    tecla(Aba_Producao, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(status(101), QStringLiteral("4 - PRONTO"));
    EXPECT_TRUE(form->Timer1->isActive());
    // The test asks for no reload here: the step itself has to refresh both tabs, taking the order
    // out of production and listing it among the ready ones.
    EXPECT_FALSE(chaves(Aba_Producao).contains(QStringLiteral("101")));
    EXPECT_TRUE(chaves(Aba_Prontos).contains(QStringLiteral("101")));

    // "Em atraso": the late iFood delivery order (iFood work off) becomes ready.
    linha(Aba_Atraso, QStringLiteral("102"));
    dialogosTeste().responder(true);
    tecla(Aba_Atraso, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(status(102), QStringLiteral("4 - PRONTO"));

    // "Prontos": the listed courier to the current row, no question.
    linha(Aba_Prontos, QStringLiteral("104"));
    form->cb_entregadores->setCurrentIndex(1);  // JOÃO, by short name after ANA
    tecla(Aba_Prontos, Qt::Key_Return, Qt::ControlModifier);
    // The stored texts may be padded with blanks, so each is trimmed before joining. The courier's
    // code and name come apart from the single text in the picker.
    EXPECT_EQ(local(QStringLiteral("select trim(status)||'|'||trim(entregador_codigo)||'|'||trim(entregador_nome) from pedidos where cd_entrega=104")),
              QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA|12345678901|JOÃO"));
    EXPECT_EQ(nuvem(QStringLiteral("select entregador_codigo from app_pedidos where cd_entrega=104")), QStringLiteral("12345678901"));

    // "Aguardando saída": the question names the courier; his two orders leave.
    grade(Aba_Aguardando_Saida);
    // The picker lists the couriers with orders waiting on this tab, so the tab is opened first.
    // Order 104 was given to JOÃO just above and 106 already had him, hence one entry for two
    // orders.
    ASSERT_EQ(form->cb_entregadores_aguardando->currentText(), QStringLiteral("12345678901 - JOÃO"));
    linha(Aba_Aguardando_Saida, QStringLiteral("106"));
    dialogosTeste().responder(true);
    tecla(Aba_Aguardando_Saida, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Executar comando de **INICIAR ENTREGA** Entregador: 12345678901 - JOÃO?")));
    // Row 106 was current, but 104 leaves as well: this step goes by the courier in the picker,
    // not by the row. With both gone nobody is waiting and the picker ends empty.
    EXPECT_EQ(status(104), QStringLiteral("5 - SAIU PARA ENTREGA"));
    EXPECT_EQ(status(106), QStringLiteral("5 - SAIU PARA ENTREGA"));
    EXPECT_EQ(form->cb_entregadores_aguardando->count(), 0);

    // "Saiu": the delivered step of the current row.
    linha(Aba_Saiu, QStringLiteral("107"));
    dialogosTeste().responder(true);
    tecla(Aba_Saiu, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Executar comando de **PEDIDO ENTREGUE** entrega nº: 7?")));
    EXPECT_EQ(status(107), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_TRUE(form->Timer1->isActive());
    // Each Ctrl+Enter also presses Ctrl, which pauses the refresh. The pause has to be lifted when
    // the key is let go, even though a question box came in between.
    EXPECT_FALSE(Quadro_Vars().Pausa_Atualizacao);
    for (const auto &m : dialogosTeste().mensagens()) EXPECT_NE(m.tipo, DialogosTeste::Mensagem::Aviso) << m.texto.toStdString();
}

// The steps of the road answered with Enter on the program's own question box, as the operator
// does: "Sim" is their default, so Enter moves the order on (the delivered step also posts a
// pay-on-delivery order's receipts).
TEST_F(Quadro, EnterNaPerguntaDaEtapaSegueComOPedido) {
    struct Caso {
        int aba;
        const char *chave, *pergunta, *status;
    };
    const Caso casos[] = {
        {Aba_Producao, "101", "Executar comando de **PEDIDO PRONTO** entrega nº: 3?", "4 - PRONTO"},
        {Aba_Saiu, "107", "Executar comando de **PEDIDO ENTREGUE** entrega nº: 7?", "6 - PEDIDO ENTREGUE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pergunta);
        // The board is the active window again once the earlier box is gone, as the window
        // manager leaves it: the keys go to its grid.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kPrazoTeste));
        linha(c.aba, QString::fromLatin1(c.chave));
        {
            // Must exist before the key is sent: the question box is modal, so tecla returns only
            // once it has been answered. The braces end the helper before the next case opens its
            // own box.
            EnterNaPergunta enter;
            tecla(c.aba, Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(enter.feita());
            // The asterisks mark bold text in the question and are removed from both sides, so the
            // comparison does not depend on whether the box shows them.
            EXPECT_EQ(enter.texto().remove(QStringLiteral("**")), QString::fromUtf8(c.pergunta).remove(QStringLiteral("**")));
            EXPECT_EQ(enter.foco(), QMessageBox::Yes);
            EXPECT_EQ(enter.pressionado(), QMessageBox::Yes);
        }
        EXPECT_EQ(status(QString::fromLatin1(c.chave).toLongLong()), QString::fromUtf8(c.status));
    }
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(Quadro, F1SelecionaTodosOsProntosEEscFechaDevolvendoOHint) {
    grade(Aba_Prontos);
    tecla(Aba_Prontos, Qt::Key_F1);
    EXPECT_EQ(form->grades[Aba_Prontos]->selectionModel()->selectedRows().size(), 2);
    tecla(Aba_Prontos, Qt::Key_Escape);
    // Closing by Esc hides the board, stops its timer and withdraws it from Form_Pedidos, but the
    // object itself lives on in form. That is why its members can still be checked here.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Navegacao_Vars().Pedido_Reabrir, QString());
    EXPECT_EQ(Form_Pedidos(), nullptr);
    EXPECT_FALSE(form->Timer1->isActive());

    // Handed back for editing: the number reaches the main window's variable, trimmed.
    form = std::make_unique<Tform_pedidos>();
    form->show();
    // The assignment above builds the new board before it destroys the old one. The old board's
    // end must therefore not clear the pointer that now belongs to the new one.
    EXPECT_EQ(Form_Pedidos(), form.get());
    form->Devolver_Pedido(QStringLiteral(" 103 "));
    EXPECT_EQ(Navegacao_Vars().Pedido_Reabrir, QStringLiteral("103"));
}

TEST_F(Quadro, CtrlSeguradoImpedeQueAAtualizacaoMovaAGrade) {
    linha(Aba_Producao, QStringLiteral("103"));
    QTest::keyPress(form->grades[Aba_Producao], Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(Quadro_Vars().Pausa_Atualizacao);
    // Another station takes an order that would come first and move the grid.
    pedido(120, 1, QStringLiteral("1 - ABERTO"));
    // Called directly instead of waiting for the timer. With Ctrl held it must leave the list and
    // the current row as they are, so the new order 120 stays unseen.
    form->Atualizar_Quadro_Periodico();
    EXPECT_EQ(chaves(Aba_Producao), (QStringList{"102", "103", "101"}));
    EXPECT_EQ(form->grades[Aba_Producao]->currentIndex().row(), 1);
    QTest::keyRelease(form->grades[Aba_Producao], Qt::Key_Control);
    EXPECT_FALSE(Quadro_Vars().Pausa_Atualizacao);
    // The key is up again, so the same call now loads all four orders, and 103 has to stay current
    // although 120 was put in ahead of it.
    form->Atualizar_Quadro_Periodico();
    EXPECT_EQ(chaves(Aba_Producao).size(), 4);
    // The refresh keeps the current order, wherever it went.
    EXPECT_EQ(form->modelos[Aba_Producao]->Chave(form->grades[Aba_Producao]->currentIndex().row()), QStringLiteral("103"));
}

TEST_F(Quadro, Capturas) {
    // A fixed size keeps the pictures comparable from run to run. This test checks nothing by
    // itself: it only saves the images.
    form->resize(1024, 768);
    for (const auto &[aba, nome] : {std::pair{Aba_Producao, "quadro_em_producao.png"}, std::pair{Aba_Prontos, "quadro_prontos.png"},
                                    std::pair{Aba_App, "quadro_pedidos_app.png"}}) {
        form->PageControl1->setCurrentIndex(aba);
        QApplication::processEvents();
        Fotografar(*form, QLatin1String(nome));
    }
}

TEST_F(Quadro, PaginaInicialPeloModoDeAbertura) {
    // The fixture's board is removed first, because Abrir_Quadro_Pedidos creates its own and the
    // test must look at that one.
    form.reset();
    Navegacao_Vars().Aba_Inicial_Pedidos = Aba_Ifood;
    // Three ways to choose the page: "DELIVERY" takes the tab stored in Aba_Inicial_Pedidos, a
    // number such as "8" is the tab itself, and an empty mode falls back to production even though
    // the stored tab is still iFood.
    for (const auto &[modo, pagina] : {std::pair{"DELIVERY", int(Aba_Ifood)}, std::pair{"8", int(Aba_App)}, std::pair{"", int(Aba_Producao)}}) {
        SCOPED_TRACE(modo);
        // Starts at a value no tab has, so a board that never opens fails the check instead of
        // matching by chance.
        int vista = -1;
        QString cabecalho;
        // Set before the opening call, which hands back control only after the board is closed.
        // The values are copied out inside the callback because the board may be gone afterwards.
        Quando_Abrir<Tform_pedidos>([&](Tform_pedidos &f) {
            vista = f.PageControl1->currentIndex();
            cabecalho = f.Panel5->text();
            // The opening mode is not handed back as an order to edit.
            f.close();
        });
        Abrir_Quadro_Pedidos(nullptr, QLatin1String(modo));
        EXPECT_EQ(vista, pagina);
        EXPECT_EQ(cabecalho, Aba_Quadro(pagina).cabecalho);
        EXPECT_TRUE(Navegacao_Vars().Pedido_Reabrir.isEmpty());
    }
}
