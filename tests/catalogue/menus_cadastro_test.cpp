// The registers menus from the main window (button, digit key, tile) in both editions: their
// entries and digit keys, the products permission, the internet check before "Clientes App",
// the promotions entry by setting, and, with the program's own registrations, every entry
// opening its real screen.
#include "shell/apoio/login_apoio.h"

#include "catalogue/telas.h"
#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_produtos_store.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "support/base/prazo_teste.h"
#include "support/servidor_tcp_teste.h"
#include "support/telas_teste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The registers the two menus open.
const QStringList kCadastros = {
    QStringLiteral("Tform_grupos"),          QStringLiteral("Tform_grupos_store"),       QStringLiteral("Tform_produtos"),
    QStringLiteral("Tform_produtos_store"),  QStringLiteral("Tform_complementos_opcionais"), QStringLiteral("Tform_cad_bairros"),
    QStringLiteral("Tform_cad_cliente"),     QStringLiteral("Tform_cad_funcionarios"),   QStringLiteral("Tform_cad_fornecedor"),
    QStringLiteral("Tform_nota_fiscal_compra"), QStringLiteral("Tform_cartoes_credito_debito"), QStringLiteral("Tform_cad_natureza_operacao"),
    QStringLiteral("Tform_clientes_app"),    QStringLiteral("Tform_entrada_estoque"),    QStringLiteral("Tform_mais_vendidos"),
    QStringLiteral("Tform_pizza_tamanho"),   QStringLiteral("Tform_pizza_sabores"),      QStringLiteral("Tform_pizza_bordas"),
    QStringLiteral("Tform_alterar_preco_pizza"), QStringLiteral("Tform_promocao"),       QStringLiteral("Tform_pizza_precos")};

// Counts the buttons a user could reach: not hidden within their window, and with the bottom edge
// inside its height. The second test matters because the pizza menu shortens its window: at a
// height of 326, a button whose bottom is 325 counts and one at 326 does not. The geometry is
// relative to the parent, so the buttons must sit directly on the window.
int visiveis(const QList<QPushButton *> &botoes) {
    int n = 0;
    for (QPushButton *b : botoes) n += b->isVisibleTo(b->window()) && b->geometry().bottom() < b->window()->height() ? 1 : 0;
    return n;
}

// Fixture over the main window. Each test calls entrar first, to choose the edition and log in as
// the owner; the tests then open the menus from that window or build them directly with it as
// parent.
class MenusCadastro : public PrincipalTeste {
protected:
    // The edition setting is written and the overlays are created before the login, so the main
    // window comes up in the wanted edition with its overlays ready.
    void entrar(bool store) {
        if (store) pasta.definir(QStringLiteral("SOFTWARE"), QStringLiteral("STORE"));
        Criar_Sombras();
        entrarComoDono();
    }
    // The overlays are freed only after the base has taken down its own part, so they outlast
    // whatever that part still closes.
    void TearDown() override {
        PrincipalTeste::TearDown();
        Liberar_Sombras();
    }
    void tecla(QWidget *w, char c) { QTest::keyClick(w, c); }
    // Several entries can carry the same title, so the first one visible in the main window is
    // taken. Answers null when there is none, which the Store test relies on.
    QFrame *tile(const QString &titulo) {
        for (QFrame *f : nav->Entradas(titulo))
            if (f->isVisibleTo(principal.get())) return f;
        return nullptr;
    }
    // The promotions button comes fifth and the weekday prices button last; these are the two
    // whose visibility the tests check apart from the others.
    static QList<QPushButton *> botoesPizza(Tform_menu_cadastro_pizza &m) {
        return {m.bt_tamanho, m.bt_sabores, m.bt_bordas, m.BitBtn2, m.BitBtn1, m.bt_cadastro_pizza};
    }
};

TEST_F(MenusCadastro, FoodPeloBotaoTeclaEAtalhos) {
    entrar(false);
    // From here on, opening a listed register only records its name. The names pile up in order in
    // telas.abertas until a test clears them.
    TelasGravadas telas(kCadastros);
    // Each register is opened with the menu out of sight; "Mais vendidos" over it.
    double opacidade = -1, opacidadeMais = -1;
    // Takes the place of the recorder just installed for this name, so it must come after it. It
    // still adds the name, to keep the order complete, and also notes the menu's opacity at the
    // moment of opening.
    Registro_Telas().Registrar(QStringLiteral("Tform_cad_bairros"), [&](QWidget *pai) {
        telas.abertas << QStringLiteral("Tform_cad_bairros");
        opacidade = pai->window()->windowOpacity();
        return 0;
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_mais_vendidos"), [&](QWidget *pai) {
        telas.abertas << QStringLiteral("Tform_mais_vendidos");
        opacidadeMais = pai->window()->windowOpacity();
        return 0;
    });
    bool pizzaAberto = false;
    // The handler runs while the click further down is still waiting for the menu to close, so
    // everything done to the open menu has to be in here.
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &m) {
        EXPECT_EQ(m.Entradas.size(), 14u);
        EXPECT_EQ(m.bt_pizza->text(), QStringLiteral("Pizzas"));
        EXPECT_TRUE(m.bt_produtos->isEnabled());
        EXPECT_EQ(m.lb_software->text(), Variaveis().principal.Texto_Status);
        EXPECT_FALSE(principal->p_centro_food->isVisible());
        EXPECT_TRUE(Sombra(1) && Sombra(1)->isVisible());
        // Registered before the digits are sent, since one of them opens the pizza menu. That menu
        // is not among the recorded names, so the flag is the proof that it opened.
        aoAbrir<Tform_menu_cadastro_pizza>([&](Tform_menu_cadastro_pizza &) { pizzaAberto = true; });
        QTest::keyClicks(&m, QStringLiteral("123456789"));
        EXPECT_TRUE(pizzaAberto);
        EXPECT_EQ(m.windowOpacity(), 1.0);
        QTest::mouseClick(m.Label10, Qt::LeftButton);
        QTest::mouseClick(m.lb_mais_vendidos, Qt::LeftButton);
        QTest::mouseClick(m.img_fechar, Qt::LeftButton);
        EXPECT_FALSE(m.isVisible());
    });
    // Returns only once the handler has closed the menu, so the recorded names are complete. Nine
    // digits give eight names, as one opens the pizza menu, and the two label clicks add the
    // supplier and the best sellers: ten in all.
    principal->botoes[0]->click();
    EXPECT_EQ(telas.abertas,
              (QStringList{QStringLiteral("Tform_grupos"), QStringLiteral("Tform_produtos"), QStringLiteral("Tform_complementos_opcionais"),
                           QStringLiteral("Tform_cad_bairros"), QStringLiteral("Tform_cad_cliente"), QStringLiteral("Tform_cad_funcionarios"),
                           QStringLiteral("Tform_grupos"), QStringLiteral("Tform_grupos"), QStringLiteral("Tform_cad_fornecedor"),
                           QStringLiteral("Tform_mais_vendidos")}));
    // Both values started at -1, which no window reports, so a register that never opened would
    // fail here as well.
    EXPECT_EQ(opacidade, 0.0);
    EXPECT_EQ(opacidadeMais, 1.0);
    EXPECT_TRUE(principal->p_centro_food->isVisible());

    // The digit key 1 of the main window opens the menu too; Esc closes it.
    bool aberto = false;
    // The flag is needed because expectations inside a handler that never runs would pass in
    // silence.
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &m) {
        aberto = true;
        QTest::keyClick(&m, Qt::Key_Escape);
    });
    tecla(principal.get(), '1');
    EXPECT_TRUE(aberto);

    // The pizza tile opens the pizza menu: four entries without the setting.
    telas.abertas.clear();
    aoAbrir<Tform_menu_cadastro_pizza>([&](Tform_menu_cadastro_pizza &m) {
        EXPECT_EQ(m.height(), 326);
        EXPECT_EQ(visiveis(botoesPizza(m)), 4);
        EXPECT_FALSE(m.BitBtn1->isVisible());
        EXPECT_EQ(m.lb_software->text(), Variaveis().principal.Texto_Status);
        // The four reachable buttons are pressed in the order in which their names are expected
        // below.
        for (QPushButton *b : {m.bt_tamanho, m.bt_sabores, m.bt_bordas, m.BitBtn2}) b->click();
        m.BitBtn1Click();  // out of reach: nothing
    });
    QFrame *pizza = tile(QStringLiteral("CADASTRO DE PIZZA"));
    ASSERT_TRUE(pizza);
    QTest::mouseClick(pizza, Qt::LeftButton);
    EXPECT_EQ(telas.abertas, (QStringList{QStringLiteral("Tform_pizza_tamanho"), QStringLiteral("Tform_pizza_sabores"),
                                          QStringLiteral("Tform_pizza_bordas"), QStringLiteral("Tform_alterar_preco_pizza")}));

    // With the setting: five entries; the promotions open over overlay 3 with the panel hidden.
    pasta.definir(QStringLiteral("mostrar_menu_promocoes"), QStringLiteral("1"));
    // Both flags start with the opposite of the expected value, so the checks after the click fail
    // if the promotions screen is never opened.
    bool painelNaPromocao = true, sombraNaPromocao = false;
    // This replacement looks at the main window while the promotions are open. It does not add to
    // telas.abertas, which is not compared again in this test.
    Registro_Telas().Registrar(QStringLiteral("Tform_promocao"), [&](QWidget *) {
        painelNaPromocao = principal->p_centro_food->isVisible();
        sombraNaPromocao = Sombra(3) && Sombra(3)->isVisible();
        return 0;
    });
    aoAbrir<Tform_menu_cadastro_pizza>([&](Tform_menu_cadastro_pizza &m) {
        // The promotions entry makes the window 77 pixels taller, from 326 to 403, and that brings
        // the count from four to five. The weekday prices stay hidden in both cases.
        EXPECT_EQ(m.height(), 403);
        EXPECT_EQ(visiveis(botoesPizza(m)), 5);
        EXPECT_FALSE(m.bt_cadastro_pizza->isVisible());
        m.BitBtn1->click();
        // The overlay is put away as soon as the promotions return, while the pizza menu is still
        // open.
        EXPECT_FALSE(Sombra(3)->isVisible());
    });
    QTest::mouseClick(pizza, Qt::LeftButton);
    EXPECT_FALSE(painelNaPromocao);
    EXPECT_TRUE(sombraNaPromocao);
    EXPECT_TRUE(principal->p_centro_food->isVisible());
    fotografar(QStringLiteral("menu_cadastro_food_principal.png"));
}

TEST_F(MenusCadastro, StoreSemPizzasEComAsTelasDaLoja) {
    entrar(true);
    EXPECT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROSTORE"));
    TelasGravadas telas(kCadastros);
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &m) {
        // The Store keeps the pizza entry in the list, which still has 14 entries, but without a
        // caption. Neither the digit nor the click on it opens anything, so three digits and one
        // click leave two names.
        EXPECT_TRUE(m.bt_pizza->text().isEmpty());
        EXPECT_EQ(m.Entradas.size(), 14u);
        QTest::keyClicks(&m, QStringLiteral("123"));
        QTest::mouseClick(m.bt_pizza, Qt::LeftButton);
    });
    principal->botoes[0]->click();
    EXPECT_EQ(telas.abertas, (QStringList{QStringLiteral("Tform_grupos_store"), QStringLiteral("Tform_produtos_store")}));
    // The digit key 1 opens it too; the Store's centre panel has no pizza tile.
    bool aberto = false;
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &m) {
        aberto = true;
        // The centre panel is hidden only while the menu is open; the check after the key press
        // shows it is back.
        EXPECT_FALSE(principal->p_centro_store->isVisible());
        QTest::keyClick(&m, Qt::Key_Escape);
    });
    tecla(principal.get(), '1');
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(principal->p_centro_store->isVisible());
    EXPECT_EQ(tile(QStringLiteral("CADASTRO DE PIZZA")), nullptr);

    // The products tile opens the real Store register.
    Registrar_Telas_Catalogo();
    // The real registrations have just replaced the recorders, so the tile now creates the true
    // form. Its class name is kept in this variable because the form no longer exists after the
    // click.
    QString aberta;
    aoAbrir<Tform_produtos_store>([&](Tform_produtos_store &f) {
        aberta = QString::fromLatin1(f.metaObject()->className());
        EXPECT_TRUE(f.bt_gravar->isEnabled());
    });
    QFrame *produtos = tile(QStringLiteral("CADASTRO DE PRODUTOS"));
    ASSERT_TRUE(produtos);
    QTest::mouseClick(produtos, Qt::LeftButton);
    EXPECT_EQ(aberta, QStringLiteral("Tform_produtos_store"));
}

TEST_F(MenusCadastro, ProdutosSemPermissaoNaoAbreNemPedeSenha) {
    entrar(false);
    TDadosOperador d;
    d.nome = QStringLiteral("Caixa");
    d.senha = QStringLiteral("55");
    // The operator gets a single permission code, and it is not the one the products entry asks
    // for.
    d.codigos << QStringLiteral("94.");
    const auto cd = Gravar_Operador(d);
    ASSERT_TRUE(cd.has_value());
    // The session changes operator before the menu is built, so that the menu sets up its buttons
    // for the new one.
    Operador().Usuario_Codigo = QString::number(*cd);
    TelasGravadas telas(kCadastros);
    dialogosTeste().limpar();
    Tform_menu_cadastro m(principal.get());
    m.show();
    EXPECT_FALSE(m.bt_produtos->isEnabled());
    QTest::mouseClick(m.bt_produtos, Qt::LeftButton);
    // Qt does not deliver a click to a disabled button, so the handler is also called directly and
    // through its digit: it has to refuse by itself, not just rely on the button's state.
    m.bt_produtosClick();
    QTest::keyClick(&m, '2');
    EXPECT_TRUE(telas.abertas.isEmpty());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // No modal window may be left waiting, which is how a password request would show.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MenusCadastro, ClientesAppSemInternetFalhaDepressa) {
    entrar(false);
    TelasGravadas telas(kCadastros);
    // A closed port on the local machine refuses the connection at once, so the check can fail
    // without waiting for a network timeout. The limit of 3000 ms below would catch a check that
    // waits.
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(ServidorTcpTeste::portaFechada()));
    Tform_menu_cadastro m(principal.get());
    m.show();
    dialogosTeste().limpar();
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(m.Label5, Qt::LeftButton);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Computador sem conexão com internet.")));
    EXPECT_TRUE(telas.abertas.isEmpty());
    // After the failed check the menu is in sight, not left transparent as it is while a register
    // is open.
    EXPECT_EQ(m.windowOpacity(), 1.0);
    // With the site answering, the register opens.
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    // The same menu object is used again: the address is read at each click, so the new value
    // takes effect without reopening it.
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    m.Label5Click();
    EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_clientes_app")});
}

// Every window the menus open, answered by closing it: its class name is recorded.
class TelasAbertas {
public:
    // Takes the menu under test, which must be told apart from the windows opened over it.
    explicit TelasAbertas(QWidget *menu) : menu_(menu) {}
    // Installs a watcher in two steps: the first function picks the window to treat, the second
    // records and closes it. Both hold a pointer to this object, so Encerrar_Tratadores_Janela
    // must be called before it goes out of scope, as the loops below do.
    void esperar() {
        Registrar_Tratador_Janela(
            QStringLiteral("TelasAbertas"),
            [this]() -> QWidget * {
                QWidget *w = QApplication::activeModalWidget();
                // The menu is modal itself, so without this exclusion the watcher would close it
                // whenever no register is open over it.
                return w && w != menu_ ? w : nullptr;
            },
            [this](QWidget *w) {
                nomes << QString::fromLatin1(w->metaObject()->className());
                // The name is taken before the window is closed. A dialog is rejected, which ends
                // its modal loop with the cancelled result and saves nothing on the way out.
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                else w->close();
            },
            UsoTratador::Opcional);
    }
    QStringList nomes;

private:
    QWidget *menu_;
};

TEST_F(MenusCadastro, ComOsRegistrosDoProgramaCadaEntradaAbreSuaTela) {
    entrar(false);
    // The site must answer for the whole test, as the entry for the app's customers checks the
    // connection before it opens.
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    pasta.definir(QStringLiteral("mostrar_menu_promocoes"), QStringLiteral("1"));
    Tform_menu_cadastro m(principal.get());
    // Shown without blocking, yet modal, so that the test goes on while the menu is the active
    // modal window that TelasAbertas leaves alone.
    m.setModal(true);
    m.show();
    fotografar(QStringLiteral("menu_cadastro_food.png"));
    Fotografar(m, QStringLiteral("menu_cadastro_food_janela.png"));
    for (const Tform_menu_cadastro::Entrada &e : m.Entradas) {
        if (e.rotulo == m.bt_pizza) continue;  // the pizza menu, below
        SCOPED_TRACE(e.rotulo->text().toStdString());
        dialogosTeste().limpar();
        TelasAbertas t(&m);
        t.esperar();
        QTest::mouseClick(e.rotulo, Qt::LeftButton);
        Encerrar_Tratadores_Janela();
        EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento)) << dialogosTeste().textos().join('\n').toStdString();
        // Exactly one window for each entry: none means the click led nowhere, and two that
        // something else opened as well, such as a message in a window of its own. The texts shown
        // are added to explain a failure.
        ASSERT_EQ(t.nomes.size(), 1) << dialogosTeste().textos().join('\n').toStdString();
        EXPECT_TRUE(t.nomes.front().startsWith(QStringLiteral("Tform_"))) << t.nomes.front().toStdString();
    }
    // The pizza registers menu and each of its entries, the hidden weekday prices too.
    Tform_menu_cadastro_pizza p(principal.get());
    p.setModal(true);
    p.show();
    Fotografar(p, QStringLiteral("menu_cadastro_pizza_food.png"));
    QStringList pizza;
    for (QPushButton *b : {p.bt_tamanho, p.bt_sabores, p.bt_bordas, p.BitBtn2, p.BitBtn1, p.bt_cadastro_pizza}) {
        dialogosTeste().limpar();
        TelasAbertas t(&p);
        t.esperar();
        // The weekday prices button is hidden, so its handler is called directly; the others go
        // through the button.
        b == p.bt_cadastro_pizza ? p.bt_cadastro_pizzaClick() : b->click();
        Encerrar_Tratadores_Janela();
        EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento)) << b->text().toStdString();
        pizza += t.nomes;
    }
    EXPECT_EQ(pizza, (QStringList{QStringLiteral("Tform_pizza_tamanho"), QStringLiteral("Tform_pizza_sabores"),
                                  QStringLiteral("Tform_pizza_bordas"), QStringLiteral("Tform_alterar_preco_pizza"),
                                  QStringLiteral("Tform_promocao"), QStringLiteral("Tform_pizza_precos")}));
}

TEST_F(MenusCadastro, FotosDosMenusDaLoja) {
    entrar(true);
    Tform_menu_cadastro m(principal.get());
    m.show();
    Fotografar(m, QStringLiteral("menu_cadastro_store.png"));
    Tform_menu_cadastro_pizza p(principal.get());
    p.show();
    // The promotions setting is not written in this test, so the pizza menu shows four entries
    // here too.
    EXPECT_EQ(visiveis({p.bt_tamanho, p.bt_sabores, p.bt_bordas, p.BitBtn2, p.BitBtn1, p.bt_cadastro_pizza}), 4);
    Fotografar(p, QStringLiteral("menu_cadastro_pizza_store.png"));
    Tform_produtos_store f(principal.get());
    f.show();
    Fotografar(f, QStringLiteral("produtos_store.png"));
    f.PageControl1->setCurrentIndex(1);
    Fotografar(f, QStringLiteral("produtos_store_fiscal.png"));
    f.PageControl1->setCurrentIndex(2);
    Fotografar(f, QStringLiteral("produtos_store_combo.png"));
}

} // namespace
