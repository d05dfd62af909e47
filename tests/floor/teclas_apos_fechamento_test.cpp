// Keys typed while a closing still issues its CF-e: the operator confirms the closing and types
// the next pad number (or the next product code at the counter) at once, as the receipt prints.
// The window system queues those keys for the window that has the keyboard, the closing screen,
// and the program takes them when the closing is back in its event loop: the confirming Enter
// ends the closing, and the keys after it reach the box the screen focuses next, whole and in
// their order.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "catalogue/unit_procurar_produtos.h"
#include "floor/temporizador.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/telas.h"
#include "sales/unit_dialogos_salao.h"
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

#include <functional>
#include <memory>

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

// The Enters the hurried operator types after paying: the one that ends the closing, and perhaps
// one more than the screens take, before the next number.
QStringList Enters(int n) {
    QStringList r;
    for (int i = 0; i < n; ++i) r << QStringLiteral("<Enter>");
    return r;
}

class TeclasAposFechamentoEnters : public TeclasAposFechamento, public ::testing::WithParamInterface<int> {};

} // namespace

// Pad 015 closed with the SAT; "<Enter>16<Enter>" (or "<Enter><Enter>16<Enter>") typed while its
// CF-e was issued: the first Enter ends the closing and pad 016 opens with the focus on "Código:",
// where its first item goes.
TEST_P(TeclasAposFechamentoEnters, ONumeroDaComandaDigitadoDuranteOCupomAbreAComanda) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    Teclar({QStringLiteral("15"), QStringLiteral("<Enter>"), QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
    sat.teclas = Enters(GetParam()) << QStringLiteral("16") << QStringLiteral("<Enter>");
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
// in "Código:" and its item goes into the new sale; an Enter more in the empty box looks up nothing.
TEST_P(TeclasAposFechamentoEnters, OCodigoDigitadoDuranteOCupomVaiAoProximoPedidoDoBalcao) {
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_codigo);
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
    sat.teclas = Enters(GetParam()) << QStringLiteral("20") << QStringLiteral("<Enter>");
    // The empty code box searches nothing; a search that opens is closed unanswered.
    auto busca = Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); }, UsoTratador::Opcional);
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
    EXPECT_FALSE(busca.usado());
    busca.cancelar();
}


INSTANTIATE_TEST_SUITE_P(UmOuDoisEnter, TeclasAposFechamentoEnters, ::testing::Values(1, 2));

namespace {

// The tables map with table 12 (one item) on screen and the focus in "Código:", as the operator
// leaves it before F9. The map runs on a manual clock: its late focus at the show fires only when
// the test moves the time on, after the keys, where a busy machine once fired it.
class MapaAposFechamento : public TeclasAposFechamento {
protected:
    void SetUp() override {
        TeclasAposFechamento::SetUp();
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, pago) "
                                   "values (1001, %1, '000010', 'PIZZA MUSSARELA', 1, 12.5, 12.5, 0, '', 0)")
                        .arg(kPedido));
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
        // The next table's order takes a key of its own, past the table closed.
        db.executar(QStringLiteral("update parametros set cd_pedido = %1").arg(kPedido));
        relogio = std::make_unique<TRelogioManual>();
        Reiniciar_Salao();
        mapa = Form_Mesas();
        Mostrar_Ativa(mapa);
        mapa->Combo_Mesa->setFocus();
        Teclar({QStringLiteral("12"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), mapa->edit_Codigo);
    }
    void TearDown() override {
        if (mapa) mapa->hide();
        Liberar_Form_Mesas();
        relogio.reset();
        TeclasAposFechamento::TearDown();
    }

    // F9, then cash by F1 on the closing screen, which has the keyboard; `confirmar` presses its
    // Enter there once paid (the keys typed during the CF-e bring their own).
    void Fechar_Mesa_12(bool confirmar) {
        auto fechamento = aoAbrir<Tform_mesas_fim>([confirmar](Tform_mesas_fim &fim) {
            fim.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == fim.windowHandle(); }, kPrazoTeste));
            QTest::keyClick(&fim, Qt::Key_F1);
            if (confirmar) QTest::keyClick(&fim, Qt::Key_Return);
        });
        Teclar({QStringLiteral("<F9>")});
        ASSERT_TRUE(fechamento.usado());
        EXPECT_TRUE(sat.chamadas.value(0).startsWith(QStringLiteral("SAT|MESA|%1").arg(kPedido))) << sat.chamadas.join('|').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(kPedido)) == QLatin1String("FECHADO"); },
                                    kPrazoTeste))
            << dialogosTeste().textos().join('|').toStdString();
    }

    // The closing gone, the map has the keyboard back, as a window manager gives it (the
    // offscreen platform gives it to no window by itself once the overlay under the closing
    // hides); true once `pronto` holds.
    bool Esperar_No_Mapa(const std::function<bool()> &pronto) {
        return QTest::qWaitFor(
            [&] {
                if (!mapa->isActiveWindow()) mapa->activateWindow();
                return mapa->isActiveWindow() && pronto();
            },
            kPrazoTeste);
    }

    std::string Estado() const {
        return "Mesa: \"" + mapa->Combo_Mesa->currentText().toStdString() + "\", código: \"" + mapa->edit_Codigo->text().toStdString() +
               "\", foco em " + Nome_Focado();
    }

    // The next table's first item by the keys: its code, Enter through quantity and observation,
    // Enter in the waiter's box launches; the launch's confirmation is answered with Enter.
    void Lancar_X_Burger() {
        auto confirmacao = Quando_Abrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &c) { QTest::keyClick(&c, Qt::Key_Return); });
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        EXPECT_TRUE(confirmacao.usado()) << dialogosTeste().textos().join('|').toStdString();
    }

    // Every order of the tables, "table:status:items" in the order they were opened.
    QString Pedidos_Das_Mesas() {
        return valor(QStringLiteral("select list(p, ', ') from (select trim(m.mesa) || ':' || trim(m.status) || ':' || "
                                    "coalesce((select list(trim(d.codigo)) from mesas_descricao d where d.cd_pedido = m.cd_pedido), '') as p "
                                    "from mesas m order by m.cd_pedido)"));
    }

    std::unique_ptr<TRelogioManual> relogio;
    Tform_mesas *mapa = nullptr;
};

} // namespace

// The tables map: table 12 closed with the SAT, "<Enter>14<Enter>" typed while its CF-e was
// issued: the Enter ends the closing, and table 14 comes up in the number box with the focus in
// "Código:", where its first item goes. The map's late focus at its show, due only now, leaves the
// focus where the keys put it.
TEST_F(MapaAposFechamento, AMesaDigitadaDuranteOCupomVemNoMapa) {
    sat.teclas = {QStringLiteral("<Enter>"), QStringLiteral("14"), QStringLiteral("<Enter>")};
    ASSERT_NO_FATAL_FAILURE(Fechar_Mesa_12(false));
    EXPECT_TRUE(Esperar_No_Mapa([&] { return mapa->Combo_Mesa->currentText().toInt() == 14 && Focado() == mapa->edit_Codigo; })) << Estado();
    relogio->Avancar(1000);
    EXPECT_EQ(Focado(), mapa->edit_Codigo) << Estado();
    EXPECT_EQ(mapa->Combo_Mesa->currentText(), QStringLiteral("014"));
    EXPECT_TRUE(mapa->edit_Codigo->text().isEmpty()) << mapa->edit_Codigo->text().toStdString();
}

// After the closing the number box waits for the next table: one Enter or one more than the
// closing took, typed once the map is back or while the CF-e was issued, then "10" and Enter:
// table 010 comes up with the focus in "Código:", and its first item goes onto table 010, never
// onto the table just closed (the closed number carried into "Código:" had "10" launched there as
// X-BURGER, reopening table 012).
struct CasoProximaMesa {
    const char *nome;
    QStringList duranteCupom;  // the closing confirmed by these keys, or by its own Enter
    QStringList noMapa;
};

void PrintTo(const CasoProximaMesa &c, std::ostream *o) { *o << c.nome; }

class ProximaMesaAposFechamento : public MapaAposFechamento, public ::testing::WithParamInterface<CasoProximaMesa> {};

TEST_P(ProximaMesaAposFechamento, ONumeroVaiASuaMesaENadaVaiAMesaFechada) {
    const CasoProximaMesa &c = GetParam();
    sat.teclas = c.duranteCupom;
    ASSERT_NO_FATAL_FAILURE(Fechar_Mesa_12(c.duranteCupom.isEmpty()));
    if (!c.noMapa.isEmpty()) {
        ASSERT_TRUE(Esperar_No_Mapa([&] { return Focado() == mapa->Combo_Mesa; })) << Estado();
        EXPECT_TRUE(mapa->Combo_Mesa->currentText().isEmpty()) << Estado();
        Teclar(c.noMapa);
    }
    // The keys typed during the CF-e come when the map has the keyboard: they have taken the
    // focus out of the number box once they are all in.
    ASSERT_TRUE(Esperar_No_Mapa([&] { return Focado() && Focado() != mapa->Combo_Mesa; })) << Estado();
    relogio->Avancar(1000);
    EXPECT_EQ(mapa->Combo_Mesa->currentText(), QStringLiteral("010")) << Estado();
    ASSERT_EQ(Focado(), mapa->edit_Codigo) << Estado();
    EXPECT_TRUE(mapa->edit_Codigo->text().isEmpty()) << Estado();
    Lancar_X_Burger();
    EXPECT_EQ(Pedidos_Das_Mesas(), QStringLiteral("12:FECHADO:000010, 10:ABERTO:000010"));
    EXPECT_EQ(mapa->Combo_Mesa->currentText(), QStringLiteral("010"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

const QStringList kProxima{QStringLiteral("10"), QStringLiteral("<Enter>")};

INSTANTIATE_TEST_SUITE_P(Enters, ProximaMesaAposFechamento,
                         ::testing::Values(CasoProximaMesa{"UmEnter", {}, kProxima},
                                           CasoProximaMesa{"DoisEnter", {}, Enters(1) + kProxima},
                                           CasoProximaMesa{"DoisEnterDuranteOCupom", Enters(2) + kProxima, {}}),
                         [](const ::testing::TestParamInfo<CasoProximaMesa> &i) { return std::string(i.param.nome); });

namespace {

// Keys typed with nothing between them, the closing's own keys and at once a scanner's code and
// its Enter, each into the widget that holds the focus when it comes ("<F1>" and "<Enter>" are
// keys; anything else is typed character by character). The paid closing holds no box that takes
// typing: its window takes the key. Once the closing's window is gone and before any window is
// active again, the window system hands a key to the window under it, `debaixo`, as an X server
// does when the focus window goes (the window manager gives the keyboard to another a moment
// later).
void Digitar_Sem_Pausa(QWidget &debaixo, const QStringList &passos) {
    const auto teclar = [&](Qt::Key tecla, char letra) {
        if (QWidget *alvo = Focado() ? Focado() : QApplication::activeWindow()) {
            if (letra) QTest::keyClick(alvo, letra);
            else QTest::keyClick(alvo, tecla);
            return;
        }
        ASSERT_NE(debaixo.windowHandle(), nullptr);
        if (letra) QTest::keyClick(debaixo.windowHandle(), letra);
        else QTest::keyClick(debaixo.windowHandle(), tecla);
    };
    for (const QString &passo : passos) {
        const bool enter = passo == QLatin1String("<Enter>");
        if (enter || passo == QLatin1String("<F1>")) {
            ASSERT_NO_FATAL_FAILURE(teclar(enter ? Qt::Key_Return : Qt::Key_F1, 0));
            continue;
        }
        for (const QChar c : passo) ASSERT_NO_FATAL_FAILURE(teclar(Qt::Key_unknown, c.toLatin1()));
    }
}

// The closing confirmed with nothing printed: no fiscal document, no receipt.
class ScanAposFechamento : public FechamentoTeste, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        db.executar(QStringLiteral("update parametros set cd_pedido = 500, cd_pedido_interno = 50"));
        Variaveis().principal.Codigo_Provisorio = -777;
        Variaveis().principal.Edicao_Software = QString::fromLatin1(GetParam());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    }
    void TearDown() override {
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROFOOD");
        FechamentoTeste::TearDown();
    }
    QString buffer() {
        return valor(QStringLiteral("select list(trim(codigo) || ':' || cast(total as numeric(9,2)), ',') from "
                                    "(select * from pdv_descricao_temp where ip = '%1' order by item)")
                         .arg(kNomeEstacaoA));
    }
};

} // namespace

// A till read by a scanner ("Registrar produto após ENTER…" ticked): F9, F1, Enter and the next
// customer's bar code with its Enter straight after. The code reaches "Código:" whole and its
// product goes into the next sale; nothing is searched (a code cut by its first digit is another
// code, the search opened for it).
TEST_P(ScanAposFechamento, OCodigoLidoLogoAposOFechamentoChegaInteiroAoBalcao) {
    db.b().pasta().definir(QStringLiteral("LANCAR_PRODUTO_NO_ENTER_PDV"), QStringLiteral("1"));
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
    ASSERT_EQ(buffer(), QStringLiteral("000010:12.50"));
    auto busca = Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); }, UsoTratador::Opcional);
    auto fechamento = aoAbrir<Tform_pdv_comanda_fim>([&f](Tform_pdv_comanda_fim &fim) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
        Digitar_Sem_Pausa(f, {QStringLiteral("<F1>"), QStringLiteral("<Enter>"), QStringLiteral("7891000100103"), QStringLiteral("<Enter>")});
    });
    Teclar({QStringLiteral("<F9>")});
    ASSERT_TRUE(fechamento.usado());
    ASSERT_EQ(valor(QStringLiteral("select list(trim(codigo)) from pdv_descricao")), QStringLiteral("000010"));
    // The closing gone, the till has the keyboard back, as the window manager gives it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!f.isActiveWindow()) f.activateWindow();
            return buffer() == QLatin1String("000020:6.00");
        },
        kPrazoTeste))
        << "buffer: " << buffer().toStdString() << ", Código: \"" << f.edit_codigo->text().toStdString() << "\", foco em " << Nome_Focado();
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 6,00"));
    EXPECT_EQ(Focado(), f.edit_codigo) << Nome_Focado();
    EXPECT_TRUE(f.edit_codigo->text().isEmpty()) << f.edit_codigo->text().toStdString();
    EXPECT_FALSE(busca.usado());
    busca.cancelar();
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

// The food edition's counter without the launch at Enter: the code typed at once after the
// closing is looked up whole and waits for its quantity.
TEST_P(ScanAposFechamento, OCodigoDigitadoLogoAposOFechamentoEProcuradoInteiro) {
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(buffer(), QStringLiteral("000010:12.50"));
    auto busca = Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); }, UsoTratador::Opcional);
    auto fechamento = aoAbrir<Tform_pdv_comanda_fim>([&f](Tform_pdv_comanda_fim &fim) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
        Digitar_Sem_Pausa(f, {QStringLiteral("<F1>"), QStringLiteral("<Enter>"), QStringLiteral("000020"), QStringLiteral("<Enter>")});
    });
    Teclar({QStringLiteral("<F9>")});
    ASSERT_TRUE(fechamento.usado());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!f.isActiveWindow()) f.activateWindow();
            return f.lb_caixa->text() == QLatin1String("SUCO DE LARANJA") && Focado() == f.edit_quantidade;
        },
        kPrazoTeste))
        << "Código: \"" << f.edit_codigo->text().toStdString() << "\", foco em " << Nome_Focado();
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000020"));
    EXPECT_FALSE(busca.usado());
    busca.cancelar();
}

INSTANTIATE_TEST_SUITE_P(Edicoes, ScanAposFechamento, ::testing::Values("VELKAROFOOD", "VELKAROSTORE"));
