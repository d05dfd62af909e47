// The best-sellers list: adding by code and through the product search, at most once, the values
// copied with quotes and punctuation intact, and removal with the Delete key.
#include "apoio_catalogo.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/mais_vendidos.h"
#include "catalogue/unit_mais_vendidos.h"
#include "catalogue/unit_procurar_produtos.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Fixture with three products: 12 has every copied value set, 13 has neither stock nor price, and
// 20 is the one found by its name. The tests read the table through SQL as well as the grid, so an
// entry that is only drawn does not pass.
class MaisVendidos : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts would run on a database that failed to open.
        if (HasFatalFailure()) return;
        // The doubled quotes are SQL escapes: the stored name is Pizza d'Oro and the description
        // ends in 'Especial' within single quotes.
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, estoque, venda) values "
                                "(12, '000012', 'Pizza d''Oro', 'Molho, queijo. ''Especial''', 7, 1234.5)"));
        // Stock and price are left out on purpose; the entry made from this product must turn them
        // into zeros.
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao) values (13, '000013', 'Pizza sem preço', '')"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda) values (20, '000020', 'Água', 3)"));
    }
    int entradas() { return local(QStringLiteral("select count(*) from mais_vendidos")).toInt(); }
    // Replaces the whole text of the code field and presses Return in it, which is what sets off
    // the inclusion or the search.
    void digitar(Tform_mais_vendidos &f, const QString &texto) {
        f.edit_codigo->setText(texto);
        QTest::keyClick(f.edit_codigo, Qt::Key_Return);
    }
};

TEST_F(MaisVendidos, PorCodigoUmaVezSo) {
    Tform_mais_vendidos f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Produtos mais vendidos"));
    EXPECT_FALSE(f.bt_confirmr->isVisible());
    digitar(f, QStringLiteral("12"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000012"));
    // The padded code stays selected, so the next code typed replaces it.
    EXPECT_EQ(f.edit_codigo->selectedText(), QStringLiteral("000012"));
    ASSERT_EQ(entradas(), 1);
    // Joined into one text by the database, the numbers show their four decimals, 7.0000 and
    // 1234.5000, while the grid below shows the same price as 1.234,50.
    EXPECT_EQ(local(QStringLiteral("select cd_produto||'|'||trim(codigo)||'|'||trim(nome)||'|'||quantidade||'|'||venda from mais_vendidos")),
              QStringLiteral("12|000012|Pizza d'Oro|7.0000|1234.5000"));
    EXPECT_EQ(local(QStringLiteral("select trim(descricao) from mais_vendidos")), QStringLiteral("Molho, queijo. 'Especial'"));
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.DBGrid1->item(0, 1)->text(), QStringLiteral("Pizza d'Oro"));
    EXPECT_EQ(f.DBGrid1->item(0, 2)->text(), QStringLiteral("1.234,50"));
    QDir().mkpath(QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas"));
    EXPECT_TRUE(f.grab().save(QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas/mais_vendidos.png")));
    // Again: nothing changes. A code no product has adds nothing, without a word.
    digitar(f, QStringLiteral("12"));
    digitar(f, QStringLiteral("999"));
    EXPECT_EQ(entradas(), 1);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // A product without stock or price is listed with 0.
    EXPECT_EQ(Incluir_Mais_Vendido(QStringLiteral("000013")), TInclusaoMaisVendido::Incluido);
    EXPECT_EQ(local(QStringLiteral("select quantidade||'|'||venda from mais_vendidos where codigo = '000013'")),
              QStringLiteral("0.0000|0.0000"));
    EXPECT_EQ(Incluir_Mais_Vendido(QStringLiteral("000013")), TInclusaoMaisVendido::JaListado);
    // Later changes of the product do not reach the entry.
    executar(QStringLiteral("update produtos set venda = 1 where codigo = '000012'"));
    // The price is still the one copied at inclusion. Read as a single value instead of joined
    // text, it comes without trailing zeros.
    EXPECT_EQ(local(QStringLiteral("select venda from mais_vendidos where codigo = '000012'")), QStringLiteral("1234.5"));
}

TEST_F(MaisVendidos, TextoAbreABuscaFiltradaEAEscolhaEntra) {
    Tform_mais_vendidos f;
    f.show();
    // Leaves an old text in the shared search state; the search must open with the newly typed
    // text and not with this one.
    Busca_Produto().Preparar(QStringLiteral("algo antigo"));
    QString textoNaBusca;
    // The handler has to be registered before the key press, because the search opens and closes
    // inside digitar. The text is copied out, as the window is gone afterwards.
    Quando_Abrir<Tform_procurar_produtos>([&](Tform_procurar_produtos &s) {
        EXPECT_EQ(s.Hint, kModoMaisVendidos);
        textoNaBusca = s.Edit1->text();
        s.DBGrid1DblClick();
    });
    digitar(f, QStringLiteral("água"));
    EXPECT_EQ(textoNaBusca, QStringLiteral("água"));
    ASSERT_EQ(entradas(), 1);
    EXPECT_EQ(local(QStringLiteral("select trim(codigo) from mais_vendidos")), QStringLiteral("000020"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000020"));
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
}

TEST_F(MaisVendidos, DeleteRemoveAposAPergunta) {
    ASSERT_EQ(Incluir_Mais_Vendido(QStringLiteral("000012")), TInclusaoMaisVendido::Incluido);
    ASSERT_EQ(Incluir_Mais_Vendido(QStringLiteral("000020")), TInclusaoMaisVendido::Incluido);
    Tform_mais_vendidos f;
    f.show();
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    f.DBGrid1->setCurrentCell(1, 0);
    // The code is taken from the grid, so the test does not depend on the order in which the two
    // entries are listed.
    const QString codigo = f.DBGrid1->item(1, 0)->text();
    // The answer is queued before the key press that raises the question. Refusing must leave both
    // entries in the table.
    dialogosTeste().responder(false);
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(entradas(), 2);
    // The row is chosen again so that the second Delete does not depend on where the refused one
    // left the current cell.
    f.DBGrid1->setCurrentCell(1, 0);
    dialogosTeste().responder(true);
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(entradas(), 1);
    EXPECT_EQ(local(QStringLiteral("select count(*) from mais_vendidos where codigo = '%1'").arg(codigo)), QStringLiteral("0"));
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
    // The list lives in the local database only.
    EXPECT_EQ(pendentes(), 0);
}

} // namespace
