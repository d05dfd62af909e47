// From the main window as a restaurant walks it: the "MESAS" tile (after the sales gates) and the
// day close with open tables show the one tables map, with its tiles in their states; screenshots
// of the map and of the complement picker for review.
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "sales/salao.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "floor/unit_mesas.h"
#include "shell/banco/movimento.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Drives the main window through its own menu entries to check that the tables tile and the day
// close bring up the same map instance. verQuandoAbrir has to be called before the click that
// opens the map, since it only leaves a handler for that opening. The handler records the form,
// runs the checks and sends Esc, so the assertions after the click look at a map already hidden.
// The picker test skips entrar, builds its form directly and only photographs it.
class MapaPrincipal : public PrincipalTeste {
protected:
    void entrar() {
        entrarComDiaECaixaAbertos(1366);
    }
    // Looks at the map as soon as it is up, then leaves it with Esc.
    void verQuandoAbrir(const std::function<void(Tform_mesas &)> &ver) {
        // ver is captured by copy because the handler runs after this method has returned, when
        // the function object behind the reference may be gone.
        aoAbrir<Tform_mesas>([this, ver](Tform_mesas &f) {
            vistas.push_back(&f);
            ver(f);
            QTest::keyClick(f.Combo_Mesa->lineEdit(), Qt::Key_Escape);
        });
    }
    // One entry for each opening. Esc hides the map without destroying it, so the pointers can
    // still be compared and read afterwards.
    std::vector<Tform_mesas *> vistas;
};

TEST_F(MapaPrincipal, TileMesasEEncerramentoMostramOMesmoMapa) {
    entrar();
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (1, 3, 'ABERTO', 0)"));
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (2, 8, 'CONTA', 0)"));
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (3, 17, 'ABERTO', 1)"));
    // Only order 1, on table 3, has an item: 90 of goods plus 9 of service gives the 99,00
    // expected once tile 003 is clicked.
    executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico) values "
                            "(1, 1, '000001', 'PARMEGIANA', 2, 45, 90, 9)"));
    dialogosTeste().limpar();
    verQuandoAbrir([&](Tform_mesas &f) {
        EXPECT_TRUE(f.p_centro->isVisible());
        EXPECT_EQ(f.Tile(QStringLiteral("003"))->palette().color(QPalette::Window), QColor(0, 128, 0));
        EXPECT_EQ(f.Tile(QStringLiteral("008"))->palette().color(QPalette::Window), QColor(0, 0, 255));
        // The status is ABERTO, as on table 3; the PED_ELETRONICO flag alone makes the tile black
        // instead of green.
        EXPECT_EQ(f.Tile(QStringLiteral("017"))->palette().color(QPalette::Window), QColor(0, 0, 0));
        QTest::mouseClick(f.Tile(QStringLiteral("003")), Qt::LeftButton);
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 99,00"));
        Fotografar(f, QStringLiteral("mesas_mapa.png"));
    });
    nav->Clicar_Entrada(QStringLiteral("MESAS"));
    ASSERT_EQ(vistas.size(), 1u);
    ASSERT_TRUE(vistas[0]) << "the map opened";

    // Set again for the second opening, with no checks of its own. The count of 2 below also shows
    // that the first handler did not fire twice.
    verQuandoAbrir([](Tform_mesas &) {});
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(vistas[1], vistas[0]) << "one map for the run";
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Antes de finalizar o movimento é necessário fechar as MESAS EM ABERTO")));
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    EXPECT_FALSE(vistas[0]->isVisible());
}

TEST_F(MapaPrincipal, FotografiaDoSeletorDeComplementos) {
    BancoTeste b;
    b.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000100', '000012')"));
    b.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000100', '000015')"));
    b.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000100', '000020')"));
    b.executar(QStringLiteral("insert into complemento_preco (codigo, descricao, preco) values ('000012', 'QUEIJO EXTRA', 3.5)"));
    b.executar(QStringLiteral("insert into complemento_preco (codigo, descricao, preco) values ('000015', 'BACON', 4)"));
    b.executar(QStringLiteral("insert into complemento_preco (codigo, descricao, preco) values ('000020', 'OVO', 1.25)"));
    Tform_lancar_complemento_opcional f;
    f.SetHint(QStringLiteral("000100"));
    f.show();
    QApplication::processEvents();
    // Index 0 gets two Mais calls, index 2 one Alternar and index 1 nothing, so the picture shows
    // entries treated differently.
    f.Mais(0);
    f.Mais(0);
    f.Alternar(2);
    Fotografar(f, QStringLiteral("complemento_opcional.png"));
}

} // namespace
