// The order pad after a closing, under a window manager: the closing screen's window goes, the
// pad's window is deactivated and then activated again, and the number of the next pad typed
// right away goes to the pad number box.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "sales/salao.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/teclado_operador.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class ComandaAposFechamento : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        db.executar(QStringLiteral("update parametros set cd_pedido = 500"));
    }
};

// What a window manager does once a modal screen over a window is gone: the window loses the
// activation (to the screen, to the overlay, to the desktop) and gets it back. Offscreen Qt hands
// the activation straight back; here it goes away first, as the window manager takes it.
void Reativar_Como_Gerenciador(QWidget *janela) {
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, kPrazoTeste));
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela, kPrazoTeste));
}

} // namespace

TEST_F(ComandaAposFechamento, ONumeroDaProximaComandaVaiAoSeuCampo) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    Teclar({QStringLiteral("15"), QStringLiteral("<Enter>"), QStringLiteral("10"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_quantidade);
    Teclar({QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_codigo);
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));

    // The closing, paid in cash and confirmed by the operator's keys in its own window.
    auto fechamento = aoAbrir<Tform_comanda_restaurante_fim>([](Tform_comanda_restaurante_fim &fim) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fim, kPrazoTeste));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
        QTest::keyClick(Focado(), Qt::Key_F1);
        ASSERT_TRUE(fim.Finalizado()) << dialogosTeste().textos().join('|').toStdString();
        // Paid, the screen holds no box with the focus: the confirming Enter goes to its window.
        QTest::keyClick(&fim, Qt::Key_Return);
    });
    Teclar({QStringLiteral("<F9>")});
    EXPECT_TRUE(fechamento.usado());
    EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '015'")), QStringLiteral("0"));

    Reativar_Como_Gerenciador(&f);
    ASSERT_EQ(Focado(), f.edit_comanda) << (Focado() ? Focado()->objectName().toStdString() : std::string("-"));
    // The next pad: its number, Enter, and the code box takes the product.
    Teclar({QStringLiteral("16"), QStringLiteral("<Enter>")});
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("016"));
    EXPECT_EQ(Focado(), f.edit_codigo);
    EXPECT_TRUE(f.edit_codigo->text().isEmpty());
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    EXPECT_EQ(valor(QStringLiteral("select list(trim(c.numero) || ':' || trim(d.codigo)) from comanda c join comanda_descricao d "
                                   "on d.cd_pedido = c.cd_pedido where c.aberto = 1")),
              QStringLiteral("016:000010"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}
