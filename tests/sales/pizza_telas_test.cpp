// The pizza builder's windows: the count step's focus, and the five steps walked through from the
// size to the hand-over, going back once with the choices kept. With VELKARO_CAPTURAS set, each
// step is saved there as a picture.

#include "apoio_salao.h"
#include "sales/unit_pizza.h"
#include "support/dialogos_teste.h"
#include "support/modal_teste.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Reads the variable at each call and saves nothing when it is unset or empty, so an ordinary run
// leaves no pictures behind. The folder is made first because QPixmap::save does not create one. A
// second call with the same name overwrites the earlier picture.
void capturar(QWidget &w, const char *nome) {
    const QString pasta = qEnvironmentVariable("VELKARO_CAPTURAS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    w.grab().save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

// Receives the finished pizza in place of a real order screen. It keeps a copy of each one handed
// over, so a test can check both how many arrived and what they held.
class DestinoTela : public TDestinoPizza {
public:
    std::vector<TPizzaPronta> recebidas;
    QString Modulo_Pizza() const override { return QStringLiteral("DELIVERY"); }
    void Receber_Pizza(const TPizzaPronta &p) override { recebidas.push_back(p); }
};

class PizzaTelas : public ::testing::Test {
protected:
    BancoSalao b;
    // GoogleTest builds a new fixture for each test, so these rows are inserted again before every
    // one. The flavour and edge prices all differ, so a total shows which rows went into it.
    void SetUp() override {
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (1, 'TRADICIONAIS', 1)"));
        b.executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho, fatias, qtd_sabor, venda) values (1, 'GRANDE', 8, '2', 42)"));
        b.executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho, fatias, qtd_sabor, venda) values (2, 'FAMILIA', 12, '3', 60)"));
        const char *sabores[][3] = {{"000001", "CALABRESA", "40"}, {"000002", "MUSSARELA", "38"}, {"000003", "FRANGO COM CATUPIRY", "45"}};
        // The counter runs on across both sizes, giving keys 1 to 6, while the flavour codes
        // repeat: 000001 exists once for GRANDE and once for FAMILIA.
        int n = 1;
        for (const char *tamanho : {"GRANDE", "FAMILIA"})
            for (const auto &s : sabores)
                b.executar(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, ingredientes, preco, "
                                          "adicional, ativo) values (%1, '%2', '%3', '%4', 'TRADICIONAIS', 'Molho, queijo', %5, 0, 1)")
                               .arg(n++)
                               .arg(QLatin1String(s[0]), QLatin1String(s[1]), QLatin1String(tamanho), QLatin1String(s[2])));
        b.executar(QStringLiteral("insert into pizza_bordas (cd_borda, borda, preco) values (1, 'CATUPIRY', 6)"));
        b.executar(QStringLiteral("insert into pizza_bordas (cd_borda, borda, preco) values (2, 'CHEDDAR', 7)"));
    }
};

} // namespace

TEST_F(PizzaTelas, ContagemFocaONumeroDoTamanhoEEnterAceita) {
    // The order is state shared with the windows, so it is reset before the flavour count is set.
    Reiniciar_Pedido_Pizza();
    Pedido_Pizza().Qtd_Sabores = QStringLiteral("3");
    Tform_quantos_sabores f;
    // Registered before exec(), which blocks until the window closes: the handler is what presses
    // the key that ends it.
    aoAbrir<Tform_quantos_sabores>([](Tform_quantos_sabores &t) {
        // Buttons count from index 0, so a size of 3 flavours focuses botoes[2].
        EXPECT_EQ(t.focusWidget(), t.botoes[2]);
        EXPECT_EQ(t.botoes[0]->text(), QStringLiteral("1"));
        EXPECT_EQ(t.botoes[3]->text(), QStringLiteral("4"));
        capturar(t, "2_quantos_sabores");
        QTest::keyClick(t.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(f.exec(), QDialog::Accepted);
    EXPECT_EQ(Pedido_Pizza().Qtd_Sabores, QStringLiteral("3"));
}

TEST_F(PizzaTelas, CincoPassosVoltaMantendoEscolhasEEntrega) {
    // With this setting the dearest flavour sets the price: CALABRESA at 40 and FRANGO COM
    // CATUPIRY at 45 give 45,00 further down, not their average.
    b.pasta().definir(QStringLiteral("preco_pizza"), QStringLiteral("sabor_maior"));
    DestinoTela destino;
    bool voltou = false;
    aoAbrir<Tform_tamanho>([&](Tform_tamanho &t) {
        EXPECT_EQ(t.combo_tamanho->count(), 2);
        EXPECT_EQ(t.lb_fatias->text(), QStringLiteral("8 fatia(s)"));
        EXPECT_EQ(t.lb_sabores->text(), QStringLiteral("2 sabores"));
        capturar(t, "1_tamanho");
        // Each step's handler is registered inside the one before it, ahead of the Avancar() that
        // opens the window. Those calls return only after the opened window closes, so the locals
        // captured by reference are still alive when the inner handlers run.
        aoAbrir<Tform_pizza>([&](Tform_pizza &p) {
            EXPECT_EQ(p.Label1->text(), QStringLiteral("Escolha 2 sabores: PIZZA GRANDE"));
            EXPECT_EQ(p.Label4->text(), QStringLiteral("Faltam 2 sabores"));
            EXPECT_EQ(p.lb_preco->text(), QStringLiteral("R$ 0,00"));
            // Three of the six seeded rows: only those of the chosen size.
            EXPECT_EQ(p.Linhas().size(), 3u);
            p.Avancar();  // flavours missing: nothing
            EXPECT_TRUE(p.isVisible());
            QTest::keyClicks(p.edit_sabor, QStringLiteral("cal"));
            ASSERT_EQ(p.Linhas().size(), 1u);
            // The index counts the rows left by the filter, so 0 is CALABRESA here.
            p.Escolher(0);
            EXPECT_EQ(p.Label4->text(), QStringLiteral("Falta 1 sabor"));
            EXPECT_EQ(p.Image1->Nome(), QStringLiteral("img_2sabor_1"));
            // A short code is filled with zeros to six digits on Enter, which leaves the single
            // row 000003 for the next pick.
            p.edit_sabor->setText(QStringLiteral("3"));
            QTest::keyClick(p.edit_sabor, Qt::Key_Return);
            EXPECT_EQ(p.edit_sabor->text(), QStringLiteral("000003"));
            ASSERT_EQ(p.Linhas().size(), 1u);
            // The last pick asks; "no" keeps the step open with its picks.
            dialogosTeste().responder(false);
            p.Escolher(0);
            EXPECT_TRUE(p.Label4->isHidden());
            EXPECT_EQ(p.lb_preco->text(), QStringLiteral("R$ 45,00"));
            EXPECT_EQ(p.Memo1->toPlainText(), QStringLiteral("1 - CALABRESA\n2 - FRANGO COM CATUPIRY"));
            capturar(p, "3_sabores");
            // Serves both openings of this step: the first goes back, the second picks the edges
            // and goes on. voltou tells them apart.
            const std::function<void(Tform_adicionais_pizza &)> adicionais = [&](Tform_adicionais_pizza &a) {
                if (!voltou) {
                    // Back to the flavours: they are still there.
                    voltou = true;
                    a.bt_voltar->click();
                    return;
                }
                EXPECT_EQ(a.lb_valor_pizza->text(), QStringLiteral("Valor Pizza R$ 45,00"));
                ASSERT_EQ(a.Linhas().size(), 2u);
                a.Escolher(0);
                a.Escolher(1);
                // Edges 6 + 7 = 13, and 45 + 13 = 58 for the total.
                EXPECT_EQ(a.lb_adicional->text(), QStringLiteral("Valor adicional R$ 13,00"));
                EXPECT_EQ(a.lb_valor_total->text(), QStringLiteral("Valor total R$ 58,00"));
                capturar(a, "4_adicionais");
                aoAbrir<Tform_pizza_fim>([&](Tform_pizza_fim &f) {
                    EXPECT_EQ(f.focusWidget(), f.memo_obs);
                    // The arrows change the quantity even though the focus is in the notes: 1, 2,
                    // 3, then down to 2, 1 and still 1.
                    QTest::keyClick(f.memo_obs, Qt::Key_Up);
                    QTest::keyClick(f.memo_obs, Qt::Key_Up);
                    QTest::keyClick(f.memo_obs, Qt::Key_Down);
                    QTest::keyClick(f.memo_obs, Qt::Key_Down);
                    QTest::keyClick(f.memo_obs, Qt::Key_Down);  // not below 1
                    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
                    f.bt_mais->click();
                    f.memo_obs->setPlainText(QStringLiteral("SEM CEBOLA"));
                    capturar(f, "5_finalizar");
                    QTest::keyClick(f.memo_obs, Qt::Key_F7);
                });
                a.Avancar();
            };
            aoAbrir<Tform_adicionais_pizza>(adicionais);
            p.Avancar();
            EXPECT_TRUE(voltou);
            EXPECT_EQ(p.Memo1->toPlainText(), QStringLiteral("1 - CALABRESA\n2 - FRANGO COM CATUPIRY"));
            // The picks live in the shared order, not just in the window's text, so both must
            // survive the way back.
            EXPECT_EQ(Pedido_Pizza().Client_Pizza.size(), 2u);
            aoAbrir<Tform_adicionais_pizza>(adicionais);
            p.Avancar();
        });
        t.Avancar();
    });
    EXPECT_TRUE(Lancar_Pizza(destino, nullptr));
    ASSERT_EQ(destino.recebidas.size(), 1u);
    const TPizzaPronta &p = destino.recebidas[0];
    // The price is for one pizza with its edges; the quantity of 2 travels separately and is not
    // multiplied in.
    EXPECT_EQ(p.unitario, QStringLiteral("58,00"));
    EXPECT_EQ(p.quantidade, QStringLiteral("2"));
    // Compared character by character, including the uneven \r and \n, so a changed separator or
    // order of parts fails here.
    EXPECT_EQ(p.texto, QStringLiteral("PIZZA GRANDE\r\n\rOBS: SEM CEBOLA\r --> CALABRESA | FRANGO COM CATUPIRY (+CATUPIRY / +CHEDDAR)"));
    // destino is a local of this test, so a pointer kept in the shared order would outlive it.
    EXPECT_EQ(Pedido_Pizza().Destino, nullptr);
}

TEST_F(PizzaTelas, SemTamanhoCadastradoAvisaENaoAbre) {
    // Removes the sizes SetUp inserted. No window handler is registered, since the call must
    // answer false with only the message.
    b.executar(QStringLiteral("delete from pizza_tamanho"));
    DestinoTela destino;
    EXPECT_FALSE(Lancar_Pizza(destino, nullptr));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nenhum tamanho de pizza cadastrado.")));
}
