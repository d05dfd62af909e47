// The NF-e screen's grids in the program's font: every item title whole ("BC. Icms R$", "ICMS R$",
// "Desc. R$" were cut to their last letters), the entry boxes still over their columns, and the
// payment page without untitled columns beside its instalments.
#include "../../shell/apoio/inicio_apoio.h"
#include "apoio_nfe_tela.h"

#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "support/geometria_teste.h"

#include <QLineEdit>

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

