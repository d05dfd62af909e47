// The product register's unit row: each choice shows its whole caption and none of them, the
// free unit box included, lies under the picture frame or another control of the tab.
#include "apoio_catalogo.h"

#include "catalogue/unit_produtos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
class GeometriaProdutos : public CatalogoTeste {};
} // namespace

TEST_F(GeometriaProdutos, UnidadeInteiraForaDaMolduraDaFoto) {
    Tform_produtos f;
    f.show();
    const QRect foto = f.Image1->geometry();
    ASSERT_EQ(f.Image1->parentWidget(), f.edit_unidade->parentWidget());
    const QList<QWidget *> linha{f.combo_grupo, f.combo_tipo, f.op_un, f.op_kg, f.op_outra, f.edit_unidade};
    for (int i = 0; i < linha.size(); ++i) {
        SCOPED_TRACE(linha[i]->objectName().toStdString() + " " + std::to_string(i));
        EXPECT_FALSE(linha[i]->geometry().intersects(foto));
        for (int j = i + 1; j < linha.size(); ++j) EXPECT_FALSE(linha[i]->geometry().intersects(linha[j]->geometry())) << j;
    }
    for (QRadioButton *r : {f.op_un, f.op_kg, f.op_outra}) EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
    EXPECT_GE(f.edit_unidade->width(), 40);
}
