// The salesperson picker, the single-product dialog with a stand-in ordering screen, and the
// pending note and employee search as the closings reach them through their hooks.
#include "apoio_documentos.h"

#include "floor/venda_comanda.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales/dialogos_fechamento.h"
#include "sales/produto_touch.h"
#include "sales_documents/unit_nota_pendente_carne.h"
#include "sales_documents/unit_pedido_venda.h"
#include "sales_documents/unit_procurar_1produto.h"
#include "sales_documents/unit_selecionar_vendedor.h"
#include "shell/principal/registro_telas.h"
#include "support/janelas_teste.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

class DialogosDocumentos : public DocumentosTeste {
protected:
    // Waits for the window to be active, because QApplication::focusWidget() is null while no
    // window of the program has the focus. A failed wait ends only this helper, not the test.
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Reads the first column from top to bottom, so comparisons check the order of the rows as
    // well as their content.
    static QStringList lista(QTableWidget *g) {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r) l << g->item(r, 0)->text();
        return l;
    }
    // The bytes are bound as a parameter because image data cannot be written inside SQL text. The
    // code must be given in its stored six-digit form; "10" would match no row and change nothing.
    void imagem(const char *codigo, const QByteArray &bytes) {
        auto q = banco().dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("update produtos set imagem = ? where codigo = ?"));
        q->AddParam(bytes);
        q->AddParam(QString::fromLatin1(codigo));
        q->ExecSQL();
        banco().dm().IBTransaction1.CommitRetaining();
    }
};

TEST_F(DialogosDocumentos, SeletorDeVendedorFiltraPorNomePorCodigoEEscNaoMuda) {
    // A starting value that no employee has, so the later "Maria" can only come from the picker.
    Venda_Comanda().Vendedor_Venda = QStringLiteral("LOJA");
    Tform_selecionar_vendedor f;
    mostrar(f);
    // Three employees are stored, but JOAO is a GARCOM and is left out.
    EXPECT_EQ(lista(f.DBGrid1), (QStringList{"CARLOS", "Maria"}));
    // Part of the short name as typed: the case counts; a waiter is never listed.
    f.Edit1->setText(QStringLiteral("ar"));
    // "ar" is in "Maria" but not in "CARLOS", whose letters are capitals; "AR" below finds the
    // opposite one.
    EXPECT_EQ(lista(f.DBGrid1), QStringList{"Maria"});
    f.Edit1->setText(QStringLiteral("AR"));
    EXPECT_EQ(lista(f.DBGrid1), QStringList{"CARLOS"});
    // The waiter stays out even when his exact short name is typed.
    f.Edit1->setText(QStringLiteral("JOAO"));
    EXPECT_TRUE(lista(f.DBGrid1).isEmpty());
    // A quote in the text is only text.
    f.Edit1->setText(QStringLiteral("' or '1'='1"));
    // Were the text pasted into the SQL, its condition would be true for each row and the list
    // would fill up.
    EXPECT_TRUE(lista(f.DBGrid1).isEmpty());
    // By code: 7 is the waiter's, not a salesperson: nothing, the text selected.
    f.Edit1->setText(QStringLiteral("7"));
    // Enter turns the digits into the six-digit code before searching. Employee 000007 exists, so
    // an empty list proves that the search by code checks the function too.
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("000007"));
    EXPECT_TRUE(lista(f.DBGrid1).isEmpty());
    // With the text selected, the next code typed replaces the refused one.
    EXPECT_EQ(f.Edit1->selectedText(), QStringLiteral("000007"));
    f.Edit1->setText(QStringLiteral("2"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(lista(f.DBGrid1), QStringList{"Maria"});
    // A code that is found moves the focus to the list, so a second Enter confirms the choice.
    EXPECT_EQ(QApplication::focusWidget(), f.DBGrid1);
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Venda_Comanda().Vendedor_Venda, QStringLiteral("Maria"));

    // Esc leaves the salesperson as it was.
    Tform_selecionar_vendedor g;
    mostrar(g);
    // Down is the other way from the text box to the list, without a search.
    QTest::keyClick(g.Edit1, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), g.DBGrid1);
    QTest::keyClick(g.DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(Venda_Comanda().Vendedor_Venda, QStringLiteral("Maria"));

    // Enter on an empty list chooses nobody.
    Venda_Comanda().Vendedor_Venda.clear();
    // The name was cleared just above, so anything written by the Enter below would show.
    Tform_selecionar_vendedor h;
    mostrar(h);
    h.Edit1->setText(QStringLiteral("ZZZ"));
    QTest::keyClick(h.DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(Venda_Comanda().Vendedor_Venda.isEmpty());
}

// The ordering screen the dialog adds to: it keeps what it was given.
class PedidoFalso : public QDialog, public TDestinoUmProduto {
public:
    // Items in the order received. The vector outlives each dialog, so its size also shows that a
    // refused item was not passed on.
    std::vector<TItemUmProduto> itens;
    void Receber_Um_Produto(const TItemUmProduto &item) override { itens.push_back(item); }
};

TEST_F(DialogosDocumentos, UmProdutoMostraOProdutoEAdicionaAoPedido) {
    // An unusual size, 8 by 6, lets the check further down tell this picture from a placeholder.
    QImage png(8, 6, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    // The buffer writes straight into bytes, which holds the whole PNG once save() returns.
    b.open(QIODevice::WriteOnly);
    png.save(&b, "PNG");
    imagem("000010", bytes);
    // These bytes are in no image format, so decoding fails although the blob is not empty; that
    // is a different case from product 30, which has no picture at all.
    imagem("000020", QByteArray("isto não é uma figura", 22));  // corrupt
    PedidoFalso pedido;
    Tform_1produto f(&pedido, &pedido);
    f.Hint = QStringLiteral("1PROD");
    mostrar(f);
    EXPECT_EQ(QApplication::focusWidget(), f.edit_codigo);

    // A code of digits becomes six digits; the picture is read from the blob.
    f.edit_codigo->setText(QStringLiteral("10"));
    // Enter pads "10" to "000010" and then looks the product up; name, description, price and
    // picture all come from that one lookup.
    QTest::keyClick(f.edit_codigo, Qt::Key_Return);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.memo_nome->toPlainText(), QStringLiteral("CADEIRA"));
    EXPECT_EQ(f.memo_descricao->toPlainText(), QStringLiteral("CADEIRA DE MADEIRA"));
    EXPECT_EQ(f.lb_preco->text(), QStringLiteral("R$ 50,00"));
    EXPECT_TRUE(f.Tem_Imagem());
    EXPECT_EQ(f.Image1->pixmap().size(), QSize(8, 6));
    // Up and Down step the quantity; Down never below 1.
    QTest::keyClick(f.edit_codigo, Qt::Key_Up);
    // The quantity starts at 1, so two steps up give 3.
    QTest::keyClick(f.edit_codigo, Qt::Key_Up);
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("3"));
    // Four steps down from 3 would reach -1; the count passes 2 and stops at 1.
    for (int i = 0; i < 4; ++i) QTest::keyClick(f.edit_codigo, Qt::Key_Down);
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
    f.UpDown1_Mais->click();
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("2"));
    f.memo_obs->setPlainText(QStringLiteral("SEM VERNIZ"));

    // Confirmed: the item reaches the order; yes to another product leaves the dialog empty.
    dialogosTeste().responder(true);
    // The reply has to be queued before the key is sent, because the question is asked while F9 is
    // still being handled.
    QTest::keyClick(f.edit_codigo, Qt::Key_F9);
    ASSERT_EQ(pedido.itens.size(), 1u);
    EXPECT_EQ(pedido.itens[0].codigo, QStringLiteral("000010"));
    EXPECT_EQ(pedido.itens[0].descricao, QStringLiteral("CADEIRA"));
    EXPECT_EQ(pedido.itens[0].observacao, QStringLiteral("SEM VERNIZ"));
    EXPECT_EQ(pedido.itens[0].unitario, QStringLiteral("50,00"));
    EXPECT_EQ(pedido.itens[0].quantidade, QStringLiteral("2"));
    // 2 x 50,00. Price, quantity and total travel as text with a decimal comma.
    EXPECT_EQ(pedido.itens[0].total, QStringLiteral("100,00"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Item adicionado. Deseja lançar outro produto?")));
    EXPECT_TRUE(f.isVisible());
    // After a yes each field returns to its starting state, the quantity to 1 and the picture to
    // none, so nothing of CADEIRA can slip into the next item.
    EXPECT_TRUE(f.edit_codigo->text().isEmpty());
    EXPECT_TRUE(f.memo_nome->toPlainText().isEmpty());
    EXPECT_EQ(f.lb_preco->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.Tem_Imagem());

    // A corrupt picture shows none; a quantity that is no number goes as 1; no closes.
    f.edit_codigo->setText(QStringLiteral("000020"));
    f.Chamar_Produto();
    EXPECT_EQ(f.memo_nome->toPlainText(), QStringLiteral("MESA"));
    // The picture of product 10 must not remain in view either when the new one cannot be decoded.
    EXPECT_FALSE(f.Tem_Imagem());
    f.edit_quantidade->setText(QStringLiteral("x"));
    dialogosTeste().responder(false);
    // The button takes the same path as F9: the item is added first and the question comes after,
    // so a no still leaves two items in the order.
    f.bt_novo->click();
    ASSERT_EQ(pedido.itens.size(), 2u);
    EXPECT_EQ(pedido.itens[1].quantidade, QStringLiteral("1"));
    // "x" counts as 1, and 1 x 20 gives 20,00.
    EXPECT_EQ(pedido.itens[1].total, QStringLiteral("20,00"));
    // Answering no ends the dialog as accepted, since the item had already been handed over.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());

    // Without a picture; an unknown code says so and adds nothing.
    Tform_1produto g(&pedido, &pedido);
    mostrar(g);
    g.edit_codigo->setText(QStringLiteral("30"));
    g.Chamar_Produto();
    EXPECT_EQ(g.memo_nome->toPlainText(), QStringLiteral("SOFA"));
    EXPECT_FALSE(g.Tem_Imagem());
    // Letters are not padded. SOFA is still on show at this point, so the empty name afterwards
    // proves that a failed search clears the previous product.
    g.edit_codigo->setText(QStringLiteral("abc"));
    g.Chamar_Produto();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Produto não encontrado.")));
    EXPECT_TRUE(g.memo_nome->toPlainText().isEmpty());
    // With no product loaded the button adds nothing and leaves the dialog open.
    g.bt_novo->click();
    EXPECT_EQ(pedido.itens.size(), 2u);
    EXPECT_TRUE(g.isVisible());
}

TEST_F(DialogosDocumentos, PeloNomeOPedidoDoNavegadorTouchComecaNaObservacaoEFechaAposUm) {
    PedidoFalso pedido;
    pedido.show();
    // The request is left in shared state because opening a screen by name carries no product
    // code; the dialog picks it up as it opens.
    Pedido_Um_Produto() = {QStringLiteral("000030"), QStringLiteral("memo_obs.SetFocus")};
    // The function must be armed before Abrir, which returns only after the dialog closes.
    auto um = Quando_Abrir<Tform_1produto>([](Tform_1produto &d) {
        EXPECT_EQ(d.memo_nome->toPlainText(), QStringLiteral("SOFA"));
        EXPECT_EQ(d.Hint, QStringLiteral("memo_obs.SetFocus"));
        // Asks the dialog for its own focus widget, which does not depend on the window being
        // active.
        EXPECT_EQ(d.focusWidget(), d.memo_obs);
        d.bt_novo->click();
    });
    EXPECT_EQ(Registro_Telas().Abrir(QStringLiteral("Tform_1produto"), &pedido), QDialog::Accepted);
    // Without this check, a dialog that never opened would skip the expectations inside the
    // function and pass unnoticed.
    EXPECT_TRUE(um.usado());
    ASSERT_EQ(pedido.itens.size(), 1u);
    // One unit at the sale price of 100, not at the second price of 90.
    EXPECT_EQ(pedido.itens[0].total, QStringLiteral("100,00"));
    // The request is used up by one opening, so a later dialog does not start with this product.
    EXPECT_TRUE(Pedido_Um_Produto().codigo.isEmpty());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());  // no question after the one product
}

TEST_F(DialogosDocumentos, NotaPendentePeloGanchoDosFechamentos) {
    // The hooks are std::function-like and may be unset; calling an empty one would end the test
    // badly, hence ASSERT.
    ASSERT_TRUE(Dialogos_Fechamento().Nota_Pendente);
    ASSERT_TRUE(Dialogos_Fechamento().Procurar_Funcionario);
    // The customer's code reaches the note through this shared state, while the name is passed as
    // an argument too; the stored cod_cliente is checked at the end.
    Delivery().Cliente_Codigo_Selecionado = QStringLiteral("000008");
    Delivery().Cliente_Nome_Selecionado = QStringLiteral("MERCADO 50% BOM");
    // Cancelled: nothing written, the counter unchanged.
    auto cancela = Quando_Abrir<Tform_nota_pendente_carne>([](Tform_nota_pendente_carne &n) {
        EXPECT_EQ(n.edit_prazo->text(), QStringLiteral("30"));
        EXPECT_EQ(n.edit_vencimento->text(), QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(n.edit_prazo, Qt::Key_Escape);
    });
    // Esc gives back an empty result, which is how the closing learns that no note was made.
    EXPECT_FALSE(Dialogos_Fechamento().Nota_Pendente(nullptr, QStringLiteral("MERCADO 50% BOM"), QStringLiteral("45,5"),
                                                     QStringLiteral("NOTA_PENDENTE_PDV")));
    EXPECT_TRUE(cancela.usado());
    EXPECT_EQ(contar(QStringLiteral("select count(*) from contas_receber")), 0);
    // The number is drawn only on confirming, so a cancelled note leaves no gap in the numbering.
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_NOTA_PENDENTE")), 0);
    // A term that is no number becomes 30; a term of 0 is due today.
    auto confirma = Quando_Abrir<Tform_nota_pendente_carne>([](Tform_nota_pendente_carne &n) {
        EXPECT_EQ(n.lb_cliente->text(), QStringLiteral("MERCADO 50% BOM"));
        EXPECT_EQ(n.edit_valor->text(), QStringLiteral("45,50"));
        n.edit_prazo->setText(QStringLiteral("abc"));
        // Enter corrects the term on the spot; the 0 set next replaces that 30 and is a valid
        // term.
        QTest::keyClick(n.edit_prazo, Qt::Key_Return);
        EXPECT_EQ(n.edit_prazo->text(), QStringLiteral("30"));
        n.edit_prazo->setText(QStringLiteral("0"));
        n.bt_confirmar->click();
    });
    const auto escrito = Dialogos_Fechamento().Nota_Pendente(nullptr, QStringLiteral("MERCADO 50% BOM"), QStringLiteral("45,5"),
                                                             QStringLiteral("NOTA_PENDENTE_PDV"));
    ASSERT_TRUE(escrito.has_value());
    // "45,5" is read with a decimal comma: 45.50, or 4550 cents.
    EXPECT_EQ(*escrito, Currency::fromCents(4550));
    // The first counter value, padded to six digits, between NP and the ending for the counter
    // sale.
    EXPECT_EQ(valor(QStringLiteral("select trim(numero) from contas_receber")), QStringLiteral("NP000001_PDV"));
    EXPECT_EQ(valor(QStringLiteral("select cast(data_vencimento as varchar(10)) from contas_receber")),
              QDate::currentDate().toString(Qt::ISODate));
    // The receivable carries the negative provisional number that the fixture's SetUp drew.
    EXPECT_EQ(valor(QStringLiteral("select cd_pedido from contas_receber")).toLongLong(), Variaveis().principal.Codigo_Provisorio);
    EXPECT_EQ(valor(QStringLiteral("select trim(cod_cliente) from contas_receber")), QStringLiteral("000008"));
}

TEST_F(DialogosDocumentos, PesquisaDeFuncionarioDevolveOApelido) {
    auto escolhe = Quando_Abrir<Tform_procurar_funcionario>([](Tform_procurar_funcionario &p) {
        EXPECT_EQ(p.Hint, QStringLiteral("LANC_FUNCIONARIO"));
        p.Edit1->setText(QStringLiteral("2"));
        QTest::keyClick(p.Edit1, Qt::Key_Return);
        // Calls the double-click handler directly, so no row position has to be worked out.
        p.DBGrid1DblClick();
        // If nothing was chosen the dialog would stay open and block the test, so it is closed by
        // force.
        if (p.isVisible()) p.reject();
    });
    const auto apelido = Dialogos_Fechamento().Procurar_Funcionario(nullptr);
    EXPECT_TRUE(escolhe.usado());
    ASSERT_TRUE(apelido.has_value());
    // The short name comes back, not the full name MARIA LIMA.
    EXPECT_EQ(*apelido, QStringLiteral("Maria"));
    auto fecha = Quando_Abrir<Tform_procurar_funcionario>([](Tform_procurar_funcionario &p) { p.reject(); });
    // Closing without a choice gives an empty optional rather than empty text.
    EXPECT_FALSE(Dialogos_Fechamento().Procurar_Funcionario(nullptr).has_value());
}

} // namespace

namespace {

TEST_F(DialogosDocumentos, TelasRegistradasPeloNomeAbremAsTelasDoPrograma) {
    // The main window's tile, the service menus and the Store edition's "Pedidos (5)" ask by name.
    auto pedido = Quando_Abrir<Tform_pedido_venda>([](Tform_pedido_venda &f) {
        // No order is stored in this test, so the screen proposes the first number.
        EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000001"));
        f.reject();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_pedido_venda"));
    EXPECT_TRUE(pedido.usado());
    // The counter sale's salesperson key.
    auto vendedor = Quando_Abrir<Tform_selecionar_vendedor>([](Tform_selecionar_vendedor &f) { f.reject(); });
    Registro_Telas().Abrir(QStringLiteral("Tform_selecionar_vendedor"));
    EXPECT_TRUE(vendedor.usado());
    // An unregistered name would bring up a notice instead of a screen, so silence is part of the
    // check.
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());  // no "Em desenvolvimento"
}

} // namespace
