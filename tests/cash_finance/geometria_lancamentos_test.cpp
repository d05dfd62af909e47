// The employee ledger's grid in the program's font: the operator sees the date, history, type
// and amount, titled and whole, within the grid's width; the entry's key, module and order,
// which deleting and reprinting read, stay in the rows out of sight.
#include "../shell/apoio/inicio_apoio.h"
#include "cash_finance/apoio_financeiro.h"
#include "cash_finance/unit_lancamentos_funcionarios.h"
#include "support/geometria_teste.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

class GeometriaLancamentos : public FinanceiroTeste {
protected:
    FonteDoPrograma fonte_;
};

} // namespace

TEST_F(GeometriaLancamentos, ChaveModuloEPedidoFicamNasLinhasForaDaVista) {
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (1, 'ZE')"));
    executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, data, funcionario, historico, modulo, cd_pedido, tipo, valor) "
                            "values (41, current_date, 'ZE', 'CONSUMO MESA 7', 'MESA', 101, 'Débito', 10)"));
    Tform_lancamentos_funcionarios f;
    f.show();
    f.combo_funcionario->setCurrentText(QStringLiteral("ZE"));
    f.bt_buscar->click();
    QTableWidget *g = f.mfg;
    ASSERT_TRUE(g->item(0, 1));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("CONSUMO MESA 7"));
    // The row keeps what the delete and "Visualizar" read.
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("41"));
    EXPECT_EQ(g->item(0, 5)->text(), QStringLiteral("MESA"));
    EXPECT_EQ(g->item(0, 6)->text(), QStringLiteral("101"));
    for (int c = 4; c < 7; ++c) EXPECT_FALSE(Coluna_Mostrada(*g, c)) << c;
    EXPECT_EQ(Juntar(Colunas_Sem_Titulo(*g)), "");
    EXPECT_EQ(Juntar(Titulos_Cortados(*g)), "");
    // What is shown ends within the grid: nothing lies past its visible right edge.
    int soma = 0;
    for (int c = 0; c < g->columnCount(); ++c)
        if (Coluna_Mostrada(*g, c)) soma += g->columnWidth(c);
    EXPECT_LE(soma, g->viewport()->width());
    Fotografar(f, QStringLiteral("geometria_lancamentos_funcionarios.png"));
}
