// The product search as the delivery screen opens it: a name that finds no single product opens
// the search with the screen's mode, and the row the operator picks there, by Enter or by a
// double click, is the item the saved order holds. Driven by keys and clicks into the focused
// widget; the order is read back from the database.
#include "delivery/apoio_gravar.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/unit_procurar_produtos.h"
#include "support/busca_produto_teste.h"
#include "support/janelas_teste.h"

#include <QLineEdit>
#include <QTest>

namespace {

class BuscaNoDelivery : public GravarEntregaTeste {};

TEST_F(BuscaNoDelivery, ProdutoEscolhidoNaBuscaVaiAoPedidoGravado) {
    produto(5, QStringLiteral("000019"), QStringLiteral("SUCO DE UVA"), QStringLiteral("9"), QStringLiteral("0"));
    for (const EscolhaBusca escolha : {EscolhaBusca::Enter, EscolhaBusca::DuploClique}) {
        SCOPED_TRACE(escolha == EscolhaBusca::Enter ? "Enter" : "duplo clique");
        Busca_Produto().Limpar();
        Tform_delivery &f = abrir();
        QStringList falhas;
        Quando_Abrir<Tform_procurar_produtos>([&](Tform_procurar_produtos &p) {
            if (p.Hint != kModoDelivery) falhas << QStringLiteral("modo \"%1\"").arg(p.Hint);
            if (p.Modelo->rowCount() != 2) falhas << QStringLiteral("%1 linhas listadas").arg(p.Modelo->rowCount());
            falhas << Escolher_Na_Busca(p, QStringLiteral("000019"), escolha);  // SUCO DE UVA, after SUCO
        });
        f.edit_descricao->setFocus();
        QTest::keyClicks(f.edit_descricao, QStringLiteral("suc"));
        QTest::keyClick(f.edit_descricao, Qt::Key_Return);
        Encerrar_Tratadores_Janela();
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000019"));
        // On to the quantity with Enter (the screen leaves the focus past the observation), typed
        // over; Enter adds the item.
        for (int i = 0; i < 2 && f.focusWidget() != f.edit_quantidade && f.focusWidget(); ++i)
            QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        ASSERT_EQ(f.focusWidget(), f.edit_quantidade);
        f.edit_quantidade->selectAll();
        QTest::keyClicks(f.edit_quantidade, QStringLiteral("2"));
        QTest::keyClick(f.edit_quantidade, Qt::Key_Return);
        ASSERT_EQ(linha(0), QStringLiteral("000019|SUCO DE UVA\r\n|2|9,00|18,00|1"));
        f.bt_finalizarClick();
        const QString k = ultimoPedido();
        ASSERT_FALSE(k.isEmpty());
        EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || '|' || cast(quantidade as numeric(9,2)) || '|' || "
                                       "cast(total as numeric(9,2)), ',') from pedidos_descricao where cd_entrega = %1")
                            .arg(k)),
                  QStringLiteral("000019|2.00|18.00"));
        form.reset();
    }
}

} // namespace
