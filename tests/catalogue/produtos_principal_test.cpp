// From the main window as a store walks it: the products tile opens the product register (no
// placeholder); screenshots of the category windows and of every product tab for review.
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "catalogue/unit_grupos.h"
#include "catalogue/unit_produtos.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class ProdutosPrincipal : public PrincipalTeste {};

} // namespace

TEST_F(ProdutosPrincipal, TileDeProdutosAbreOCadastroEAsAbasAparecem) {
    entrarComoDono();
    dialogosTeste().limpar();

    QString aberta;
    int abas = 0;
    aoAbrir<Tform_produtos>([&](Tform_produtos &f) {
        aberta = QString::fromLatin1(f.metaObject()->className());
        abas = f.abas->count();
        for (int i = 0; i < f.abas->count(); ++i) {
            f.abas->setCurrentIndex(i);
            Fotografar(f, QStringLiteral("produtos_aba_%1.png").arg(i + 1));
        }
    });
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE PRODUTOS"));
    EXPECT_EQ(aberta, QStringLiteral("Tform_produtos"));
    EXPECT_GE(abas, 2);
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));

    for (bool store : {false, true}) {
        std::unique_ptr<Tform_grupos> g = store ? std::make_unique<Tform_grupos_store>() : std::make_unique<Tform_grupos>();
        g->show();
        Fotografar(*g, store ? QStringLiteral("grupos_store.png") : QStringLiteral("grupos_food.png"));
        g->close();
    }
}
