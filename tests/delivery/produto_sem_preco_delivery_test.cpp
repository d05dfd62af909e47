// A product the register left at "Preço1 R$" 0,00 goes on no delivery order: typed in the entry
// row, or confirmed in the single-product dialog (F6, the touch browser's too), it is refused by
// its name, nothing is added and the totals stay; the next product typed is added at its price.
// A price the operator types in an open "Unitário R$" stays his, as the delivery always took it.

#include "delivery/apoio_entrega.h"

#include "sales_documents/unit_procurar_1produto.h"
#include "shell/comum/catalogo_ini.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class SemPrecoDelivery : public EntregaTeste {
protected:
    void SetUp() override {
        EntregaTeste::SetUp();
        produto(9, QStringLiteral("000050"), QStringLiteral("SACOLA"), QStringLiteral("0"), QStringLiteral("0"));
    }
    QString mensagens() const { return dialogosTeste().textos().join(QLatin1Char('|')); }
};

TEST_F(SemPrecoDelivery, RecusadoPeloNomeNaLinhaENoDialogoDeUmProduto) {
    enum class Caminho { Linha, UmProduto };
    struct Caso {
        const char *nome;
        Caminho caminho;
    } casos[] = {{"linha de itens", Caminho::Linha}, {"um produto (F6)", Caminho::UmProduto}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        Tform_delivery &f = abrir();
        Mostrar_Ativa(&f);
        // The juice first, at its price.
        Clicar_Caixa(f.edit_codigo);
        Teclar({QStringLiteral("18"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        ASSERT_EQ(linha(0), QStringLiteral("000018|SUCO\r\n|1|8,00|8,00|1"));
        const QString sub = f.lb_sub->text(), total = f.lb_total->text();
        ASSERT_EQ(Focado(), f.edit_codigo);

        if (c.caminho == Caminho::Linha) {
            Teclar({QStringLiteral("50"), QStringLiteral("<Enter>")});
            EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("0,00"));
            Teclar({QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
            EXPECT_EQ(Focado(), f.edit_codigo);
            EXPECT_TRUE(f.edit_codigo->text().isEmpty());
        } else {
            bool aberto = false, ficou = false;
            Quando_Abrir<Tform_1produto>([&](Tform_1produto &d) {
                aberto = true;
                QTest::keyClicks(d.edit_codigo, QStringLiteral("50"));
                QTest::keyClick(d.edit_codigo, Qt::Key_Return);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
                ficou = d.isVisible() && QApplication::focusWidget() == d.edit_codigo;
                d.reject();
            });
            Teclar({QStringLiteral("<F6>")});
            EXPECT_TRUE(aberto);
            // The window manager's part offscreen: the order's window active again after the dialog.
            Mostrar_Ativa(&f);
            EXPECT_TRUE(ficou) << "o diálogo fechou ou perdeu o código depois da recusa";
            EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Item adicionado"))) << mensagens().toStdString();
        }
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O produto \"SACOLA\" está sem preço de venda (R$ 0,00)"))) << mensagens().toStdString();
        EXPECT_EQ(f.Itens.ClientDataSet1.size(), 1u);
        EXPECT_EQ(f.lb_sub->text(), sub);
        EXPECT_EQ(f.lb_total->text(), total);
        EXPECT_TRUE(linha(1).startsWith(QStringLiteral("|"))) << linha(1).toStdString();

        // The next product typed goes in at its price.
        dialogosTeste().limpar();
        Clicar_Caixa(f.edit_codigo);
        Teclar({QStringLiteral("17"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        EXPECT_EQ(linha(1), QStringLiteral("000017|REFRIGERANTE\r\n|1|5,00|5,00|2"));
        EXPECT_EQ(f.lb_sub->Hint, QStringLiteral("13,00"));
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
        form.reset();
    }
}

// With "Unitário R$" open the price is the operator's: the price-0 product waits in it, and what
// is typed there is added.
TEST_F(SemPrecoDelivery, UnitarioAbertoRecebeOPrecoDigitado) {
    Gravar_Ini(Ini_Configuracoes(), kIni_HABILITAR_UNITARIO_DELIVERY, QStringLiteral("1"));
    Tform_delivery &f = abrir();
    Mostrar_Ativa(&f);
    Clicar_Caixa(f.edit_codigo);
    Teclar({QStringLiteral("50"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_unitario);
    f.edit_unitario->selectAll();
    Teclar({QStringLiteral("1,50"), QStringLiteral("<Enter>")});
    EXPECT_EQ(linha(0), QStringLiteral("000050|SACOLA\r\n|1|1,50|1,50|1"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << mensagens().toStdString();
}

} // namespace
