// The small shared dialogs, offscreen: each one's answer and its cancel path.

#include "support/base/prazo_teste.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pix.h"
#include "shell/controles/qrcode_caixa.h"
#include "shell/controles/unit_digitacao_manual.h"
#include "fiscal_issuing/unit_gerar_xml.h"
#include "fiscal_issuing/unit_inutilizar_nota.h"
#include "shell/controles/unit_gerar_qrcode.h"
#include "shell/comum/unit_maps.h"
#include "shell/controles/unit_parametros.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"

#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the QR code in a picture file reads, through zbarimg.
QString lerQrCode(const QString &arquivo) {
    // Needs the zbarimg program on the machine. If it does not start or finish in time, a marker
    // text is returned that matches no expected payload, so the failure explains itself. Trimming
    // removes the newline after the decoded text.
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), arquivo});
    if (!p.waitForFinished(kPrazoTeste)) return QStringLiteral("<zbarimg não terminou>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(SelecionarPreco, AnswersThePriceOfTheButtonPressedAndCannotBeCancelled) {
    Tform_selecionar_preco f;
    f.bt_preco1->setText(QStringLiteral("R$ 30,00"));
    // The caption is for the user, while Hint carries the bare amount that the dialog hands back.
    f.bt_preco1->Hint = QStringLiteral("30,00");
    f.bt_preco2->setText(QStringLiteral("R$ 27,50"));
    f.bt_preco2->Hint = QStringLiteral("27,50");
    // Starts with the first price, so the second price found here at the end must come from the
    // click.
    f.Hint = QStringLiteral("30,00");
    f.show();
    EXPECT_EQ(f.size(), QSize(410, 217));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // Both Escape and closing the window have to leave the dialog open: the caller relies on
    // getting a price.
    f.close();
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.bt_preco2, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Hint, QStringLiteral("27,50"));
}

// Records the items the dialog delivers. They are copied into the vector, so the tests can read
// them after the dialog has closed and its reference is no longer valid.
class DestinoTeste : public TDestinoItemManual {
public:
    void Receber_Item_Manual(const ItemManual &item) override { itens.push_back(item); }
    std::vector<ItemManual> itens;
};

class DigitacaoManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogosTeste().limpar();
        // Both targets are connected, so a test can check that the item reached one of them and
        // also that the other received nothing.
        f.Destino_Pedido = &pedido;
        f.Destino_Orcamento = &orcamento;
        f.show();
    }
    // Declared before the dialog on purpose: members are destroyed in reverse order, so the
    // targets outlive the dialog that holds their addresses.
    DestinoTeste pedido, orcamento;
    Tform_digitacao_manual f;
};

TEST_F(DigitacaoManualTest, AmountBoxesTakeOnlyDigitsAndCommaAndTurnPointIntoComma) {
    // Typed key by key, because the filter works on keys: the letters are dropped and the point
    // becomes a comma, so 1a2.5x ends as 12,5.
    QTest::keyClicks(f.edit_unitario, QStringLiteral("1a2.5x"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("12,5"));
    // Backspace is not a digit, but it must still get through the filter or the user could not
    // correct a price.
    QTest::keyClick(f.edit_unitario, Qt::Key_Backspace);
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("12,"));
    // The minus sign is dropped too, so a negative quantity cannot be typed.
    QTest::keyClicks(f.Edit_Qtd, QStringLiteral("-3.b"));
    EXPECT_EQ(f.Edit_Qtd->text(), QStringLiteral("3,"));
    // Thousands points are understood and two decimals are always written; text that is not a
    // number becomes 0,00.
    EXPECT_EQ(Formatar_Unitario(QStringLiteral("1.234,5")), QStringLiteral("1.234,50"));
    EXPECT_EQ(Formatar_Unitario(QStringLiteral("abc")), QStringLiteral("0,00"));
}

TEST_F(DigitacaoManualTest, EnterInTheUnitPriceHandsTheItemToTheQuoteGrid) {
    f.Edit_Descricao->setText(QStringLiteral("Bolo de aniversário"));
    QTest::keyClicks(f.edit_unitario, QStringLiteral("2.5"));
    // Hint was left unset, and without PEDIDO in it the item goes to the quote.
    QTest::keyClick(f.edit_unitario, Qt::Key_Return);
    ASSERT_EQ(orcamento.itens.size(), 1u);
    EXPECT_TRUE(pedido.itens.empty());
    const ItemManual &i = orcamento.itens[0];
    EXPECT_EQ(i.codigo, QStringLiteral("MANUAL"));
    EXPECT_EQ(i.descricao, QStringLiteral("Bolo de aniversário"));
    // The quantity was not touched, so this is the value the dialog starts with. The typed price
    // 2.5 arrives as 2,50, and with quantity 1 the total is the same.
    EXPECT_EQ(i.quantidade, QStringLiteral("1"));
    EXPECT_EQ(i.unitario, QStringLiteral("2,50"));
    EXPECT_EQ(i.desconto, QStringLiteral("0"));
    EXPECT_EQ(i.total, QStringLiteral("2,50"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(DigitacaoManualTest, PedidoGoesToTheSalesOrderWithQuantityTimesPrice) {
    f.Hint = QStringLiteral("PEDIDO");
    f.Edit_Descricao->setText(QStringLiteral("Serviço"));
    f.Edit_Qtd->setText(QStringLiteral("3"));
    // setText does not pass through the key filter, so the thousands point stays and the
    // calculation has to cope with it: 3 x 1.234,56 = 3.703,68.
    f.edit_unitario->setText(QStringLiteral("1.234,56"));
    // This is the Enter of the numeric keypad, a different key code from the Return used in the
    // other tests; both must work.
    QTest::keyClick(f.edit_unitario, Qt::Key_Enter);
    ASSERT_EQ(pedido.itens.size(), 1u);
    EXPECT_EQ(pedido.itens[0].total, QStringLiteral("3.703,68"));
    EXPECT_EQ(pedido.itens[0].unitario, QStringLiteral("1.234,56"));
    EXPECT_EQ(pedido.itens[0].quantidade, QStringLiteral("3"));
}

TEST_F(DigitacaoManualTest, MissingDescriptionOrPriceKeepsTheDialogOpen) {
    QTest::keyClicks(f.edit_unitario, QStringLiteral("5"));
    // The price is already valid here, so the message about the description shows that this field
    // is checked on its own account.
    QTest::keyClick(f.edit_unitario, Qt::Key_Return);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a descrição do item.")));
    f.Edit_Descricao->setText(QStringLiteral("Item"));
    // A price of zero counts as missing, even though the box is not empty.
    f.edit_unitario->setText(QStringLiteral("0,00"));
    QTest::keyClick(f.edit_unitario, Qt::Key_Return);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o valor unitário.")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(orcamento.itens.empty());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(orcamento.itens.empty());
}

TEST_F(DigitacaoManualTest, EnterMovesFromDescriptionToQuantityToPrice) {
    f.activateWindow();
    // A widget reports focus only while its window is active. Without this wait, the focus checks
    // below could fail although the dialog works.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.Edit_Descricao->setFocus();
    QTest::keyClick(f.Edit_Descricao, Qt::Key_Return);
    EXPECT_TRUE(f.Edit_Qtd->hasFocus());
    QTest::keyClick(f.Edit_Qtd, Qt::Key_Return);
    EXPECT_TRUE(f.edit_unitario->hasFocus());
    EXPECT_TRUE(orcamento.itens.empty());
}

class QrCodePixTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogosTeste().limpar();
        // This setting names the cash register and so decides which row of QRCODE_CAIXA the dialog
        // fills.
        banco.pasta().definir(QStringLiteral("NOME_CAIXA"), QStringLiteral("CAIXA 1"));
        banco.executar(QStringLiteral("insert into QRCODE_CAIXA (caixa) values ('CAIXA 1')"));
        // A second register with a known value, used to show that the dialog writes to no row but
        // its own.
        banco.executar(QStringLiteral("insert into QRCODE_CAIXA (caixa, chave) values ('CAIXA 2', 'intocada')"));
        payload = Gerar_Pix_Copia_Cola(QStringLiteral("loja@exemplo.com.br"), QStringLiteral("Pizzaria São João"),
                                       QStringLiteral("Ribeirão Preto"), QStringLiteral("MESA12"),
                                       Currency::fromCents(123456));
        // An empty payload would make the later comparisons with it worthless, so the test stops
        // here.
        ASSERT_FALSE(payload.isEmpty());
    }

    // Fills the dialog the way its caller does. Everything has to be in place before show(),
    // because the database row and the picture are written at that moment from these values.
    void abrir(Tform_qrcode_pix &f) {
        f.lb_valor->setText(QStringLiteral("R$ 1.234,56"));
        f.lb_valor->Hint = QStringLiteral("1.234,56");
        f.Memo1->setPlainText(payload);
        f.show();
    }

    BancoTeste banco;
    QString payload;
};

TEST_F(QrCodePixTest, ShowRecordsTheCodeAndF4Confirms) {
    Tform_qrcode_pix f(nullptr, &banco.dm());
    abrir(f);
    EXPECT_EQ(f.size(), QSize(554, 555));
    EXPECT_EQ(banco.valor(QStringLiteral("select chave from QRCODE_CAIXA where caixa = 'CAIXA 1'")), payload);
    // Compares the first seven characters, so further decimals shown by the column do not matter.
    // The Brazilian 1.234,56 from Hint has to arrive as the number 1234.56.
    EXPECT_EQ(banco.valor(QStringLiteral("select valor from QRCODE_CAIXA where caixa = 'CAIXA 1'")).left(7),
              QStringLiteral("1234.56"));
    // Ten characters hold the date; a time that may follow is left out of the comparison.
    EXPECT_EQ(banco.valor(QStringLiteral("select data from QRCODE_CAIXA where caixa = 'CAIXA 1'")).left(10),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_NE(banco.valor(QStringLiteral("select octet_length(qrcode) from QRCODE_CAIXA where caixa = 'CAIXA 1'")),
              QStringLiteral("0"));
    EXPECT_EQ(banco.valor(QStringLiteral("select chave from QRCODE_CAIXA where caixa = 'CAIXA 2'")), QStringLiteral("intocada"));
    const QString bmp = banco.pasta().arquivo(QStringLiteral("qrcode.bmp"));
    EXPECT_EQ(QImage(bmp).size(), QSize(400, 400));
    EXPECT_EQ(f.img_d.size(), QSize(400, 400));
    // The strictest check of the picture: a real decoder must give back the payload with no
    // character changed.
    EXPECT_EQ(lerQrCode(bmp), payload) << "a bank app reads the payload exactly";
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(QrCodePixTest, EscLeavesThePaymentUntakenButTheRowWritten) {
    Tform_qrcode_pix f(nullptr, &banco.dm());
    abrir(f);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The row was written when the dialog opened, so cancelling does not clear it. Whoever reads
    // this table cannot conclude from the code alone that the payment was made.
    EXPECT_EQ(banco.valor(QStringLiteral("select chave from QRCODE_CAIXA where caixa = 'CAIXA 1'")), payload);
}

TEST_F(QrCodePixTest, CopyPutsThePayloadOnTheClipboardAndEnterThenConfirms) {
    Tform_qrcode_pix f(nullptr, &banco.dm());
    abrir(f);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::mouseClick(f.bt_copiar, Qt::LeftButton);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Pix copiado.")));
    // Copying moves the focus to this button, so the next Enter confirms the payment and does not
    // copy a second time.
    EXPECT_TRUE(f.bt_confirmar_oculto->hasFocus());
    QTest::keyClick(f.bt_confirmar_oculto, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(QrCodePixTest, CashRegisterNameIsBoundNotPastedIntoTheStatement) {
    // Pasted into the statement, this name would make its condition true for every row, and both
    // registers would receive the code. Bound as a parameter, it is just a name that matches no
    // row, so the count below is zero.
    banco.pasta().definir(QStringLiteral("NOME_CAIXA"), QStringLiteral("x' or '1'='1"));
    Tform_qrcode_pix f(nullptr, &banco.dm());
    abrir(f);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from QRCODE_CAIXA where chave = '") + payload + QStringLiteral("'")),
              QStringLiteral("0"));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("erro")));
}

TEST(GerarQrCode, SavesThePictureWhereTheUserChoseAndKeepsQrcodeBmp) {
    PastaTeste pasta;
    Tform_gerar_qrcode f;
    const QString destino = pasta.arquivo(QStringLiteral("meu_qr"));
    // Replaces the file chooser, which would otherwise wait for a user. The name has no extension,
    // because the dialog is expected to add .bmp itself.
    f.Escolher_Arquivo = [&] { return destino; };
    f.show();
    EXPECT_EQ(f.size(), QSize(499, 407));
    f.Edit1->setText(QStringLiteral("https://cardapio.exemplo.com.br/loja"));
    QTest::mouseClick(f.bt_gerar, Qt::LeftButton);
    const QString bmp = pasta.arquivo(QStringLiteral("qrcode.bmp"));
    ASSERT_TRUE(QFile::exists(destino + QStringLiteral(".bmp")));
    QFile a(bmp), b(destino + QStringLiteral(".bmp"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The saved picture must be a byte-for-byte copy of qrcode.bmp, so reading one of them with
    // the decoder is enough.
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(lerQrCode(bmp), QStringLiteral("https://cardapio.exemplo.com.br/loja"));

    // Cancelling the save dialog saves nothing, qrcode.bmp is still rewritten.
    QFile::remove(bmp);
    // An empty name means that the user cancelled. The old qrcode.bmp has been removed, so the
    // text read next can only come from a newly written picture.
    f.Escolher_Arquivo = [] { return QString(); };
    f.Edit1->setText(QStringLiteral("outro"));
    QTest::mouseClick(f.bt_gerar, Qt::LeftButton);
    EXPECT_EQ(lerQrCode(bmp), QStringLiteral("outro"));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

class Navegador : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abertos;
public Q_SLOTS:
    // Called by name through the meta-object, so it has to remain a slot. Counting the addresses
    // in the list shows how often the dialog opened something.
    void abrir(const QUrl &url) { abertos << url; }
};

TEST(Maps, OpensTheDirectionsLinkInTheBrowserOncePerShowAndAgainOnAtualizar) {
    dialogosTeste().limpar();
    Navegador navegador;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &navegador, "abrir");
    // File addresses are caught as well; otherwise a file link opened by mistake would go to the
    // desktop and the count below would not notice it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &navegador, "abrir");
    // The link travels through the shared Canais() object, and the dialog picks it up from there,
    // so it must be set before show().
    Canais().Link_Mapa = QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=Rua+A,+1&destination=Rua+B,+2");
    {
        Tform_maps f;
        f.show();
        ASSERT_EQ(navegador.abertos.size(), 1);
        EXPECT_EQ(navegador.abertos[0].toString(), Canais().Link_Mapa);
        QTest::mouseClick(f.bt_atualizar, Qt::LeftButton);
        // Showing the dialog opened the page once and the button opened it again, which makes two.
        EXPECT_EQ(navegador.abertos.size(), 2);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
    {
        Canais().Link_Mapa = QStringLiteral("file:///etc/passwd");
        Tform_maps f;
        f.show();
        // The count stays at the two openings of the first block, so the file address was refused
        // before reaching any handler.
        EXPECT_EQ(navegador.abertos.size(), 2) << "only web pages are opened";
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Endereço do mapa inválido.")));
        QTest::mouseClick(f.bt_voltar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

class ParametrosTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogosTeste().limpar();
        // Canais() outlives the tests, so dates left by an earlier one could hide a dialog that
        // writes nothing.
        Canais().Relatorio_Data_Inicial.clear();
        Canais().Relatorio_Data_Final.clear();
        f.show();
    }
    // The callback is static and may capture local variables of a test by reference. Left in
    // place, it would refer to variables that no longer exist.
    void TearDown() override { Tform_parametros::Procurar_Clientes = nullptr; }
    Tform_parametros f;
};

TEST_F(ParametrosTest, BothDatesStartAtTodayAndConfirmAnswers) {
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(f.size(), QSize(364, 334));
    EXPECT_EQ(f.edit_data_inicial->text(), hoje);
    EXPECT_EQ(f.edit_data_final->text(), hoje);
    EXPECT_FALSE(f.combo_parametro1->isEnabled());
    f.edit_data_inicial->setText(QStringLiteral("01/03/2026"));
    // The first item added to an empty combo box becomes the current one, so no selection is
    // needed. Its text is passed on even though the list is disabled.
    f.combo_parametro1->addItem(QStringLiteral("João Entregador"));
    QTest::mouseClick(f.bt_confirmar, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Relatorio_Data_Inicial, QStringLiteral("01/03/2026"));
    EXPECT_EQ(Canais().Relatorio_Data_Final, hoje);
    EXPECT_EQ(Canais().Relatorio_Parametro1, QStringLiteral("João Entregador"));
}

TEST_F(ParametrosTest, EnterMovesFromStartDateToEndDateToConfirm) {
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edit_data_inicial->setFocus();
    QTest::keyClick(f.edit_data_inicial, Qt::Key_Return);
    EXPECT_TRUE(f.edit_data_final->hasFocus());
    QTest::keyClick(f.edit_data_final, Qt::Key_Return);
    EXPECT_TRUE(f.bt_confirmar->hasFocus());
    // Reaching the button with Enter must not confirm yet, so the user can still look over the
    // dates; the dialog is therefore expected to remain open.
    EXPECT_TRUE(f.bt_confirmar->isDefault());
    EXPECT_TRUE(f.isVisible());
    // The next Enter confirms.
    QTest::keyClick(f.bt_confirmar, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Relatorio_Data_Final, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// A report filtered by an operator: Enter goes from the end date to the list, then to Confirmar.
TEST_F(ParametrosTest, EnterPassaPelaListaQuandoOFiltroEstaEmUso) {
    // The fixture has already shown the dialog with the list disabled. Hiding it allows the filter
    // to be enabled and filled before the second show, in the order a caller would use.
    f.hide();
    f.combo_parametro1->setEnabled(true);
    f.combo_parametro1->addItem(QStringLiteral("MARIA"));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(f.edit_data_inicial, Qt::Key_Return);
    QTest::keyClick(f.edit_data_final, Qt::Key_Return);
    // With the list enabled it becomes a stop between the end date and the button; in the previous
    // test, with the list disabled, Enter skipped it.
    EXPECT_TRUE(f.combo_parametro1->hasFocus());
    QTest::keyClick(f.combo_parametro1, Qt::Key_Return);
    EXPECT_TRUE(f.bt_confirmar->hasFocus());
    QTest::keyClick(f.bt_confirmar, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Relatorio_Parametro1, QStringLiteral("MARIA"));
}

TEST_F(ParametrosTest, InvalidDatesAreRefusedAndTheDialogStaysOpen) {
    struct Caso {
        QString inicial, final_, mensagem;
    };
    // The rows try days their months do not have, including 29 February outside a leap year, and a
    // mask left blank. Each row has one bad date, so the message must name the right field.
    const QList<Caso> casos{
        {QStringLiteral("31/02/2026"), QStringLiteral("01/03/2026"), QStringLiteral("Data inicial inválida.")},
        {QStringLiteral("  /  /    "), QStringLiteral("01/03/2026"), QStringLiteral("Data inicial inválida.")},
        {QStringLiteral("01/03/2026"), QStringLiteral("32/01/2026"), QStringLiteral("Data final inválida.")},
        {QStringLiteral("01/03/2026"), QStringLiteral("29/02/2026"), QStringLiteral("Data final inválida.")},
    };
    for (const Caso &c : casos) {
        // Without clearing, the messages of earlier rows would pile up and the comparison with a
        // list of exactly one text would fail.
        dialogosTeste().limpar();
        f.edit_data_inicial->setText(c.inicial);
        f.edit_data_final->setText(c.final_);
        QTest::mouseClick(f.bt_confirmar, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << c.inicial.toStdString() << " " << c.final_.toStdString();
        ASSERT_EQ(dialogosTeste().textos(), QStringList{c.mensagem}) << c.inicial.toStdString();
    }
    // The fixture emptied this value, so it shows that a refused confirmation hands nothing over,
    // not even a valid start date.
    EXPECT_TRUE(Canais().Relatorio_Data_Inicial.isEmpty());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
}

TEST_F(ParametrosTest, CustomerSearchOnlyWithTheClientesTag) {
    int buscas = 0;
    // Plays the part of the customer search: it receives the dialog's list, adds the customer
    // found and selects it, which is how the choice reaches the report parameter.
    Tform_parametros::Procurar_Clientes = [&](QComboBox *lista) {
        ++buscas;
        lista->addItem(QStringLiteral("Maria"));
        lista->setCurrentIndex(lista->count() - 1);
    };
    // Hint is still empty here, so the button must not start the search.
    QTest::mouseClick(f.bt_procurar, Qt::LeftButton);
    EXPECT_EQ(buscas, 0);
    f.Hint = QStringLiteral("CLIENTES");
    QTest::mouseClick(f.bt_procurar, Qt::LeftButton);
    EXPECT_EQ(buscas, 1);
    QTest::mouseClick(f.bt_confirmar, Qt::LeftButton);
    EXPECT_EQ(Canais().Relatorio_Parametro1, QStringLiteral("Maria"));
}

}  // namespace

#include "dialogos_compartilhados_test.moc"

// The windows without a title bar say what they are in a band across their top, above
// everything they hold.
TEST(FaixaTitulo, JanelasSemBarraDizemSeuTitulo) {
    Tform_inutilizar_nota inutilizar;
    Tform_gerar_xml xml;
    Tform_gerar_qrcode qrcode;
    const struct {
        QDialog *janela;
        const char *titulo;
    } casos[] = {{&inutilizar, "Inutilizar NFC-e / NF-e"}, {&xml, "Gerar XML"}, {&qrcode, "Gerar QR Code"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        QDialog &j = *c.janela;
        EXPECT_EQ(j.windowTitle(), QString::fromUtf8(c.titulo));
        auto *faixa = j.findChild<QLabel *>(QStringLiteral("lb_titulo_janela"));
        // The lines below use the pointer, so a dialog without this label has to stop the test
        // here.
        ASSERT_TRUE(faixa);
        EXPECT_EQ(faixa->text(), QString::fromUtf8(c.titulo));
        // The band must start in the corner and cover the full width of the window; its height is
        // left to the dialog, as long as the text fits.
        EXPECT_EQ(faixa->geometry(), QRect(0, 0, j.width(), faixa->height()));
        EXPECT_GE(faixa->height(), faixa->sizeHint().height());
        // These dialogs are never shown, so their children all count as not visible. isHidden() is
        // true only for those hidden on purpose, which keeps the rest in the check.
        for (QWidget *w : j.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != faixa && !w->isWindow() && !w->isHidden()) {
                // The band fills rows 0 to height - 1, so a widget may start exactly at its height
                // without touching it.
                EXPECT_GE(w->y(), faixa->height()) << w->metaObject()->className() << " " << w->objectName().toStdString();
                EXPECT_LE(w->geometry().bottom(), j.height()) << w->metaObject()->className();
            }
    }
}

