// Amounts typed over what a box already holds, as the operator types them: into the focused box,
// after an Enter or a click, on the purchase invoice's instalments and on the stock entry; what
// was saved is read back from the database.
#include "apoio_nota_compra.h"
#include "apoio_pessoas.h"

#include "people_purchases/nota_compra.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "people_purchases/unit_pagamento_nf_compra.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

void digitar(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void teclar(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }
// A click into the middle of a box, where an operator's click lands.
void clicar(QWidget *caixa) { QTest::mouseClick(caixa, Qt::LeftButton, {}, caixa->rect().center()); }

enum class Entrada { Enter, Clique };

class DigitacaoCompra : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000001', 'DISTRIBUIDORA')"));
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (2, '1102', 'COMPRA', 'ENTRADA')"));
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, unidade, custo, estoque, tipo) "
                                "values ('000040', 40, 'OLEO', 'UN', 89.95, 0, 'Produto')"));
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, unidade, custo, estoque, tipo) "
                                "values ('000050', 50, 'REFRIGERANTE', 'UN', 2, 10, 'Produto')"));
    }
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
};

// BOLETO, 50, 30122026, then 39,95, 15012027: the second instalment keeps what was typed over the
// amount and the due date the dialog kept from the first, whichever way its amount was entered.
TEST_F(DigitacaoCompra, SegundaParcelaDigitadaSobreAPrimeiraGuardaSeuValorESeuVencimento) {
    for (const Entrada entrada : {Entrada::Enter, Entrada::Clique}) {
        SCOPED_TRACE(entrada == Entrada::Enter ? "Enter" : "clique");
        executar(QStringLiteral("delete from nota_fiscal_compra_recebimento"));
        executar(QStringLiteral("delete from nota_fiscal_compra_descricao"));
        executar(QStringLiteral("delete from nota_fiscal_compra"));
        dialogosTeste().limpar();
        Tform_nota_fiscal_compra f;
        mostrar(f);
        ASSERT_NO_FATAL_FAILURE(Preencher_Nota_Compra_Um_Item(f));

        QStringList vistos;
        dialogosTeste().responder(true);  // "Deseja finalizar pagamento?"
        auto t = aoAbrir<Tform_pagamento_nf_compra>([&](Tform_pagamento_nf_compra &d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == d.combo_fpagto; }, kPrazoTeste))
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("-"));
            digitar(QStringLiteral("B"));
            teclar(Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), d.edit_valor);
            digitar(QStringLiteral("50"));
            teclar(Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), d.mask_vecimento);
            digitar(QStringLiteral("30122026"));
            teclar(Qt::Key_Return);
            // The amount and the due date stay for the next one; the focus is on the word again.
            ASSERT_EQ(QApplication::focusWidget(), d.combo_fpagto)
                << dialogosTeste().textos().join('|').toStdString() << " " << d.Memo1->toPlainText().toStdString();
            vistos << d.edit_valor->text() << d.mask_vecimento->text();
            if (entrada == Entrada::Enter) teclar(Qt::Key_Return);
            else clicar(d.edit_valor);
            ASSERT_EQ(QApplication::focusWidget(), d.edit_valor);
            digitar(QStringLiteral("39,95"));
            teclar(Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), d.mask_vecimento);
            digitar(QStringLiteral("15012027"));
            teclar(Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_F3);
        EXPECT_TRUE(t.usado());
        EXPECT_EQ(vistos, (QStringList{QStringLiteral("50,00"), QStringLiteral("30/12/2026")}));
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar pagamento?")));
        EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Informe o valor.")));
        EXPECT_EQ(local(QStringLiteral("select list(trim(fpagto) || ':' || cast(valor as numeric(18,2)) || ':' || coalesce(vencimento, '-'), ' ') "
                                       "from (select * from nota_fiscal_compra_recebimento order by cd_desc)")),
                  QStringLiteral("BOLETO BANCÁRIO:50.00:2026-12-30 BOLETO BANCÁRIO:39.95:2027-01-15"));
    }
}

// The stock entry: the package quantity holds the "1" the quantity's leaving put there; a 6 typed
// over it, after Enter or after a click, is a package of 6.
TEST_F(DigitacaoCompra, EmbalagemDigitadaSobreOUmPropostoEntraNoEstoque) {
    int estoque = 10;
    for (const Entrada entrada : {Entrada::Enter, Entrada::Clique}) {
        SCOPED_TRACE(entrada == Entrada::Enter ? "Enter" : "clique");
        Tform_entrada_estoque f;
        mostrar(f);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_codigo);
        digitar(QStringLiteral("50"));
        teclar(Qt::Key_Return);
        ASSERT_EQ(f.edit_descricao->text(), QStringLiteral("REFRIGERANTE"));
        ASSERT_EQ(QApplication::focusWidget(), f.edit_descricao);
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_quant);
        digitar(QStringLiteral("2"));
        teclar(Qt::Key_Return);
        ASSERT_EQ(f.edit_qtd_embalagem->text(), QStringLiteral("1"));
        if (entrada == Entrada::Clique) clicar(f.edit_qtd_embalagem);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_qtd_embalagem);
        digitar(QStringLiteral("6"));
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_unitario);
        digitar(QStringLiteral("1,50"));
        teclar(Qt::Key_Return);
        ASSERT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->item(0, 4)->text(), QStringLiteral("12"));
        dialogosTeste().responder(false);  // the cost stays
        f.bt_GravarClick();
        estoque += 12;
        EXPECT_EQ(local(QStringLiteral("select cast(estoque as numeric(18,3)) from produtos where codigo = '000050'")).toDouble(), estoque);
    }
}

} // namespace
