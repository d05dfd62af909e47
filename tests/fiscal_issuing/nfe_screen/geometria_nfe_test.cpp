// The NF-e screen's grids in the program's font: every item title whole ("BC. Icms R$", "ICMS R$",
// "Desc. R$" were cut to their last letters), the entry boxes still over their columns, and the
// payment page without untitled columns beside its instalments.
#include "../../shell/apoio/inicio_apoio.h"
#include "apoio_nfe_tela.h"

#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "support/geometria_teste.h"
#include "support/lista_suspensa_teste.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "support/janelas_teste.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace apoio_nfe;

namespace {

class GeometriaNfe : public NfeTela {
protected:
    FonteDoPrograma fonte_;
};

} // namespace

TEST_F(GeometriaNfe, TitulosDosItensInteirosComAsCaixasSobreAsColunas) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    const std::vector<QWidget *> caixas = {f.Edit_Codigo, f.Edit_Descricao, f.edit_inf_adicional, f.Edit_Qtd, f.edit_unidade,
                                           f.edit_unitario, f.edit_desconto, f.edit_total,
                                           f.edit_base_calc_icms, f.edit_aliquota_icms, f.edit_valor_icms, f.edit_cfop, f.edit_cst};
    // Past its last free row the grid grows and widens its additional information.
    Conferir_Grade_Nova_E_Crescida(*f.mfg, caixas, true, true);
    // The description gave up only what the others took, never its own title.
    EXPECT_GE(f.mfg->columnWidth(1), f.mfg->horizontalHeader()->sectionSizeHint(1));
    Fotografar(f, QStringLiteral("geometria_nfe_itens.png"));
}

TEST_F(GeometriaNfe, PaginaDePagamentoSoMostraColunasComTitulo) {
    Tform_nota_fiscal_venda_pagamento d;
    d.Definir_Total(QStringLiteral("100,00"));
    mostrar(d);
    EXPECT_EQ(Juntar(Colunas_Sem_Titulo(*d.MFG_FPagto)), "");
    EXPECT_EQ(Juntar(Titulos_Cortados(*d.MFG_FPagto)), "");
    Fotografar(d, QStringLiteral("geometria_nfe_pagamento.png"));
}

// The payment dialog opens in one place, centred over the NF-e, at its first showing and again.
TEST_F(GeometriaNfe, PagamentoAbreSempreNoMesmoLugar) {
    QWidget nota;
    nota.setGeometry(0, 0, 800, 600);  // the test screen's size
    nota.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nota));
    Tform_nota_fiscal_venda_pagamento d(&nota);
    d.resize(700, 500);  // so that it fits the test screen and is centred, not clamped
    QPoint primeira;
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        d.Definir_Total(QStringLiteral("100,00"));
        mostrar(d);
        EXPECT_LE((d.frameGeometry().center() - nota.frameGeometry().center()).manhattanLength(), 4) << d.x() << "," << d.y();
        if (vez == 0) primeira = d.pos();
        else EXPECT_EQ(d.pos(), primeira);
        d.hide();
    }
}


// The nature of the operation in the screen's header, in a 1024 x 768 NF-e: a store without sale
// natures opens the NF-e, registers its nature through the screen's "Natureza da Operação" (as the
// first-note road goes), and the nature (CFOP and description) shows whole in the closed box and in
// its open list ("5102 - VENDA DE MERCADC" was all the box showed).
TEST_F(GeometriaNfe, NaturezaDaOperacaoInteiraNaCaixa) {
    executar(QStringLiteral("delete from natureza_operacao where tipo = 'SAIDA'"));
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    QComboBox *c = f.combo_natureza;
    ASSERT_EQ(c->count(), 0);
    const QString descricao = QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS");
    aoAbrir<Tform_cad_natureza_operacao>([&](Tform_cad_natureza_operacao &n) {
        n.combo_natureza->setFocus();
        QTest::keyClicks(n.combo_natureza, descricao);
        n.edit_cfop->setFocus();
        QTest::keyClicks(n.edit_cfop, QStringLiteral("5102"));
        n.op_saida->setChecked(true);
        n.bt_gravarClick();
        n.reject();
    });
    f.bt_cad_natureza->click();
    ASSERT_EQ(c->count(), 1);
    ASSERT_EQ(c->currentText(), QStringLiteral("5102 - ") + descricao);
    QCoreApplication::processEvents();
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.frame = c->hasFrame();
    o.subControls = QStyle::SC_All;
    const int campo = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width();
    const int precisa = c->fontMetrics().horizontalAdvance(c->currentText());
    EXPECT_GE(campo, precisa) << "a caixa mostra " << campo << " px de " << precisa;
    // The open list as wide as its entry.
    ASSERT_TRUE(Abrir_Lista(c));
    EXPECT_GE(c->view()->viewport()->width(), c->view()->fontMetrics().horizontalAdvance(c->currentText()));
    Escapar_Da_Lista(c);
    // The header still within the screen, the other boxes beside it wide enough for their texts.
    for (QWidget *w : std::initializer_list<QWidget *>{f.edit_emissao, f.edit_numero_dav, c, f.combo_finalidade, f.edit_status}) {
        EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint()), w->size()))) << w->objectName().toStdString();
        EXPECT_GE(w->width(), 80) << w->objectName().toStdString();
    }
    Fotografar(f, QStringLiteral("geometria_nfe_natureza.png"));
}
