// Dialogs that stores met out of place under a window manager, opened as the operator opens them
// from the main window at 1366 x 768: the drawer's amount box of "Suprimento", "Sangria" and
// "Fundo de Caixa" (off the menu's centre, as far as the screen's top left corner) and "Cadastro
// de Bairros" (wherever the window manager had room, a different place each time, without the
// registers' title band). Each opens centred over the window it was opened from, every time,
// wholly on the screen. Run on a private X server with openbox by the last test of this file.

#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"
#include "cash_finance/fundo_caixa.h"
#include "cash_finance/unit_fundo_caixa.h"
#include "cash_finance/unit_menu_fundo_caixa.h"
#include "people_purchases/unit_cad_bairros.h"
#include "catalogue/unit_menu_cadastro.h"
#include "shell/operadores/unit_cadastrar_operador.h"
#include "shell/principal/unit_menu_sistema.h"
#include "shell/principal/unit_navegacao.h"
#include "support/tela_com_moldura.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

bool Com_Moldura() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// How far the window's centre, frame included, lies from `meio`.
// Where a window stands, frame included. A frameless window is its own frame: Qt's idea of its
// frame may keep a corner the window system told it while the window manager was still placing
// the window (on a busy machine), while its geometry is the place the window stands at.
QRect Lugar(const QWidget &janela) {
    return (janela.windowFlags() & Qt::FramelessWindowHint) ? janela.geometry() : janela.frameGeometry();
}

int Desvio(const QWidget &janela, const QPoint &meio) {
    const QPoint c = Lugar(janela).center();
    return std::max(std::abs(c.x() - meio.x()), std::abs(c.y() - meio.y()));
}

class DialogosCentrados : public PrincipalTeste {
protected:
    void entrar() {
        entrarComDiaECaixaAbertos(1366);
        if (HasFatalFailure()) return;
        principal->showFullScreen();
        QTest::qWaitFor([&] { return principal->size() == principal->screen()->size(); }, kPrazoTeste);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != principal.get()) w->hide();
    }
    // `janela` shown, framed by the window manager, centred over `sobre` and wholly on the screen:
    // empty, or what is wrong.
    QStringList centrada(QWidget &janela, QWidget &sobre) {
        if (!QTest::qWaitForWindowExposed(&janela, kPrazoTeste)) return {janela.objectName() + QStringLiteral(" não apareceu")};
        const auto meio = [&] { return Lugar(sobre).center(); };
        QTest::qWaitFor([&] { return Desvio(janela, meio()) <= 4; }, kPrazoTeste);
        QStringList r;
        const QRect f = Lugar(janela);
        if (Desvio(janela, meio()) > 4)
            r << QStringLiteral("%1 em %2,%3 %4x%5, o centro de %6 em %7,%8")
                     .arg(janela.objectName()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
                     .arg(sobre.objectName()).arg(meio().x()).arg(meio().y());
        if (!janela.screen()->geometry().contains(f))
            r << QStringLiteral("%1 sai da tela: %2,%3 %4x%5").arg(janela.objectName()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
        return r;
    }
};

} // namespace

// "FUNDO CAIXA / SANGRIA /" of the main window, then each amount entry of the drawer menu.
TEST_F(DialogosCentrados, ValorDaGavetaNoCentroDoMenuDaGaveta) {
    if (!Com_Moldura()) GTEST_SKIP() << "só sob um gerenciador de janelas a janela é posta pelo sistema de janelas";
    entrar();
    QStringList falhas, vistas;
    for (const char *entrada : {"lb_Suprimento", "lb_Sangria", "lb_Fundo de Caixa"}) {
        aoAbrir<Tform_menu_fundo_caixa>([&](Tform_menu_fundo_caixa &menu) {
            aoAbrir<Tform_fundo_caixa>([&](Tform_fundo_caixa &f) {
                vistas << f.lb_texto->text();
                falhas << centrada(f, menu);
                const QString foto = QString::fromLatin1(entrada).mid(3).replace(QLatin1Char(' '), QLatin1Char('_'));
                Fotografar(f, QStringLiteral("centrado_%1.png").arg(foto));
                QTest::keyClick(f.edit_valor, Qt::Key_Escape);
            });
            auto *l = menu.findChild<QLabel *>(QLatin1String(entrada));
            if (!l) falhas << QStringLiteral("sem %1").arg(QLatin1String(entrada));
            else QTest::mouseClick(l, Qt::LeftButton);
            QTest::keyClick(&menu, Qt::Key_Escape);
        });
        nav->Clicar_Entrada(QStringLiteral("FUNDO CAIXA / SANGRIA /"));
        if (!falhas.isEmpty()) break;  // each wrong place waits out the whole term: one is told
    }
    ASSERT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    EXPECT_EQ(vistas, (QStringList{kLegendaSuprimento, kLegendaSangria, kLegendaFundoCaixa}));
}

// "CADASTRO DE BAIRROS" of the main window, twice: the register in the same place each time, over
// the main window; "Bairros" of the registers menu: over the menu, as the menu's other registers.
// Its title in the band at its top.
TEST_F(DialogosCentrados, CadastroDeBairrosComTituloNoCentroACadaAbertura) {
    if (!Com_Moldura()) GTEST_SKIP() << "só sob um gerenciador de janelas a janela é posta pelo sistema de janelas";
    entrar();
    principal->setObjectName(QStringLiteral("principal"));
    QStringList falhas;
    QList<QRect> lugares;
    const auto conferir = [&](Tform_cad_bairros &b, QWidget &sobre) {
        falhas << centrada(b, sobre);
        lugares << Lugar(b);
        auto *titulo = b.findChild<QLabel *>(QStringLiteral("lb_titulo"));
        if (!titulo || titulo->text() != QStringLiteral("Cadastro de Bairros") || !titulo->isVisible())
            falhas << QStringLiteral("sem a faixa de título");
        else if (titulo->mapTo(&b, QPoint(0, 0)).y() > 2 || titulo->width() < b.width() - 4)
            falhas << QStringLiteral("faixa de título fora do alto da janela");
        // A window manager's frame is no part of a register: its title is its band.
        if (!(b.windowFlags() & Qt::FramelessWindowHint)) falhas << QStringLiteral("com a moldura do gerenciador de janelas");
        Fotografar(b, QStringLiteral("centrado_bairros_%1.png").arg(lugares.size()));
        QTest::keyClick(b.combo_bairro, Qt::Key_Escape);
    };
    for (int vez = 0; vez < 2; ++vez) {
        aoAbrir<Tform_cad_bairros>([&](Tform_cad_bairros &b) { conferir(b, *principal); });
        nav->Clicar_Entrada(QStringLiteral("CADASTRO DE BAIRROS"));
        if (!falhas.isEmpty()) break;
    }
    ASSERT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &menu) {
        menu.setObjectName(QStringLiteral("menu_cadastro"));
        aoAbrir<Tform_cad_bairros>([&](Tform_cad_bairros &b) { conferir(b, menu); });
        QTest::mouseClick(menu.bt_taxa_entrega, Qt::LeftButton);
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    nav->Clicar_Botao(BotaoPrincipal::Cadastros);
    ASSERT_EQ(lugares.size(), 3);
    EXPECT_EQ(lugares[1], lugares[0]);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// Windows the program leaves to the shared rule, each opened three times as the operator opens
// them: "CADASTRO DE PIZZA" of the main window over it; "Pizzas" (key 3) of the registers menu
// over that menu; "Habilitar operador" of the system menu over the main window (the menu is
// narrower than the register).
TEST_F(DialogosCentrados, MenuDePizzasECadastroDeOperadorNoCentroACadaAbertura) {
    if (!Com_Moldura()) GTEST_SKIP() << "só sob um gerenciador de janelas a janela é posta pelo sistema de janelas";
    entrar();
    principal->setObjectName(QStringLiteral("principal"));
    QStringList falhas;
    for (int vez = 0; vez < 3 && falhas.isEmpty(); ++vez) {
        aoAbrir<Tform_menu_cadastro_pizza>([&](Tform_menu_cadastro_pizza &m) {
            falhas << centrada(m, *principal);
            m.reject();
        });
        nav->Clicar_Entrada(QStringLiteral("CADASTRO DE PIZZA"));
    }
    for (int vez = 0; vez < 3 && falhas.isEmpty(); ++vez) {
        aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &menu) {
            menu.setObjectName(QStringLiteral("menu_cadastro"));
            aoAbrir<Tform_menu_cadastro_pizza>([&](Tform_menu_cadastro_pizza &m) {
                falhas << centrada(m, menu);
                m.reject();
            });
            QTest::keyClicks(&menu, QStringLiteral("3"));
            menu.reject();
        });
        nav->Clicar_Botao(BotaoPrincipal::Cadastros);
    }
    for (int vez = 0; vez < 3 && falhas.isEmpty(); ++vez) {
        aoAbrir<Tform_menu_sistema>([&](Tform_menu_sistema &menu) {
            aoAbrir<Tform_cadastrar_operador>([&](Tform_cadastrar_operador &o) {
                falhas << centrada(o, *principal);
                o.reject();
            });
            menu.lb_habilitar_operador->click();
            menu.reject();
        });
        nav->Clicar_Botao(BotaoPrincipal::Sistema);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// The tests above on a private X server where openbox frames and places every window.
TEST(DialogosCentradosComMoldura, SobOGerenciadorDeJanelas) {
    if (Com_Moldura()) GTEST_SKIP() << "já sob o gerenciador de janelas";
    TelaComMoldura tela;
    ASSERT_TRUE(tela.iniciar(1366, 768, kPrazoTeste)) << tela.erro().toStdString();
    QString saida;
    const int codigo = tela.executar(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--gtest_filter=DialogosCentrados.*"), QStringLiteral("--gtest_color=no")}, &saida,
                                     3 * kPrazoTeste);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << saida.toStdString();
}
