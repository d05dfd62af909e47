// A pizza handed to the open delivery screen: its grid row after the items already there, the
// entry row cleared, the subtotal and total panels.

#include "apoio_entrega.h"
#include "sales/pizza.h"

#include <gtest/gtest.h>

namespace {
class PizzaTelaDelivery : public EntregaTeste {};
} // namespace

TEST_F(PizzaTelaDelivery, LinhaDaPizzaSubtotalETotal) {
    Tform_delivery &f = abrir();
    Reiniciar_Pedido_Pizza();
    TPedidoPizza &p = Pedido_Pizza();
    p.Tamanho_Escolhido = QStringLiteral("GRANDE");
    p.Valor_Unitario_Pizza = QStringLiteral("50,00");
    p.Client_Pizza = {{QStringLiteral("CALABRESA"), QStringLiteral("000001"), Currency::fromUnits(40)},
                      {QStringLiteral("MUSSARELA"), QStringLiteral("000002"), Currency::fromUnits(38)}};
    p.Client_Adicionais = {{QStringLiteral("CATUPIRY"), Currency::fromUnits(6)}};
    const int item = Salao().Item_Delivery;
    f.edit_codigo->setText(QStringLiteral("RESTO"));
    ASSERT_TRUE(Entregar_Pizza(f, QStringLiteral("2"), QString()).entregue);
    EXPECT_EQ(linha(0), QStringLiteral("PIZZA|PIZZA GRANDE\r\n --> CALABRESA | MUSSARELA (+CATUPIRY)|2|50,00|100,00|%1").arg(item));
    EXPECT_EQ(f.lb_sub->Hint, QStringLiteral("100,00"));
    EXPECT_EQ(f.lb_sub->text(), QStringLiteral("R$ 100,00 "));
    EXPECT_TRUE(f.edit_codigo->text().isEmpty());
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
    EXPECT_EQ(Salao().Item_Delivery, item + 1);
    ASSERT_EQ(f.Itens.ClientDataSet1.size(), 1u);
    EXPECT_EQ(f.Itens.ClientDataSet1[0].nome, QStringLiteral("PIZZA GRANDE"));
}
