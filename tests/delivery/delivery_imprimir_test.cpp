// The delivery screen's reprint chooser over a real database: nothing for an order never saved,
// the receipt at the width of the settings, and every kitchen ticket of the order in the order
// the kitchen gets them (double sectors on both printers, the pizza ticket, the combo tickets).

#include "delivery/apoio_entrega.h"
#include "delivery/entrega.h"
#include "delivery/unit_delivery.h"
#include "delivery/unit_delivery_imprimir.h"
#include "printing/apoio_impressao.h"
#include "printing/recibo_dados.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_dados.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Texto_Do_Pdf is given a path, so the bytes go through a file in a temporary directory. The file
// is closed first, so that buffered bytes are on disk when it is read. The directory goes away on
// return, when the text is already extracted.
QString textoPdf(const QByteArray &pdf) {
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("recibo.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    return Texto_Do_Pdf(f.fileName());
}

// A delivery order with items in two single sectors, both double sectors, a pizza and a combo.
void preencherPedidoCompleto(BancoTeste &b) {
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    // The order carries 555 twice, as the text orderid and as the number cd_entrega. The items and
    // the combo below use the same number, which is what ties them to this row.
    b.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega, numero_entrega, tipo_pedido, agendado_ou_imediato, "
                              "data, hora, cliente) values ('555', 555, 7, 'DELIVERY', 'IMMEDIATE', '05.03.2026', '20:10:00', "
                              "'MARIA')"));
    // Each tuple follows the column list of the insert below, from item to cd_desc. The five items
    // make seven tickets: one for each of two single sectors, two for each of two double sectors
    // and one for the pizza. The combo adds the eighth.
    const char *itens[] = {
        "(1, '555', 'X-BURGER', 20, 1, 20, '', '10', 555, 31)",  "(2, '555', 'SUCO DE LARANJA', 8, 1, 8, '', '20', 555, 32)",
        "(3, '555', 'PUDIM', 8, 1, 8, '', '60', 555, 33)",       "(4, '555', 'CAIPIRINHA', 15, 1, 15, '', '70', 555, 34)",
        "(5, '555', 'PIZZA GRANDE', 50, 1, 50, '', 'PIZZA', 555, 35)",
    };
    for (const char *i : itens)
        b.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, nome, unitario, quantidade, total, complemento, "
                                  "codigo, cd_entrega, cd_desc) values ") + QString::fromLatin1(i));
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
    // failure here leaves the helper without ending the test that called it.
    ASSERT_TRUE(Inserir_Combo(QStringLiteral("1,00"), QStringLiteral("COMBO KIDS"), QStringLiteral("PAULA"), 555,
                              QStringLiteral("ENTREGA"), QStringLiteral("COMBO KIDS"),
                              {QStringLiteral("40"), QStringLiteral("FILE A PARMEGIANA"), {}}, kIpA));
}

} // namespace

TEST(ReimpressaoEntrega, PedidoNuncaGravadoNaoImprimeNada) {
    BancoTeste b;
    preencherPedidoCompleto(b);
    b.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("caixa"));
    // With the screen as destination a printed receipt would land in the viewer double, which
    // gives the empty list checked at the end its meaning.
    b.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    SaidaTicketsTeste saida;
    VisualizadorTeste tela;
    // Zero, blanks and text that is no number all count as no order. "555x" matters most: order
    // 555 exists here, so reading only the leading digits would print it.
    for (const char *codigo : {"0", "", "  ", "abc", "0,00", "-", "555x"})
        for (bool comandas : {false, true}) {
            SCOPED_TRACE(codigo);
            EXPECT_EQ(Reimprimir_Entrega(QString::fromLatin1(codigo), comandas), ReimpressaoEntrega::Nada);
        }
    // From the dialog: the first print request closes it without its OK.
    Tform_delivery_imprimir f;
    // The dialog takes the order's code through Hint, so it is set before the dialog is shown.
    f.Hint = QStringLiteral("0");
    f.show();
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(saida.tickets.empty());
    EXPECT_TRUE(tela.pdfs.empty());
}

TEST(ReimpressaoEntrega, ReciboNaLarguraDaConfiguracao) {
    BancoTeste b;
    Preencher_Entregas(b);
    b.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("caixa"));
    b.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    b.pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("0"));
    // Only the customer heading differs between the widths, starred at 40 columns and plain at 32.
    // It is what proves that the setting was followed, since the other snippets are expected in
    // both.
    const struct {
        const char *tamanho, *cliente;
    } casos[] = {{"40", "* * * Dados do Cliente * * *"}, {"32", "Dados do Cliente:"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tamanho);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(c.tamanho));
        // Both doubles are built anew for each width, so the single PDF expected below is this
        // round's own.
        VisualizadorTeste tela;
        SaidaTicketsTeste saida;
        Tform_delivery_imprimir f;
        f.Hint = QStringLiteral("31");
        f.show();
        // The receipt is the option already marked on opening, so Enter alone prints it.
        EXPECT_TRUE(f.op_pedido->isChecked());
        QTest::keyClick(&f, Qt::Key_Enter);
        EXPECT_FALSE(f.isVisible()) << "o diálogo fecha depois de imprimir";
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.Resultado(), ReimpressaoEntrega::Recibo);
        ASSERT_EQ(tela.pdfs.size(), 1u);
        const QString t = textoPdf(tela.pdfs[0]);
        for (const char *trecho : {"007", "X-BURGUER", "PIZZA GRANDE", "Valor Total R$", c.cliente})
            EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
        EXPECT_TRUE(saida.tickets.empty());
    }
}

TEST(ReimpressaoEntrega, ComandasNaOrdemDaCozinhaComAsDuplasNasDuasImpressoras) {
    BancoTeste b;
    preencherPedidoCompleto(b);
    for (const char *tamanho : {"40", "32"}) {
        SCOPED_TRACE(tamanho);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(tamanho));
        SaidaTicketsTeste saida;
        Tform_delivery_imprimir f;
        f.Hint = QStringLiteral("555");
        f.show();
        // The kitchen tickets must be chosen before the print button is clicked, because the
        // dialog opens with the receipt marked.
        QTest::mouseClick(f.op_comandas, Qt::LeftButton);
        ASSERT_TRUE(f.op_comandas->isChecked());
        QTest::mouseClick(f.bt_imprimir, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.Resultado(), ReimpressaoEntrega::Comandas);
        // The combo's component is the only dish of the kitchen: it comes last, on its combo ticket.
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Lanche@lanches", "Dupla1@doces1",
                                              "Dupla1@doces2", "Dupla2@drinks1", "Dupla2@drinks2", "Pizza@forno",
                                              "Cozinha@cozinha"}));
        const int colunas = QByteArray(tamanho).toInt();
        // The last two tickets, the pizza's and the combo's, are left out of the width check: with
        // eight tickets i runs from 0 to 5. Adding 2 to i, instead of subtracting it from the
        // unsigned size, keeps a short list from wrapping round.
        for (size_t i = 0; i + 2 < saida.tickets.size(); ++i) EXPECT_EQ(saida.tickets[i].colunas, colunas) << i;
        EXPECT_TRUE(saida.tickets.back().lista(QStringLiteral("FILE A PARMEGIANA")));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Pizza"))->lista(QStringLiteral("PIZZA GRANDE")));
    }
}

TEST(ReimpressaoEntrega, EscFechaSemImprimir) {
    BancoTeste b;
    preencherPedidoCompleto(b);
    SaidaTicketsTeste saida;
    Tform_delivery_imprimir f;
    f.Hint = QStringLiteral("555");
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    // The order has tickets to print, so Nada here comes from the Esc and not from an empty order.
    EXPECT_EQ(f.Resultado(), ReimpressaoEntrega::Nada);
    EXPECT_TRUE(saida.tickets.empty());
}

class ReimpressaoTela : public EntregaTeste {};

TEST_F(ReimpressaoTela, F10AbreOEscolhedorComOPedidoDaTela) {
    Tform_delivery &f = abrir();
    // The chooser opens for an unsaved order, code 0, just as for a saved one. Refusing to print
    // is left to the reprint itself.
    for (const QString &codigo : {QStringLiteral("0"), QStringLiteral("31")}) {
        Entrega().Cd_Entrega_Atual = codigo;
        QString dica;
        bool visto = false;
        // The chooser runs modally: read it and close it with Esc once it shows.
        QTimer vigia;
        // The timer keeps firing inside the chooser's own event loop. Ticks that come before the
        // chooser is the active modal window find no such dialog and simply wait for the next one.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto *d = qobject_cast<Tform_delivery_imprimir *>(QApplication::activeModalWidget());
            if (!d) return;
            visto = true;
            dica = d->Hint;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The timer has to run before F10 is sent: the key click returns only after the chooser
        // has closed, and the timer is what closes it.
        vigia.start(10);
        QTest::keyClick(f.edit_codigo, Qt::Key_F10);
        vigia.stop();
        EXPECT_TRUE(visto) << codigo.toStdString();
        EXPECT_EQ(dica, codigo);
        // The Esc must end the chooser alone and leave the delivery screen open for the next
        // round.
        EXPECT_TRUE(f.isVisible());
    }
}
