// Prices typed over what the product register's boxes already hold, as the operator types them:
// a click into the price the cost's leaving filled with 0,00, a click into the unit price a combo
// line took from its product; what was saved is read back from the database.
#include "apoio_produtos.h"

#include "catalogue/unit_produtos.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

void digitar(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void teclar(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }
// A click into the middle of a box, where an operator's click lands.
void clicar(QWidget *caixa) { QTest::mouseClick(caixa, Qt::LeftButton, {}, caixa->rect().center()); }

class DigitacaoPrecos : public ProdutosTesteBase {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        if (HasFatalFailure()) return;
        gravarCategorias(QStringLiteral("Lanches"), TCascataCategoria::ProdutosEPizzas);
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, tipo, grupo, custo, venda, preco_app) "
                                "values ('000010', 10, 'X-BURGUER', 'Produto', 'Lanches', 7, 18.5, 18.5)"));
    }
};

// "Preço1 R$" holds the 0,00 the cost's leaving put there; 6,00 typed after a click is the price.
TEST_F(DigitacaoPrecos, PrecoDigitadoAposOCustoPorUmCliqueEhOGravado) {
    Tform_produtos f;
    mostrar(f);
    f.edit_nome->setText(QStringLiteral("SUCO"));
    clicar(f.edit_custo);
    digitar(QStringLiteral("4"));
    teclar(Qt::Key_Return);
    ASSERT_EQ(f.edit_custo->text(), QStringLiteral("4,00"));
    ASSERT_EQ(f.edit_venda->text(), QStringLiteral("0,00"));
    clicar(f.edit_venda);
    ASSERT_EQ(QApplication::focusWidget(), f.edit_venda);
    digitar(QStringLiteral("6,00"));
    teclar(Qt::Key_Return);
    EXPECT_EQ(f.edit_venda->text(), QStringLiteral("6,00"));
    EXPECT_EQ(f.edit_lucro->text(), QStringLiteral("50,0"));
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(local(QStringLiteral("select cast(custo as numeric(18,2)) || '|' || cast(venda as numeric(18,2)) from produtos "
                                   "where trim(nome) = 'SUCO'")),
              QStringLiteral("4.00|6.00"));
}

// A combo line's unit price holds its product's 18,50; 9,50 typed after a click is the line's
// price, and the combo of 9,50 is saved.
TEST_F(DigitacaoPrecos, UnitarioDoComboDigitadoSobreOPrecoDoProduto) {
    Tform_produtos f;
    mostrar(f);
    f.edit_nome->setText(QStringLiteral("COMBO SIMPLES"));
    f.combo_tipo->setCurrentIndex(f.combo_tipo->findText(QStringLiteral("Combo")));
    clicar(f.edit_venda);
    digitar(QStringLiteral("9,50"));
    teclar(Qt::Key_Return);
    f.abas->setCurrentIndex(Tform_produtos::Combo);
    clicar(f.edit_combo_codigo[0]);
    digitar(QStringLiteral("10"));
    teclar(Qt::Key_Tab);
    ASSERT_EQ(f.edit_combo_descricao[0]->text(), QStringLiteral("X-BURGUER"));
    ASSERT_EQ(f.edit_combo_unitario[0]->text(), QStringLiteral("18,50"));
    // The quantity holds the 0 the combo's sum wrote there before the line had a product.
    clicar(f.edit_combo_quant[0]);
    digitar(QStringLiteral("1"));
    EXPECT_EQ(f.edit_combo_quant[0]->text(), QStringLiteral("1"));
    clicar(f.edit_combo_unitario[0]);
    ASSERT_EQ(QApplication::focusWidget(), f.edit_combo_unitario[0]);
    digitar(QStringLiteral("9,50"));
    teclar(Qt::Key_Tab);
    EXPECT_EQ(f.lb_combo_total->text(), QStringLiteral("Valor Total R$ 9,50"));
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_FALSE(dialogosTeste().disse(
        QStringLiteral("Somatório do valor unitário * quantidade dos itens contido no combo difere do valor de venda do produto.")));
    EXPECT_EQ(local(QStringLiteral("select cast(combo_total1 as numeric(18,2)) || '|' || cast(combo_quant1 as numeric(18,2)) || '|' || "
                                   "cast(venda as numeric(18,2)) from produtos where trim(nome) = 'COMBO SIMPLES'")),
              QStringLiteral("9.50|1.00|9.50"));
}

} // namespace
