// From the main window: the customers tile opens the customer register (no placeholder), and the
// registers' names open their screens through the registry; screenshots of each register for
// review.
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"
#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_navegacao.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

namespace {
class PessoasPrincipal : public PrincipalTeste {};
} // namespace

TEST_F(PessoasPrincipal, TileDeClientesAbreOCadastroEOsCadastrosAbremPeloNome) {
    entrarComoDono();
    dialogosTeste().limpar();
    QString aberta;
    aoAbrir<Tform_cad_cliente>([&](Tform_cad_cliente &f) {
        aberta = QString::fromLatin1(f.metaObject()->className());
        Fotografar(f, QStringLiteral("cad_cliente_principal.png"));
        f.PageControl1->setCurrentIndex(1);
        Fotografar(f, QStringLiteral("cad_cliente_enderecos.png"));
    });
    nav->Clicar_Entrada(QStringLiteral("CADASTRO DE CLIENTES"));
    EXPECT_EQ(aberta, QStringLiteral("Tform_cad_cliente"));
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));

    const std::pair<const char *, const char *> telas[] = {{"Tform_cad_funcionarios", "cad_funcionarios.png"},
                                                           {"Tform_cad_fornecedor", "cad_fornecedor.png"},
                                                           {"Tform_cad_natureza_operacao", "cad_natureza_operacao.png"},
                                                           {"Tform_entrada_estoque", "entrada_estoque.png"},
                                                           {"Tform_entrada_estoque_imprimir", "entrada_estoque_imprimir.png"}};
    for (const auto &[classe, foto] : telas) {
        QString vista;
        aoAbrir<QDialog>([&vista, foto](QDialog &w) {
            vista = QString::fromLatin1(w.metaObject()->className());
            Fotografar(w, QString::fromLatin1(foto));
        });
        Registro_Telas().Abrir(QString::fromLatin1(classe), principal.get());
        EXPECT_EQ(vista, QString::fromLatin1(classe));
    }
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}
