// The NF-e payment page typed as the operator types: an amount typed over the open amount the
// page proposes, after Enter or a click, is the instalment; a line of no amount is refused and
// never kept as 0,00.
#include "apoio_nfe_tela.h"

#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>

using namespace apoio_nfe;

namespace {

void digitar(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void teclar(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }
// A click into the middle of a box, where an operator's click lands.
void clicar(QWidget *caixa) { QTest::mouseClick(caixa, Qt::LeftButton, {}, caixa->rect().center()); }

class NfeDigitacao : public NfeTela {};

// Over "60,00" proposed: 20 typed, then the remainder proposed again taken with Enter.
TEST_F(NfeDigitacao, ValorDigitadoSobreOPropostoEhAParcela) {
    for (const bool clique : {false, true}) {
        SCOPED_TRACE(clique ? "clique" : "Enter");
        Nota_Eletronica().ClientDataSet1.clear();
        dialogosTeste().limpar();
        Tform_nota_fiscal_venda_pagamento d;
        d.Definir_Total(QStringLiteral("60,00"));
        mostrar(d);
        QTest::keyClick(d.combo_frete, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.Edit_Prazo);
        digitar(QStringLiteral("0"));
        if (clique) clicar(d.Edit_Valor);
        else teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.Edit_Valor);
        ASSERT_EQ(d.Edit_Valor->text(), QStringLiteral("60,00"));
        digitar(QStringLiteral("20"));
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.combo_pagamento);
        teclar(Qt::Key_Return);  // "DINHEIRO", the list's first
        ASSERT_EQ(QApplication::focusWidget(), d.mask_emissao);
        teclar(Qt::Key_Return);
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QStringLiteral("20,00"));
        // The remainder proposed on the next line, taken as it is.
        ASSERT_EQ(QApplication::focusWidget(), d.Edit_Prazo);
        digitar(QStringLiteral("30"));
        teclar(Qt::Key_Return);
        EXPECT_EQ(d.Edit_Valor->text(), QStringLiteral("40,00"));
        teclar(Qt::Key_Return);
        teclar(Qt::Key_Return);
        teclar(Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
        const auto &p = Nota_Eletronica().ClientDataSet1;
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].valor.formatQ(2), QStringLiteral("20,00"));
        EXPECT_EQ(p[1].valor.formatQ(2), QStringLiteral("40,00"));
    }
}

// An amount that is no number, or zero, is refused on the due date's Enter: no 0,00 line.
TEST_F(NfeDigitacao, ParcelaSemValorEhRecusadaENaoFicaNaGrade) {
    for (const char *valor : {"0", "1,2,3"}) {
        SCOPED_TRACE(valor);
        dialogosTeste().limpar();
        Tform_nota_fiscal_venda_pagamento d;
        d.Definir_Total(QStringLiteral("60,00"));
        mostrar(d);
        QTest::keyClick(d.combo_frete, Qt::Key_Return);
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.Edit_Valor);
        d.Edit_Valor->selectAll();
        digitar(QString::fromLatin1(valor));
        teclar(Qt::Key_Return);
        teclar(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.mask_emissao);
        teclar(Qt::Key_Return);
        // Zero asks for the amount; a text that is no number is refused by the box's name.
        const QString zero = QStringLiteral("0");
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QString::fromLatin1(valor) == zero
                                                            ? QStringLiteral("Informe o valor da parcela.")
                                                            : Texto_Valor_Invalido(QString::fromLatin1(valor), QStringLiteral("Valor R$"))});
        EXPECT_TRUE(d.MFG_FPagto->Linha_Livre(0));
        EXPECT_EQ(QApplication::focusWidget(), d.Edit_Valor);
        EXPECT_TRUE(d.isVisible());
    }
}

} // namespace
