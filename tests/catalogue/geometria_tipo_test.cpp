// The "Tipo" drop-down of both product registers in the program's font: every entry ("Combo"
// among them) shows whole in the closed box and as a whole row of the open list.
#include "apoio_catalogo.h"

#include "catalogue/unit_produtos.h"
#include "catalogue/unit_produtos_store.h"
#include "support/geometria_teste.h"
#include "support/lista_suspensa_teste.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// Measures each caption of a combo box twice, against the style's edit field and against its row
// in the open list, and turns every miss into a line of text with the pixels involved. The test
// shows each register, waits until it is exposed so that its layout is settled, and expects the
// joined lines to be empty, so a failure prints the measures themselves. The list has to be open
// before its rows are measured.
class GeometriaTipo : public CatalogoTeste {
protected:
    FonteDoPrograma fonte_;
};

// The entries of `c` the closed box or its open list cuts.
QStringList Entradas_Cortadas(QComboBox &c) {
    QStringList r;
    QStyleOptionComboBox o;
    o.initFrom(&c);
    o.editable = c.isEditable();
    o.frame = c.hasFrame();
    o.subControls = QStyle::SC_All;
    // The style gives the part of the closed box left for text, without frame and arrow. A 52 px
    // caption in a 50 px field is reported, one of exactly 50 px passes.
    const QRect campo = c.style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, &c);
    for (int i = 0; i < c.count(); ++i) {
        const int precisa = c.fontMetrics().horizontalAdvance(c.itemText(i));
        if (precisa > campo.width())
            r << QStringLiteral("caixa fechada: \"%1\" precisa de %2 px, tem %3").arg(c.itemText(i)).arg(precisa).arg(campo.width());
    }
    if (!Abrir_Lista(&c)) return r << QStringLiteral("a lista não abriu");
    QAbstractItemView *v = c.view();
    const QRect vista = v->viewport()->rect();
    for (int i = 0; i < c.count(); ++i) {
        const QRect linha = v->visualRect(c.model()->index(i, c.modelColumn()));
        const int precisa = v->fontMetrics().horizontalAdvance(c.itemText(i));
        // A row partly scrolled away keeps its full rectangle, so only the intersection tells what
        // is seen: a 20 px row with 12 px inside the viewport counts as cut.
        const QRect visivel = linha.intersected(vista);
        if (visivel.height() < linha.height() || precisa > visivel.width() || linha.height() < v->fontMetrics().height())
            r << QStringLiteral("lista: \"%1\" em %2,%3 %4x%5 (%6 px de texto), a vista %7x%8")
                     .arg(c.itemText(i)).arg(linha.x()).arg(linha.y()).arg(linha.width()).arg(linha.height()).arg(precisa)
                     .arg(vista.width()).arg(vista.height());
    }
    Escapar_Da_Lista(&c);
    return r;
}

} // namespace

TEST_F(GeometriaTipo, EntradasDoTipoInteirasNaCaixaENaLista) {
    {
        SCOPED_TRACE("Food");
        Tform_produtos f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_GE(f.combo_tipo->findText(QStringLiteral("Combo")), 0);
        EXPECT_EQ(Juntar(Entradas_Cortadas(*f.combo_tipo)), "");
        f.close();
    }
    {
        SCOPED_TRACE("Store");
        // Set before the window is built, so that its constructor already finds this edition.
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
        Tform_produtos_store f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_GE(f.combo_tipo->findText(QStringLiteral("Combo")), 0);
        EXPECT_EQ(Juntar(Entradas_Cortadas(*f.combo_tipo)), "");
        f.close();
    }
}
