// Esc on the delivery order with a customer and items typed asks before it drops them, as the
// sales order and the quote do: the question's Enter is "Não", which keeps the order on the
// screen; "Sim" closes it and nothing was stored. A screen just opened closes at once.

#include "apoio_entrega.h"

#include "shell/comum/unit_dialogos.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"

#include <QPushButton>

namespace {

class EscPedidoDigitado : public EntregaTeste {};

TEST_F(EscPedidoDigitado, EscPerguntaAntesDePerderClienteEItens) {
    // Nothing typed: Esc closes without a word.
    {
        Tform_delivery &f = abrir();
        dialogosTeste().limpar();
        QTest::keyClick(f.edit_codigo, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    }

    Tform_delivery &f = abrir();
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    ASSERT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
    lancar(QStringLiteral("000017"), QStringLiteral("2"));
    ASSERT_TRUE(linha(0).startsWith(QStringLiteral("000017|REFRIGERANTE"))) << linha(0).toStdString();
    const QString pedido = linha(0);

    // The program's own question, answered with Enter as the operator does: "Não" keeps it all.
    {
        EnterNaPergunta enter;
        QTest::keyClick(f.edit_codigo, Qt::Key_Escape);
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(enter.texto(), kMsgSairSemGravar);
        EXPECT_EQ(enter.foco(), QMessageBox::No);
        EXPECT_EQ(enter.pressionado(), QMessageBox::No);
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(linha(0), pedido);
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("17,50"));

    // "Fechar" asks the same; "Sim" leaves, and nothing of the order was stored.
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    f.bt_fechar->click();
    EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
    EXPECT_EQ(dialogosTeste().padraoDe(kMsgSairSemGravar), BotaoPadrao::Nao);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao")), QStringLiteral("0"));
}

// Part of a code typed, Esc, "Não" by Enter, and the rest of the code: the box holds the code
// as typed, the cursor after it (the box filled "0000" out to "000000" as the question took the
// focus, and "02" then made "00000002").
TEST_F(EscPedidoDigitado, NaoDevolveOCodigoComoFoiDigitado) {
    Tform_delivery &f = abrir();
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    lancar(QStringLiteral("000017"), QStringLiteral("2"));
    f.edit_codigo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.edit_codigo->hasFocus(); }, kPrazoTeste));
    f.edit_codigo->clear();
    QTest::keyClicks(f.edit_codigo, QStringLiteral("0000"));
    {
        EnterNaPergunta enter;
        QTest::keyClick(f.edit_codigo, Qt::Key_Escape);
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(enter.pressionado(), QMessageBox::No);
    }
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isActiveWindow() && f.edit_codigo->hasFocus(); }, kPrazoTeste));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("0000"));
    QTest::keyClicks(f.edit_codigo, QStringLiteral("17"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000017"));
}

} // namespace
