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
