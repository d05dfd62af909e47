// Keys typed while a closing still issues its CF-e: the operator confirms the closing and types
// the next pad number (or the next product code at the counter) at once, as the receipt prints.
// The window system queues those keys for the window that has the keyboard, the closing screen,
// and the program takes them when the closing is back in its event loop: the confirming Enter
// ends the closing, and the keys after it reach the box the screen focuses next, whole and in
// their order.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/telas.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/teclado_operador.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace {

// A SAT that takes its time: while it issues, the operator's keys arrive for the window that has
// the keyboard and wait there, as the window system queues them, until the program is back in its
// event loop.
class SatComDigitacao final : public TEmissorFiscal {
public:
    QStringList chamadas;
    QStringList teclas;  // "<Enter>" or text typed key by key
    void Emitir_NFCe(const QString &pedido, const QString &, const QString &, const QString &) override {
        chamadas << QStringLiteral("NFCe|") + pedido;
    }
    void Emitir_SAT(const QString &pedido, const QString &) override {
        chamadas << QStringLiteral("SAT|%1|%2").arg(Emissao().Modulo_Venda, pedido);
        Emissao().Sat_Emitido = true;
        QWindow *janela = QGuiApplication::focusWindow();
        if (!janela) return;
        chamadas << QStringLiteral("teclas para ") + janela->objectName();
        for (const QString &t : teclas) {
            const bool enter = t == QLatin1String("<Enter>");
            const QStringList letras = enter ? QStringList{QString()} : t.split(QString(), Qt::SkipEmptyParts);
            for (const QString &l : letras) {
                const int k = enter ? int(Qt::Key_Return) : int(l.at(0).unicode());
                QCoreApplication::postEvent(janela, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, enter ? QString() : l));
                QCoreApplication::postEvent(janela, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, enter ? QString() : l));
            }
        }
    }
};

class TeclasAposFechamento : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        db.executar(QStringLiteral("update parametros set cd_pedido = 500, cd_pedido_interno = 50, senha = 42"));
        Variaveis().principal.Codigo_Provisorio = -777;
        Variaveis().empresa.SAT_Ativado = true;
        Definir_Emissor_Fiscal(&sat);
    }
    void TearDown() override {
        Variaveis().empresa.SAT_Ativado = false;
        FechamentoTeste::TearDown();
    }

    // The closing paid in cash by F1 into its focused box; the SAT is issued meanwhile, and the
    // Enter that confirms the closing comes with the keys typed during the issue.
    template <class Fim> static void Pagar_Em_Dinheiro(Fim &fim) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fim, kPrazoTeste));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
        QTest::keyClick(Focado(), Qt::Key_F1);
        ASSERT_TRUE(fim.Finalizado()) << dialogosTeste().textos().join('|').toStdString();
    }

    SatComDigitacao sat;
};

std::string Nome_Focado() { return Focado() ? Focado()->objectName().toStdString() : std::string("-"); }

} // namespace

// Pad 015 closed with the SAT; "<Enter>16<Enter>" typed while its CF-e was issued: the Enter ends
// the closing and pad 016 opens with the focus on "Código:", where its first item goes.
TEST_F(TeclasAposFechamento, ONumeroDaComandaDigitadoDuranteOCupomAbreAComanda) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    Teclar({QStringLiteral("15"), QStringLiteral("<Enter>"), QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
    sat.teclas = {QStringLiteral("<Enter>"), QStringLiteral("16"), QStringLiteral("<Enter>")};
    auto fechamento = aoAbrir<Tform_comanda_restaurante_fim>([](Tform_comanda_restaurante_fim &fim) { Pagar_Em_Dinheiro(fim); });
    Teclar({QStringLiteral("<F9>")});
    ASSERT_TRUE(fechamento.usado());
    EXPECT_EQ(sat.chamadas, (QStringList{QStringLiteral("SAT|COMANDA|501"), QStringLiteral("teclas para form_fechamento_balcaoWindow")}));
    EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '015'")), QStringLiteral("0"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return f.edit_comanda->text() == QLatin1String("016") && Focado() == f.edit_codigo; },
                                kPrazoTeste))
        << "Comanda: \"" << f.edit_comanda->text().toStdString() << "\", foco em " << Nome_Focado();
    EXPECT_TRUE(f.edit_codigo->text().isEmpty()) << f.edit_codigo->text().toStdString();
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    EXPECT_EQ(valor(QStringLiteral("select list(trim(c.numero) || ':' || trim(d.codigo)) from comanda c join comanda_descricao d "
                                   "on d.cd_pedido = c.cd_pedido where c.aberto = 1")),
              QStringLiteral("016:000010"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

// The counter: the next sale's first product code, typed while the CF-e was issued, is looked up
// in "Código:" and its item goes into the new sale.
TEST_F(TeclasAposFechamento, OCodigoDigitadoDuranteOCupomVaiAoProximoPedidoDoBalcao) {
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_codigo);
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
    sat.teclas = {QStringLiteral("<Enter>"), QStringLiteral("20"), QStringLiteral("<Enter>")};
    auto fechamento = aoAbrir<Tform_pdv_comanda_fim>([](Tform_pdv_comanda_fim &fim) { Pagar_Em_Dinheiro(fim); });
    Teclar({QStringLiteral("<F9>")});
    ASSERT_TRUE(fechamento.usado());
    ASSERT_EQ(sat.chamadas.value(1), QStringLiteral("teclas para form_fechamento_balcaoWindow"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo)) from pdv_descricao")), QStringLiteral("000010"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return f.lb_caixa->text() == QLatin1String("SUCO DE LARANJA") && Focado() == f.edit_quantidade; },
                                kPrazoTeste))
        << "Código: \"" << f.edit_codigo->text().toStdString() << "\", foco em " << Nome_Focado();
    Teclar({QStringLiteral("<Enter>")});
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || cast(total as numeric(9,2))) from pdv_descricao_temp")),
              QStringLiteral("000020:6.00"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}


// The tables map: table 12 closed with the SAT, "<Enter>14<Enter>" typed while its CF-e was
// issued: the Enter ends the closing, and table 14 comes up in the number box with the focus in
// "Código:", where its first item goes.
TEST_F(TeclasAposFechamento, AMesaDigitadaDuranteOCupomVemNoMapa) {
    ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, pago) "
                               "values (1001, %1, '000010', 'PIZZA MUSSARELA', 1, 12.5, 12.5, 0, '', 0)")
                    .arg(kPedido));
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    Reiniciar_Salao();
    Tform_mesas *mapa = Form_Mesas();
    Mostrar_Ativa(mapa);
    mapa->Combo_Mesa->setFocus();
    Teclar({QStringLiteral("12"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), mapa->edit_Codigo);
    sat.teclas = {QStringLiteral("<Enter>"), QStringLiteral("14"), QStringLiteral("<Enter>")};
    auto fechamento = aoAbrir<Tform_mesas_fim>([](Tform_mesas_fim &fim) {
        // The operator pays on the closing screen: it has the keyboard.
        fim.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == fim.windowHandle(); }, kPrazoTeste));
        QTest::keyClick(&fim, Qt::Key_F1);
    });
    Teclar({QStringLiteral("<F9>")});
    ASSERT_TRUE(fechamento.usado());
    EXPECT_TRUE(sat.chamadas.value(0).startsWith(QStringLiteral("SAT|MESA|%1").arg(kPedido))) << sat.chamadas.join('|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(kPedido)) == QLatin1String("FECHADO"); },
                                kPrazoTeste))
        << dialogosTeste().textos().join('|').toStdString();

    // The closing gone, the map has the keyboard back, as a window manager gives it (the
    // offscreen platform gives it to no window by itself once the overlay under the closing hides).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!mapa->isActiveWindow()) mapa->activateWindow();
            return mapa->Combo_Mesa->currentText().toInt() == 14 && Focado() == mapa->edit_Codigo;
        },
        kPrazoTeste))
        << "Mesa: \"" << mapa->Combo_Mesa->currentText().toStdString() << "\", foco em " << Nome_Focado();
    EXPECT_TRUE(mapa->edit_Codigo->text().isEmpty()) << mapa->edit_Codigo->text().toStdString();
    mapa->hide();
    Liberar_Form_Mesas();
}
