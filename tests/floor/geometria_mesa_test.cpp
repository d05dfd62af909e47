// What the floor's screens show an operator, in the program's font: the table's item grid with
// its titles, its waiters and a half-and-half pizza read whole; the two-price chooser answered
// by Enter on the price that has the focus; the discount and surcharge dialogs of the counter
// and the order pad readable over the dark screens they open from.

#include "../shell/apoio/inicio_apoio.h"
#include "apoio_mapa.h"
#include "apoio_venda_comanda.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/venda_comanda.h"
#include "sales/unit_desconto.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "support/geometria_teste.h"
#include "support/janelas_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

class GeometriaMesa : public MapaTeste {
protected:
    // Made before the map, which lays itself out in it.
    std::optional<FonteDoPrograma> fonte_;
    void Preparar() override {
        fonte_.emplace();
        Liberar_Form_Mesas();
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, preco2, grupo) values "
                                  "(50, '000012', 'PASTEL', 8, 10, 'LANCHES')"));
    }
    void TearDown() override {
        Liberar_Form_Mesas();
        MapaTeste::TearDown();
    }
};

} // namespace

// The store's table 7: a half-and-half pizza with an observation and a border, launched by
// JOAO GARCIA, and a drink without a waiter. Every title, every waiter and the pizza's whole
// description (both flavours and the border) read in the grid.
TEST_F(GeometriaMesa, GradeDaMesaMostraTitulosGarconsEPizzaInteiros) {
    b.mesa(201, 7, "ABERTO");
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, total, "
                              "tx_servico, garcom, obs, hora) values (1, 201, 'PIZZA', 'PIZZA GRANDE', 1, 50, 6, 56, 5.60, "
                              "'JOAO GARCIA', 'bem assada', '20:41:07')"));
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, "
                              "garcom, hora) values (2, 201, '000020', 'CERVEJA LONG NECK', 2, 9, 18, 1.80, 'SEM GARÇOM', '20:43:15')"));
    const char *detalhes[] = {"(1, 201, '301', 'MUSSARELA', 0.5, 0, 1)", "(1, 201, '302', 'CALABRESA ACEBOLADA', 0.5, 0, 2)",
                              "(1, 201, 'ADICIONAL', 'BORDA DE CATUPIRY', 1, 6, 3)"};
    for (const char *d : detalhes)
        b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco, idx) values %1")
                       .arg(QLatin1String(d)));
    f->Combo_Mesa->setEditText(QStringLiteral("7"));
    f->Combo_MesaExit();
    QTableWidget *g = f->DBGrid1;
    ASSERT_EQ(g->rowCount(), 2);
    Fotografar(*f, QStringLiteral("geometria_mesa_pizza.png"));

    QStringList falhas = Titulos_Cortados(*g);
    const QFontMetrics medidas(g->font());
    // The text of a cell as the grid draws it: three pixels each side, one above and below.
    const auto altura = [&](int linha, int coluna) {
        const QRect r = medidas.boundingRect(QRect(0, 0, g->columnWidth(coluna) - 6, 10000), Qt::AlignLeft | Qt::TextWordWrap,
                                             g->item(linha, coluna)->text());
        return r.height() + 2;
    };
    for (int linha = 0; linha < 2; ++linha) {
        const QString garcom = g->item(linha, 2)->text();
        if (medidas.horizontalAdvance(garcom) + 6 > g->columnWidth(2))
            falhas << QStringLiteral("garçom \"%1\" em %2 px").arg(garcom).arg(g->columnWidth(2));
        for (int coluna : {1, 2})
            if (altura(linha, coluna) > g->rowHeight(linha))
                falhas << QStringLiteral("\"%1\" precisa de %2 px de altura, a linha tem %3")
                              .arg(g->item(linha, coluna)->text())
                              .arg(altura(linha, coluna))
                              .arg(g->rowHeight(linha));
    }
    const QString pizza = g->item(1, 1)->text();
    EXPECT_TRUE(pizza.contains(QStringLiteral("CALABRESA ACEBOLADA")) && pizza.contains(QStringLiteral("BORDA DE CATUPIRY"))) << pizza.toStdString();
    // Rows of a table with a pizza are never lower than the table's own 40 pixels.
    EXPECT_GE(g->rowHeight(0), 40);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// The two-price chooser opened by a code on the map: Enter presses the price button that has the
// focus (Tab moves between them), and Esc leaves the chooser open, as it has no way to cancel.
TEST_F(GeometriaMesa, EnterNoPrecoComFocoEscolheEsePreco) {
    struct Caso {
        const char *nome;
        std::vector<Qt::Key> antes;  // keys before Enter, each on the focused widget
        const char *unitario;
    } casos[] = {
        {"Enter no primeiro preço", {}, "8,00"},
        {"Tab e Enter no segundo", {Qt::Key_Tab}, "10,00"},
        {"Esc não fecha; Tab e Enter no segundo", {Qt::Key_Escape, Qt::Key_Tab}, "10,00"},
        {"Tab duas vezes volta ao primeiro", {Qt::Key_Tab, Qt::Key_Tab}, "8,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        bool aberto = false;
        Quando_Abrir<Tform_selecionar_preco>([&](Tform_selecionar_preco &p) {
            aberto = true;
            // The chooser opens on its first price.
            EXPECT_EQ(p.focusWidget(), p.bt_preco1);
            for (Qt::Key k : c.antes) {
                QTest::keyClick(p.focusWidget() ? p.focusWidget() : &p, k);
                EXPECT_TRUE(p.isVisible());
            }
            QTest::keyClick(p.focusWidget() ? p.focusWidget() : &p, Qt::Key_Return);
            if (p.isVisible()) {
                ADD_FAILURE() << "Enter não escolheu o preço";
                p.bt_preco1->click();
            }
        });
        f->Combo_Mesa->setEditText(QStringLiteral("12"));
        f->edit_Codigo->clear();
        QTest::keyClicks(f->edit_Codigo, QStringLiteral("12"));
        QTest::keyClick(f->edit_Codigo, Qt::Key_Return);
        EXPECT_TRUE(aberto);
        EXPECT_EQ(f->edit_Unitario->text(), QString::fromLatin1(c.unitario));
    }
}

namespace {

// The counter sale and the order pad with an item, their closing screen shown over them as the
// program shows it (a child of the dark sale screen).
class LegibilidadeAjuste : public ::testing::Test {
protected:
    FonteDoPrograma fonte_;
    BancoSalao b;
    void SetUp() override {
        Preencher_Loja(b);
        b.executar(QStringLiteral("update parametros set cd_pedido = 500, cd_desc = 100"));
        dialogosTeste().limpar();
    }
};

// Each label of the dialog the key opens stands out from the dialog's background.
QStringList Rotulos_Ilegiveis(TFormFechamentoBalcao &fim, Qt::Key tecla) {
    QStringList r;
    bool visto = false;
    const auto olhar = [&](TDialogoAjuste &d) {
        visto = true;
        const QImage foto = d.grab().toImage();
        for (QLabel *l : d.findChildren<QLabel *>()) {
            if (!l->isVisibleTo(&d) || l->text().isEmpty()) continue;
            const double contraste = Contraste_Rotulo(foto, d, *l);
            if (contraste < 4.5) r << QStringLiteral("\"%1\" com contraste %2").arg(l->text()).arg(contraste, 0, 'f', 2);
        }
        d.reject();
    };
    if (tecla == Qt::Key_F8) Quando_Abrir<Tform_desconto>([&](Tform_desconto &d) { olhar(d); });
    else Quando_Abrir<Tform_acrescimo>([&](Tform_acrescimo &d) { olhar(d); });
    QTest::keyClick(&fim, tecla);
    if (!visto) r << QStringLiteral("diálogo não abriu");
    return r;
}

} // namespace

TEST_F(LegibilidadeAjuste, DescontoEAcrescimoLegiveisNoBalcaoENaComanda) {
    struct Caso {
        const char *nome;
        std::function<std::unique_ptr<TFormVendaComanda>()> tela;
    };
    TLancamentoBalcao balcao;
    balcao.codigo = QStringLiteral("10");
    balcao.quantidade = QStringLiteral("1");
    balcao.unitario = QStringLiteral("12,50");
    ASSERT_TRUE(Lancar_Item_Balcao(balcao).lancado);
    TLancamentoComanda comanda;
    comanda.comanda = QStringLiteral("7");
    comanda.codigo = QStringLiteral("10");
    comanda.quantidade = QStringLiteral("1");
    comanda.unitario = QStringLiteral("12,50");
    ASSERT_TRUE(Lancar_Item_Comanda(comanda).lancado);

    const Caso casos[] = {
        {"balcão",
         [] {
             auto t = std::make_unique<Tform_pdv_comanda>();
             t->Limpar_Form();
             return std::unique_ptr<TFormVendaComanda>(std::move(t));
         }},
        {"comanda",
         [] {
             auto t = std::make_unique<Tform_comanda_restaurante>();
             t->edit_comanda->setText(QStringLiteral("7"));
             t->edit_comandaExit();
             return std::unique_ptr<TFormVendaComanda>(std::move(t));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TFormVendaComanda> tela = c.tela();
        tela->show();
        QStringList falhas;
        bool fechamento = false;
        tela->Exibir_Fechamento = [&](TFormFechamentoBalcao &fim) {
            fechamento = true;
            fim.show();
            for (Qt::Key tecla : {Qt::Key_F8, Qt::Key_F9})
                for (const QString &f : Rotulos_Ilegiveis(fim, tecla))
                    falhas << QStringLiteral("%1: %2").arg(tecla == Qt::Key_F8 ? QStringLiteral("desconto") : QStringLiteral("acréscimo"), f);
            return int(QDialog::Rejected);
        };
        tela->Fechar_Pedido();
        EXPECT_TRUE(fechamento) << dialogosTeste().textos().join('\n').toStdString();
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    }
}
