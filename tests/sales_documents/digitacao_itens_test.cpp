// Quantities and prices typed over what the item boxes of the sales order and the quote already
// hold, as the operator types them: a code and Enter along the line, the quantity and the unit
// price entered by Enter or by a click; the line launched, and the quote saved and read back.
#include "apoio_documentos.h"

#include "sales_documents/unit_orcamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

void digitar(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void teclar(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }
// A click into the middle of a box, where an operator's click lands.
void clicar(QWidget *caixa) { QTest::mouseClick(caixa, Qt::LeftButton, {}, caixa->rect().center()); }

class DigitacaoItens : public DocumentosTeste {
protected:
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Enter along the line from where the focus is until `caixa` has it.
    static void enterAte(QWidget *caixa) {
        for (int i = 0; i < 8 && QApplication::focusWidget() != caixa; ++i) teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), caixa);
    }
};

// The sales order proposes quantity 1 when its box is entered: what is typed replaces it.
TEST_F(DigitacaoItens, QuantidadeDoPedidoDigitadaSobreOUmProposto) {
    struct Caso {
        const char *nome;
        bool clique;
        const char *qtd, *linhaQtd, *linhaTotal;
    } casos[] = {
        {"Enter 2", false, "2", "2", "100,00"},
        {"Enter 1,5", false, "1,5", "1,5", "75,00"},
        {"clique 2", true, "2", "2", "100,00"},
        {"clique 1,5", true, "1,5", "1,5", "75,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Tform_pedido_venda f;
        mostrar(f);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_cliente);
        digitar(QStringLiteral("8"));
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.combo_vendedor);
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.Edit_Codigo);
        digitar(QStringLiteral("10"));
        if (c.clique) {
            teclar(Qt::Key_Return);
            ASSERT_EQ(f.Edit_Descricao->text(), QStringLiteral("CADEIRA"));
            clicar(f.Edit_Qtd);
        } else {
            enterAte(f.Edit_Qtd);
        }
        ASSERT_EQ(QApplication::focusWidget(), f.Edit_Qtd);
        ASSERT_EQ(f.Edit_Qtd->text(), QStringLiteral("1"));
        digitar(QString::fromLatin1(c.qtd));
        enterAte(f.combo_operacao);
        teclar(Qt::Key_Return);
        EXPECT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
        EXPECT_EQ(f.mfg->Celula(0, 3), QString::fromLatin1(c.linhaQtd));
        EXPECT_EQ(f.mfg->Celula(0, 7), QString::fromLatin1(c.linhaTotal));
        EXPECT_EQ(f.lb_total->Hint, QString::fromLatin1(c.linhaTotal));
    }
}

// A bar code read while the focus stands in "Qtd." is no quantity: refused by the box's name at
// its Enter, with the digits selected, so the quantity typed next replaces them; the order's line
// and total are what was typed.
TEST_F(DigitacaoItens, CodigoDeBarrasNaQuantidadeDoPedidoERecusadoPeloNome) {
    Tform_pedido_venda f;
    mostrar(f);
    ASSERT_EQ(QApplication::focusWidget(), f.edit_cliente);
    digitar(QStringLiteral("8"));
    teclar(Qt::Key_Return);
    teclar(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.Edit_Codigo);
    digitar(QStringLiteral("10"));
    enterAte(f.Edit_Qtd);
    digitar(QStringLiteral("7891000100103"));
    teclar(Qt::Key_Return);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Qtd.: \"7891000100103\" não é uma quantidade")))
        << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(QApplication::focusWidget(), f.Edit_Qtd);
    EXPECT_EQ(f.Edit_Qtd->selectedText(), QStringLiteral("7891000100103"));
    // The line's amount behind the message: none for a quantity no sale has.
    EXPECT_EQ(f.edit_total->text(), QString());
    dialogosTeste().limpar();
    digitar(QStringLiteral("2"));
    enterAte(f.combo_operacao);
    teclar(Qt::Key_Return);
    EXPECT_EQ(f.mfg->Celula(0, 3), QStringLiteral("2"));
    EXPECT_EQ(f.mfg->Celula(0, 7), QStringLiteral("100,00"));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("100,00"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

// With the quote's unit price open to typing, a price typed over the product's 50,00 after
// Enter or after a click is the line's, and the saved quote holds it.
TEST_F(DigitacaoItens, UnitarioDoOrcamentoDigitadoSobreOPrecoDoProdutoEhOGravado) {
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("HABILITAR_CAMPO_UNITARIO_ORCAMENTO"), QStringLiteral("1"));
    for (const bool clique : {false, true}) {
        SCOPED_TRACE(clique ? "clique" : "Enter");
        executar(QStringLiteral("delete from orcamento_descricao"));
        Tform_orcamento f;
        mostrar(f);
        ASSERT_TRUE(f.edit_unitario->isEnabled());
        ASSERT_EQ(QApplication::focusWidget(), f.edit_cliente);
        digitar(QStringLiteral("7"));
        teclar(Qt::Key_Return);
        f.combo_vendedor->setCurrentIndex(f.combo_vendedor->findText(QStringLiteral("Maria")));
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.Edit_Codigo);
        digitar(QStringLiteral("10"));
        enterAte(f.Edit_Qtd);
        digitar(QStringLiteral("2"));
        if (clique) clicar(f.edit_unitario);
        else enterAte(f.edit_unitario);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_unitario);
        ASSERT_EQ(f.edit_unitario->text(), QStringLiteral("50,00"));
        digitar(QStringLiteral("45"));
        enterAte(f.edit_desconto);
        teclar(Qt::Key_Return);
        EXPECT_EQ(f.mfg->Celula(0, 5), QStringLiteral("45,00"));
        EXPECT_EQ(f.mfg->Celula(0, 7), QStringLiteral("90,00"));
        dialogosTeste().limpar();
        dialogosTeste().responder(true);   // "Deseja finalizar o orçamento?"
        dialogosTeste().responder(false);  // "Deseja imprimir?"
        QTest::keyClick(&f, Qt::Key_F3);
        EXPECT_EQ(valor(QStringLiteral("select cast(quant as numeric(18,2)) || '|' || cast(unitario as numeric(18,2)) || '|' || "
                                       "cast(total as numeric(18,2)) from orcamento_descricao")),
                  QStringLiteral("2.00|45.00|90.00"));
    }
}

} // namespace
