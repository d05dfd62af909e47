// From the main window: "Pedidos (5)" opens the order board (registered by name), and an order
// handed back on the board for editing reaches Pedido_Reabrir, after which the main window opens
// the delivery screen.

#include "cash_finance/apoio_caixa.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "cash_finance/unit_abertura_caixa.h"
#include "order_board/unit_pedidos.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_navegacao.h"
#include "support/telas_teste.h"
#include "support/base/prazo_teste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

class PrincipalQuadro : public InicioTeste {
protected:
    void entrar() {
        prepararInstalacao();
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        principal->resize(1500, 768);
        nav = TNavegacaoPrincipal::De(*principal);
        ASSERT_TRUE(nav);
        auto inicio = Quando_Abrir<Tform_abertura_caixa>([](Tform_abertura_caixa &f) { f.bt_voltar->click(); }, UsoTratador::Opcional);
        Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
        inicio.cancelar();
        // The cash opened, as the board's gate asks.
        Quando_Abrir<Tform_abertura_caixa>([](Tform_abertura_caixa &f) {
            f.edit_senha->setText(QStringLiteral("1234"));
            f.edit_valor->setText(QStringLiteral("10,00"));
            dialogosTeste().responder(true);
            f.bt_confirmar->click();
        });
        nav->Clicar_Entrada(QStringLiteral("ABRIR CAIXA"));
    }
    TNavegacaoPrincipal *nav = nullptr;
};

} // namespace

TEST_F(PrincipalQuadro, PedidosAbreOQuadroEOPedidoDevolvidoChegaAoPedidoReabrir) {
    entrar();
    ASSERT_TRUE(Registro_Telas().Registrada(QStringLiteral("Tform_pedidos")));
    TelasGravadas delivery({QStringLiteral("Tform_delivery")});

    // Closed with Esc: nothing to reopen, no delivery screen.
    int vistos = 0;
    Quando_Abrir<Tform_pedidos>([&](Tform_pedidos &f) {
        ++vistos;
        EXPECT_EQ(Form_Pedidos(), &f);
        EXPECT_EQ(f.PageControl1->currentIndex(), 0);
        Fotografar(f, QStringLiteral("quadro_principal.png"));
        f.reject();
    });
    nav->Clicar_Botao(BotaoPrincipal::Pedidos);
    EXPECT_EQ(vistos, 1) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento)) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(delivery.abertas.isEmpty());
    EXPECT_EQ(Form_Pedidos(), nullptr);

    // An order handed back for editing: the main window opens the delivery screen on it.
    Quando_Abrir<Tform_pedidos>([&](Tform_pedidos &f) {
        ++vistos;
        f.Devolver_Pedido(QStringLiteral("42"));
    });
    nav->Clicar_Entrada(QStringLiteral("PEDIDOS DELIVERY"));
    EXPECT_EQ(vistos, 2);
    EXPECT_EQ(Navegacao_Vars().Pedido_Reabrir, QStringLiteral("42"));
    EXPECT_EQ(delivery.abertas, QStringList{QStringLiteral("Tform_delivery")});
}
