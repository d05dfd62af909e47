// The NF-e's item boxes typed as the operator types, every key into the focused box: Tab and
// Shift+Tab go from box to box along the line (the item grid under them keeps no Tab of its own),
// the quantity takes digits only, and Ctrl+A in an amount box selects what it holds.
#include "apoio_nfe_tela.h"

#include "shell/comum/catalogo_ini.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace apoio_nfe;

namespace {

class NfeTeclas : public NfeTela {};

TEST_F(NfeTeclas, TabEShiftTabPercorremAsCaixasDoItem) {
    struct Caso {
        bool unitario;       // the unit price open to typing
        QStringList teclas;  // typed from the quantity box on, up to the CST box
        const char *qtd, *unitarioLinha, *descontoLinha, *total;
    } casos[] = {
        {true, {"2", "<Tab>", "6", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>"}, "2", "6,00", "0,00", "12,00"},
        {false, {"2", "<Tab>", "1", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>"}, "2", "10,00", "1", "19,00"},
        // Back from the unit price to the quantity, its 2 selected and replaced by 3.
        {true, {"2", "<Tab>", "6", "<S-Tab>", "3", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>"}, "3", "6,00", "0,00",
         "18,00"},
        // Ctrl+A in the unit price: what was typed there is replaced.
        {true, {"2", "<Tab>", "99", "<C-A>", "7", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>"}, "2", "7,00", "0,00", "14,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.teclas.join(QLatin1Char(' ')).toStdString());
        ini("HABILITAR_CAMPO_UNITARIO_NFE", c.unitario ? QStringLiteral("1") : QStringLiteral("0"));
        Tform_nota_fiscal_eletronica f;
        mostrar(f);
        ASSERT_EQ(f.edit_unitario->isEnabled(), c.unitario);
        f.combo_natureza->setFocus();
        Teclar({QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.Edit_Codigo);
        Teclar({QStringLiteral("10"), QStringLiteral("<Tab>")});
        ASSERT_EQ(Focado(), f.Edit_Descricao);
        EXPECT_EQ(f.Edit_Descricao->text(), QStringLiteral("QUEIJO MINAS"));
        Teclar({QStringLiteral("<Tab>"), QStringLiteral("<Tab>")});
        ASSERT_EQ(Focado(), f.Edit_Qtd);
        for (const QString &t : c.teclas) {
            if (t == QLatin1String("<C-A>")) QTest::keyClick(Focado(), Qt::Key_A, Qt::ControlModifier);
            else Teclar({t});
        }
        ASSERT_EQ(Focado(), f.edit_cst);
        Teclar({QStringLiteral("<Enter>")});
        EXPECT_EQ(linha(f, 0, {0, 3, 5, 6, 7}),
                  (QStringList{QStringLiteral("000010"), QString::fromLatin1(c.qtd), QString::fromLatin1(c.unitarioLinha),
                               QString::fromLatin1(c.descontoLinha), QString::fromLatin1(c.total)}));
    }
}

// A bar code read into the quantity box shows no amount in the line's "Total" (the box refuses it
// at the launch); the quantity typed over it gives the line's amount again.
TEST_F(NfeTeclas, CodigoDeBarrasNaQuantidadeNaoMostraValorDaLinha) {
    ini("HABILITAR_CAMPO_UNITARIO_NFE", QStringLiteral("0"));
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.combo_natureza->setFocus();
    Teclar({QStringLiteral("<Enter>"), QStringLiteral("10"), QStringLiteral("<Tab>"), QStringLiteral("<Tab>"), QStringLiteral("<Tab>")});
    ASSERT_EQ(Focado(), f.Edit_Qtd);
    QTest::keyClick(Focado(), Qt::Key_A, Qt::ControlModifier);
    Teclar({QStringLiteral("7891000100103")});
    EXPECT_EQ(f.edit_total->text(), QString());
    QTest::keyClick(Focado(), Qt::Key_A, Qt::ControlModifier);
    Teclar({QStringLiteral("2")});
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("20,00"));
}

} // namespace
