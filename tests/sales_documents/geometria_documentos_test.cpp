// The quote's item grid in the program's font: every column shown has its title (the line's cost
// and product type showed as untitled columns, "0" and "Produto"), the titles read whole, and
// the line still carries its cost and type for the margin and the save.
#include "../shell/apoio/inicio_apoio.h"
#include "apoio_documentos.h"
#include "sales_documents/unit_orcamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "support/geometria_teste.h"

#include <QLineEdit>
#include <QTest>

namespace {

class GeometriaDocumentos : public DocumentosTeste {
protected:
    FonteDoPrograma fonte_;
};

} // namespace

TEST_F(GeometriaDocumentos, OrcamentoSoMostraColunasComTituloEGuardaCustoETipo) {
    Tform_orcamento f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    if (!f.mfg->Editor_Visivel()) f.mfgDblClick();
    f.Edit_Codigo->setText(QStringLiteral("10"));
    f.Edit_CodigoExit();
    f.Edit_Qtd->setText(QStringLiteral("2"));
    QTest::keyClick(f.edit_desconto, Qt::Key_Return);
    ASSERT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
    EXPECT_EQ(f.mfg->Celula(0, Tform_orcamento::kColunaCusto), QStringLiteral("30"));
    EXPECT_EQ(f.mfg->Celula(0, Tform_orcamento::kColunaTipo), QStringLiteral("Produto"));
    EXPECT_EQ(Juntar(Colunas_Sem_Titulo(*f.mfg)), "");
    EXPECT_EQ(Juntar(Titulos_Cortados(*f.mfg)), "");
    // The margin still counts the line's cost: 2 x 50,00 against 2 x 30,00.
    f.Calcular_Total_Produto();
    EXPECT_EQ(f.lb_lucro_especie->text(), QStringLiteral("R$ 40,00"));
    Fotografar(f, QStringLiteral("geometria_orcamento.png"));
}

// The sales order over a 1366 x 768 main window (its window stays 1024 wide): every title whole
// ("Opera…" was cut) and every titled column inside the grid's width, the description still
// wide enough for a product's name, also once the grid grows.
TEST_F(GeometriaDocumentos, PedidoDeVendaComTodasAsColunasNaVista) {
    QWidget principal;
    principal.resize(1366, 768);
    principal.show();
    Tform_pedido_venda f(&principal);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    Conferir_Grade_Nova_E_Crescida(*f.mfg, {}, true, true);
    Fotografar(f, QStringLiteral("geometria_pedido_venda.png"));
}

