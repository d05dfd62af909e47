// The order pad after a closing: the number of the next pad typed right away goes to the pad number
// box and opens that pad, whether the window manager took the pad's window's activation away and
// gave it back once the closing's window was gone, or the hurried operator answered the closing's
// questions with one Enter more than the screens took (that Enter reaches the pad's empty number
// box).

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "catalogue/unit_procurar_produtos.h"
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

    // Pad 015 with one item, closed in cash and confirmed by the operator's keys in the closing's
    // own window.
    void Lancar_E_Fechar_Comanda_15(Tform_comanda_restaurante &f) {
        ASSERT_EQ(Focado(), f.edit_comanda);
        Teclar({QStringLiteral("15"), QStringLiteral("<Enter>"), QStringLiteral("10"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_quantidade);
        Teclar({QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_codigo);
        ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
        auto fechamento = aoAbrir<Tform_comanda_restaurante_fim>([](Tform_comanda_restaurante_fim &fim) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&fim, kPrazoTeste));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
            QTest::keyClick(Focado(), Qt::Key_F1);
            ASSERT_TRUE(fim.Finalizado()) << dialogosTeste().textos().join('|').toStdString();
            // Paid, the screen holds no box with the focus: the confirming Enter goes to its window.
            QTest::keyClick(&fim, Qt::Key_Return);
        });
        Teclar({QStringLiteral("<F9>")});
        ASSERT_TRUE(fechamento.usado());
        ASSERT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '015'")), QStringLiteral("0"));
    }

    // The next pad: its number and Enter open it with the code box empty, and its item is saved on it.
    void Abrir_Comanda_16(Tform_comanda_restaurante &f) {
        Teclar({QStringLiteral("16"), QStringLiteral("<Enter>")});
        EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("016"));
        EXPECT_EQ(Focado(), f.edit_codigo);
        EXPECT_TRUE(f.edit_codigo->text().isEmpty()) << f.edit_codigo->text().toStdString();
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        EXPECT_EQ(valor(QStringLiteral("select list(trim(c.numero) || ':' || trim(d.codigo)) from comanda c join comanda_descricao d "
                                       "on d.cd_pedido = c.cd_pedido where c.aberto = 1")),
                  QStringLiteral("016:000010"));
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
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

std::string Nome_Focado() { return Focado() ? Focado()->objectName().toStdString() : std::string("-"); }

} // namespace

TEST_F(ComandaAposFechamento, ONumeroDaProximaComandaVaiAoSeuCampo) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_NO_FATAL_FAILURE(Lancar_E_Fechar_Comanda_15(f));
    Reativar_Como_Gerenciador(&f);
    ASSERT_EQ(Focado(), f.edit_comanda) << Nome_Focado();
    Abrir_Comanda_16(f);
}

TEST_F(ComandaAposFechamento, UmEnterAMaisNaoLevaONumeroDaProximaComandaAoCodigo) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_NO_FATAL_FAILURE(Lancar_E_Fechar_Comanda_15(f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == f.edit_comanda; }, kPrazoTeste));
    // A search for the number as a product must not open; if it does, it is closed unanswered.
    auto busca = Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); }, UsoTratador::Opcional);
    Teclar({QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_comanda) << Nome_Focado();
    Abrir_Comanda_16(f);
    EXPECT_FALSE(busca.usado());
    busca.cancelar();
}

// A pad number typed and then Enter still goes on to the product code, as before.
TEST_F(ComandaAposFechamento, OEnterComONumeroDigitadoSegueParaOCodigo) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    auto busca = Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); }, UsoTratador::Opcional);
    Teclar({QStringLiteral("<Enter>")});
    EXPECT_EQ(Focado(), f.edit_comanda);
    Teclar({QStringLiteral("7"), QStringLiteral("<Enter>")});
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("007"));
    EXPECT_EQ(Focado(), f.edit_codigo);
    EXPECT_FALSE(busca.usado());
    busca.cancelar();
}
