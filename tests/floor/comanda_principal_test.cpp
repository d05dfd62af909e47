// From the main window: the "COMANDA" and "BALCÃO" tiles (after the sales gates) and the day
// close with open pads open the real order-pad and counter screens, which show the pads and the
// buffer of the database; pictures of both for review.
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "sales/salao.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_pdv_comanda.h"
#include "shell/banco/movimento.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

// Enters the main window with the day and the till open, puts pads and a counter buffer into the
// database, and opens the sales screens through the navigation entries. A handler registered
// before each click records the screen that opens and checks it there. The growing list of
// recorded screens then proves that each click opened exactly one more. Handlers must be
// registered first, since their checks run on the opening itself.
class ComandaPrincipal : public PrincipalTeste {
protected:
    void entrar() {
        entrarComDiaECaixaAbertos(1366);
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, grupo, venda, estoque) values "
                                "(1, '000010', 'X-BURGER DA CASA', 'LANCHES', 24.9, 100)"));
        // Pad 012 has a customer name and two items, 49,80 + 9,00 = 58,80. Pad 015 has neither
        // name nor items, yet it must still be listed because it is open.
        executar(QStringLiteral("insert into comanda (cd_pedido, numero, nome_cliente, aberto) values (900, '012', 'ANA', 1)"));
        executar(QStringLiteral("insert into comanda (cd_pedido, numero, aberto) values (901, '015', 1)"));
        executar(QStringLiteral("insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, "
                                "total) values (1, 900, 1, '000010', 'X-BURGER DA CASA', 2, 24.9, 49.8)"));
        executar(QStringLiteral("insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, "
                                "total) values (2, 900, 2, '000020', 'SUCO DE LARANJA', 1.5, 6, 9)"));
        // The buffer row is keyed by this station's own name, so it is written after the entry and
        // the counter screen finds it as its own.
        executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                                "('%1', 1, '000010', 'X-BURGER DA CASA', 1, 24.9, 24.9)")
                     .arg(Variaveis().principal.IP_Nome_Estacao));
    }
    // The handler takes a copy of ver, because it runs after this call has returned. It records
    // the screen before running the checks, so a failed check does not hide that the screen
    // opened.
    template <class T> void verQuandoAbrir(const std::function<void(T &)> &ver) {
        aoAbrir<T>([this, ver](T &f) {
            vistas.push_back(&f);
            ver(f);
        });
    }
    // Addresses in order of opening. The test only counts them and compares them with null, and
    // never reads through them.
    std::vector<QWidget *> vistas;
};

TEST_F(ComandaPrincipal, EntradasEEncerramentoAbremAsTelas) {
    entrar();
    // Drops the messages of the entry, so the message checks at the end cover only the three
    // openings.
    dialogosTeste().limpar();
    verQuandoAbrir<Tform_comanda_restaurante>([](Tform_comanda_restaurante &f) {
        EXPECT_TRUE(f.p_centro->isVisible());
        EXPECT_EQ(f.ListView1->count(), 2);
        EXPECT_EQ(f.ListView1->item(0)->text(), QStringLiteral("012\n.ANA"));
        // Clicks inside the drawn rectangle of the first row, as an operator would, instead of
        // selecting the item by code.
        QTest::mouseClick(f.ListView1->viewport(), Qt::LeftButton, {}, f.ListView1->visualItemRect(f.ListView1->item(0)).center());
        EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("012"));
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 58,80"));
        Fotografar(f, QStringLiteral("comanda_restaurante.png"));
    });
    nav->Clicar_Entrada(QStringLiteral("COMANDA"));
    ASSERT_EQ(vistas.size(), 1u);
    ASSERT_TRUE(vistas[0]) << "the order pad opened";

    verQuandoAbrir<Tform_pdv_comanda>([](Tform_pdv_comanda &f) {
        EXPECT_TRUE(f.p_centro->isVisible());
        EXPECT_FALSE(f.edit_comanda->isVisible());
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 24,90"));
        Fotografar(f, QStringLiteral("pdv_comanda.png"));
    });
    nav->Clicar_Entrada(QStringLiteral("BALCÃO"));
    ASSERT_EQ(vistas.size(), 2u);
    ASSERT_TRUE(vistas[1]) << "the counter opened";

    // The day close with open pads sends the operator to them.
    verQuandoAbrir<Tform_comanda_restaurante>([](Tform_comanda_restaurante &) {});
    // This entry's name ends in a space, which is part of the text passed.
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    ASSERT_EQ(vistas.size(), 3u);
    EXPECT_TRUE(vistas[2]) << "the order pad opened from the day close";
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Antes de finalizar o movimento é necessário fechar as COMANDAS EM ABERTO")));
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}

} // namespace
