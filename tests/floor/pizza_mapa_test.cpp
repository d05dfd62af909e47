// "Lançar pizza" (F5) walked on the tables map: the five steps, the waiter picker, the rows on the
// table the number box names, the map's boxes and grid afterwards and the kitchen's pizza ticket.

#include "apoio_mapa.h"
#include "sales/unit_pizza.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "support/modal_teste.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Fixture that adds to the tables map the least a pizza sale needs: one category, one size and two
// flavours. The flavours refer to the size and the category by their text, so GRANDE and
// TRADICIONAIS must be spelt alike in all the inserts.
class PizzaMapa : public MapaTeste {
protected:
    void Preparar() override {
        Configurar_Impressoras(b);
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (1, 'TRADICIONAIS', 1)"));
        // The size takes two flavours and has its own price, 45.95, unlike the flavours' 40 and
        // 38, so the unit price read back shows which one was charged.
        b.executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho, fatias, qtd_sabor, venda) values (1, 'GRANDE', 8, '2', 45.95)"));
        b.executar(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, preco, adicional, ativo) "
                                  "values (1, '000001', 'CALABRESA', 'GRANDE', 'TRADICIONAIS', 40, 0, 1)"));
        b.executar(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, preco, adicional, ativo) "
                                  "values (2, '000002', 'MUSSARELA', 'GRANDE', 'TRADICIONAIS', 38, 0, 1)"));
    }
};

} // namespace

TEST_F(PizzaMapa, F5LancaNaMesaDoNumeroEImprimeOTicketDaPizza) {
    f->Combo_Mesa->setEditText(QStringLiteral("12"));
    // A leftover code in the entry row, so that finding the box empty at the end proves it was
    // cleared.
    f->edit_Codigo->setText(QStringLiteral("999"));
    SaidaTicketsTeste saida;
    // Each step's handler is set inside the one before, ahead of the call that moves on, because
    // the next dialog opens during that call.
    aoAbrir<Tform_tamanho>([&](Tform_tamanho &t) {
        aoAbrir<Tform_pizza>([&](Tform_pizza &p) {
            aoAbrir<Tform_adicionais_pizza>([&](Tform_adicionais_pizza &a) {
                aoAbrir<Tform_pizza_fim>([&](Tform_pizza_fim &fim) {
                    aoAbrir<Tform_selecionar_garcom>([](Tform_selecionar_garcom &g) {
                        EXPECT_EQ(g.combo_garcom->currentText(), QStringLiteral("JOAO"));
                        g.Confirmar();
                    });
                    // One click takes the quantity from 1 to the 2 expected in the table's row.
                    fim.bt_mais->click();
                    fim.memo_obs->setPlainText(QStringLiteral("BEM ASSADA"));
                    fim.Finalizar();
                });
                a.Avancar();
            });
            p.Escolher(0);
            // The answer has to be queued before the second flavour, which fills the size's two
            // and brings up the question.
            dialogosTeste().responder(true);  // "Todos sabores estão corretos?"
            p.Escolher(1);
        });
        t.Avancar();
    });
    // The dialogs run within this key press, so the checks below read the finished launch.
    QTest::keyClick(f, Qt::Key_F5);

    const qint64 pedido = b.valor(QStringLiteral("select cd_pedido from mesas where mesa = 12 and status = 'ABERTO'")).toLongLong();
    ASSERT_GT(pedido, 0);
    // The service charge of 9.18 is twice 4.59, which is 10 % of 45.95 cut to cents; 10 % of the
    // whole 91.90 would be 9.19.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(nome) || '|' || qtd || '|' || unitario || '|' || tx_servico || '|' || trim(garcom) "
                                     "from mesas_descricao where cd_pedido = %1").arg(pedido)),
              QStringLiteral("PIZZA GRANDE|2.0000|45.9500|9.1800|JOAO"));
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao_adicion where cd_pedido = %1").arg(pedido)), 2);
    // The map shows the table with its pizza and leaves the entry row empty.
    EXPECT_EQ(f->Combo_Mesa->currentText(), QStringLiteral("012"));
    EXPECT_TRUE(f->edit_Codigo->text().isEmpty());
    EXPECT_EQ(f->edit_Unitario->text(), QStringLiteral("0,00"));
    // Stops here on an empty grid, where item(0, 1) would be null.
    ASSERT_GE(f->DBGrid1->rowCount(), 1);
    EXPECT_TRUE(f->DBGrid1->item(0, 1)->text().contains(QStringLiteral("CALABRESA")));
    // Printed at once (IMP_AUTOMATICAMENTE_CI), on the pizza printer.
    const TicketGravado *t = saida.do_setor(QStringLiteral("Pizza"));
    ASSERT_NE(t, nullptr) << saida.rotas().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(t->lista(QStringLiteral("MUSSARELA")));
    EXPECT_EQ(b.valor(QStringLiteral("select impressao from mesas_descricao where cd_pedido = %1").arg(pedido)), QStringLiteral("1"));
    // The screenshot is saved only when the variable names a folder; no check depends on it.
    const QString pasta = qEnvironmentVariable("VELKARO_CAPTURAS");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        f->grab().save(pasta + QStringLiteral("/8_mapa_pizza_lancada.png"));
    }
}
