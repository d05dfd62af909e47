// The purchase screens in the program's font over a 1366 x 768 main window: the purchase note's
// item titles whole ("esc. R$", "C Icms R$", "alor ICMS R$" were cut) with the entry boxes over
// their columns, also once the grid grows; and the supplier and employee searches showing a
// long name whole, the name column taking the grid's free width.
#include "../shell/apoio/inicio_apoio.h"
#include "apoio_pessoas.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "support/geometria_teste.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

class GeometriaCompra : public PessoasTeste {
protected:
    FonteDoPrograma fonte_;
    QWidget principal_;
    void SetUp() override {
        PessoasTeste::SetUp();
        principal_.resize(1366, 768);
        principal_.show();
    }
};

} // namespace

TEST_F(GeometriaCompra, TitulosDaNotaDeCompraInteirosComAsCaixasSobreAsColunas) {
    Tform_nota_fiscal_compra f(&principal_);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const std::vector<QWidget *> caixas = {f.Edit_Codigo,   f.Edit_Descricao, f.edit_inf_adicional, f.edit_codigo_fornecedor,
                                           f.Edit_Qtd,      f.edit_unidade,   f.edit_unitario,      f.edit_desconto,
                                           f.edit_total,    f.edit_bc_icms,   f.edit_icms_aliquota, f.edit_icms_valor,
                                           f.edit_cfop,     f.edit_cst};
    // Past its last free row the grid grows and narrows the supplier's code.
    Conferir_Grade_Nova_E_Crescida(*f.mfg, caixas, false);
    Fotografar(f, QStringLiteral("geometria_nota_compra.png"));
}

TEST_F(GeometriaCompra, PesquisasMostramONomeInteiroNaLarguraDaGrade) {
    executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome, cnpj) values "
                            "(1, '000001', 'DISTRIBUIDORA DE ALIMENTOS SAO JORGE LTDA', '12.345.678/0001-90')"));
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido, cpf) values "
                            "(1, '000001', 'CARLOS MOREIRA DA SILVA', 'CARLOS', '123.456.789-09')"));
    struct Caso {
        const char *nome;
        std::function<std::unique_ptr<TFormProcura>(QWidget *)> abrir;
        QString pessoa;
    } casos[] = {
        {"fornecedor", [](QWidget *p) { return std::make_unique<Tform_procurar_fornecedor>(p); },
         QStringLiteral("DISTRIBUIDORA DE ALIMENTOS SAO JORGE LTDA")},
        {"funcionário", [](QWidget *p) { return std::make_unique<Tform_procurar_funcionario>(p); },
         QStringLiteral("CARLOS MOREIRA DA SILVA")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TFormProcura> p = c.abrir(&principal_);
        p->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.get()));
        // Typed as the operator types it: the list narrows to the person.
        QTest::keyClicks(p->Edit1, c.pessoa.left(8));
        ASSERT_EQ(p->Modelo->rowCount(), 1);
        QTableView *g = p->DBGrid1;
        QStringList falhas = Titulos_Cortados(*g);
        const QString nome = g->model()->index(0, 1).data().toString();
        EXPECT_EQ(nome, c.pessoa);
        for (int col : {1, 2}) {
            const QString texto = g->model()->index(0, col).data().toString();
            if (g->fontMetrics().horizontalAdvance(texto) + 8 > g->columnWidth(col))
                falhas << QStringLiteral("\"%1\" em %2 px").arg(texto).arg(g->columnWidth(col));
        }
        // No empty space beside the columns.
        int soma = 0;
        for (int col = 0; col < g->model()->columnCount(); ++col) soma += g->columnWidth(col);
        if (soma < g->viewport()->width()) falhas << QStringLiteral("colunas somam %1 px numa grade de %2").arg(soma).arg(g->viewport()->width());
        Fotografar(*p, QStringLiteral("geometria_pesquisa_%1.png").arg(c.nome));
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    }
}

namespace {
// The room a text has in a line edit: its width less the frame and the edit's own margins.
int Largura_Texto_Caixa(const QLineEdit &e) {
    const int moldura = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &e) : 0;
    return e.width() - 2 * moldura - 2 * 2 - e.textMargins().left() - e.textMargins().right();
}
// The room a cell's text has in a grid column: the column less the item's text margins.
int Largura_Texto_Coluna(const QTableView &g, int coluna) {
    return g.columnWidth(coluna) - 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
}
} // namespace

// A product whose code is its 13-digit bar code (a store that codes its goods so) typed on a line
// of the purchase note: the code shows whole in the entry box and in the grid's "Código" column.
TEST_F(GeometriaCompra, CodigoDeBarrasInteiroNaColunaCodigo) {
    executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (2, '1102', 'COMPRA', 'ENTRADA')"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, unidade, custo, tipo) "
                            "values ('7891234567895', 1, 'MOLHO DE TOMATE', 'UN', 3, 'Produto')"));
    const QString codigo = QStringLiteral("7891234567895");
    Tform_nota_fiscal_compra f(&principal_);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.combo_natureza->setFocus();
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    ASSERT_EQ(QApplication::focusWidget(), f.Edit_Codigo);
    QTest::keyClicks(f.Edit_Codigo, codigo);
    QTest::keyClick(f.Edit_Codigo, Qt::Key_Return);
    ASSERT_EQ(f.Edit_Descricao->text(), QStringLiteral("MOLHO DE TOMATE"));
    ASSERT_EQ(f.Edit_Codigo->text(), codigo);
    const int texto = f.Edit_Codigo->fontMetrics().horizontalAdvance(codigo);
    EXPECT_GE(Largura_Texto_Caixa(*f.Edit_Codigo), texto) << "caixa de " << f.Edit_Codigo->width() << " px";
    EXPECT_GE(Largura_Texto_Coluna(*f.mfg, 0), f.mfg->fontMetrics().horizontalAdvance(codigo))
        << "coluna de " << f.mfg->columnWidth(0) << " px";
    // The other columns keep their titles whole and within the grid's width.
    EXPECT_EQ(Juntar(Titulos_Cortados(*f.mfg)), "");
    Fotografar(f, QStringLiteral("geometria_nota_compra_codigo.png"));
}
