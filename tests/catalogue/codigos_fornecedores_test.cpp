// The product's supplier codes box in both product registers: a product saved without supplier
// codes keeps its stored ";", and shows an empty box when loaded, so that the codes the operator
// types later are stored as typed ("AB1;", never ";AB1;").
#include "apoio_produtos.h"

#include "catalogue/produtos.h"
#include "catalogue/unit_produtos.h"
#include "catalogue/unit_produtos_store.h"
#include "shell/comum/variaveis_globais.h"
#include "support/teclado_operador.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

class CodigosFornecedores : public ProdutosTesteBase {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        if (HasFatalFailure()) return;
        gravarCategorias(QStringLiteral("Lanches"), TCascataCategoria::Produtos);
        if (HasFatalFailure()) return;
        executar(QStringLiteral("delete from SQL_PENDENTE"));
    }

    // A product saved with no supplier codes, loaded again, and "AB1" typed into the box.
    template <class Janela> void conferir(QTabWidget *Janela::*abas, QLineEdit *Janela::*venda) {
        Janela f;
        mostrar(f);
        const QString codigo = f.edit_codigo->text();
        f.edit_nome->setText(QStringLiteral("SEM FORNECEDOR"));
        (f.*venda)->setText(QStringLiteral("5,00"));
        f.bt_gravarClick();
        ASSERT_EQ(col(QStringLiteral("trim(nome)"), codigo), QStringLiteral("SEM FORNECEDOR"));
        // What the save stores for no codes is stored as it always was.
        EXPECT_EQ(col(QStringLiteral("trim(codigo_fornecedores)"), codigo), QStringLiteral(";"));

        carregar(f, codigo);
        ASSERT_EQ(f.edit_nome->text(), QStringLiteral("SEM FORNECEDOR"));
        EXPECT_EQ(f.edit_codigo_fornecedores->text(), QString());

        (f.*abas)->setCurrentIndex((f.*abas)->indexOf(f.edit_codigo_fornecedores->parentWidget()));
        Clicar_Caixa(f.edit_codigo_fornecedores, true);
        ASSERT_EQ(Focado(), f.edit_codigo_fornecedores);
        dialogosTeste().responder(true);
        Teclar({QStringLiteral("AB1"), QStringLiteral("<F3>")});
        EXPECT_EQ(col(QStringLiteral("trim(codigo_fornecedores)"), codigo), QStringLiteral("AB1;"));
        carregar(f, codigo);
        EXPECT_EQ(f.edit_codigo_fornecedores->text(), QStringLiteral("AB1;"));
        f.close();
    }
};

TEST_F(CodigosFornecedores, SemCodigosACaixaCarregaVaziaNasDuasEdicoes) {
    {
        SCOPED_TRACE("Food");
        conferir<Tform_produtos>(&Tform_produtos::abas, &Tform_produtos::edit_venda);
    }
    {
        SCOPED_TRACE("Store");
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
        conferir<Tform_produtos_store>(&Tform_produtos_store::PageControl1, &Tform_produtos_store::edit_venda);
    }
}

} // namespace
