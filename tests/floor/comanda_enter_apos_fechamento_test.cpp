// The order pad after a closing answered by a hurried operator: the closing's questions are
// answered with Enter, often one Enter more than the screens take. That Enter reaches the pad's
// empty number box once the closing is gone; the number typed next must still open that pad, not
// be searched as a product in "Código".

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

class ComandaEnterAposFechamento : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        db.executar(QStringLiteral("update parametros set cd_pedido = 500"));
    }
};

} // namespace

TEST_F(ComandaEnterAposFechamento, UmEnterAMaisNaoLevaONumeroDaProximaComandaAoCodigo) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    Teclar({QStringLiteral("15"), QStringLiteral("<Enter>"), QStringLiteral("10"), QStringLiteral("<Enter>"),
            QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));

    auto fechamento = aoAbrir<Tform_comanda_restaurante_fim>([](Tform_comanda_restaurante_fim &fim) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
        QTest::keyClick(Focado(), Qt::Key_F1);
        ASSERT_TRUE(fim.Finalizado()) << dialogosTeste().textos().join('|').toStdString();
        QTest::keyClick(&fim, Qt::Key_Return);
    });
    Teclar({QStringLiteral("<F9>")});
    ASSERT_TRUE(fechamento.usado());
    ASSERT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '015'")), QStringLiteral("0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == f.edit_comanda; }, kPrazoTeste));

    // A search for the number as a product must not open; if it does, it is closed unanswered.
    auto busca = Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); }, UsoTratador::Opcional);

    // The Enter one too many, then the next pad.
    Teclar({QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_comanda) << (Focado() ? Focado()->objectName().toStdString() : std::string("-"));
    Teclar({QStringLiteral("16"), QStringLiteral("<Enter>")});
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("016"));
    EXPECT_EQ(Focado(), f.edit_codigo);
    EXPECT_TRUE(f.edit_codigo->text().isEmpty()) << f.edit_codigo->text().toStdString();
    EXPECT_FALSE(busca.usado());
    busca.cancelar();

    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    EXPECT_EQ(valor(QStringLiteral("select list(trim(c.numero) || ':' || trim(d.codigo)) from comanda c join comanda_descricao d "
                                   "on d.cd_pedido = c.cd_pedido where c.aberto = 1")),
              QStringLiteral("016:000010"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

// A pad number typed and then Enter still goes on to the product code, as before.
TEST_F(ComandaEnterAposFechamento, OEnterComONumeroDigitadoSegueParaOCodigo) {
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
