// The delivery screen's items: the entry row's lookups (code, bar code, name, two prices), the
// options that raise the unit price, the grid's row use after deletions, subtotal and total.
#include "delivery/apoio_entrega.h"

#include "catalogue/unit_procurar_produtos.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "support/teclado_operador.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ItensDelivery : public EntregaTeste {};

TEST_F(ItensDelivery, CodigoComSeisDigitosECodigoDeBarras) {
    Tform_delivery &f = abrir();
    f.edit_codigo->setText(QStringLiteral("15"));
    f.edit_codigoExit();
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000015"));
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("X-BURGER"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("10,00"));
    f.bt_novoClick();
    f.edit_codigo->setText(QStringLiteral("7891234567890"));
    f.edit_codigoExit();
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000015")) << "a bar code is found through codigo_barra";
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("X-BURGER"));
    // Nothing found: the entry row stays as it was, without a word.
    f.bt_novoClick();
    f.edit_codigo->setText(QStringLiteral("' or 1=1 --"));
    f.edit_codigoExit();
    EXPECT_TRUE(f.edit_descricao->text().isEmpty());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}

TEST_F(ItensDelivery, EscolhaEntreDoisPrecosSoQuandoOSegundoDifere) {
    Tform_delivery &f = abrir();
    int escolhas = 0;
    Quando_Abrir<Tform_selecionar_preco>([&](Tform_selecionar_preco &p) {
        ++escolhas;
        EXPECT_EQ(p.bt_preco1->text(), QStringLiteral("R$ 30,00"));
        EXPECT_EQ(p.bt_preco2->text(), QStringLiteral("R$ 35,00"));
        p.bt_preco2->click();
    });
    f.edit_quantidade->setText(QStringLiteral("2"));
    f.edit_codigo->setText(QStringLiteral("000016"));
    f.edit_codigoExit();
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("35,00"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("70,00"));
    // preco2 equal to venda, or 0: no chooser.
    auto vigia = Quando_Abrir<Tform_selecionar_preco>([&](Tform_selecionar_preco &p) {
        ++escolhas;
        p.bt_preco1->click();
    }, UsoTratador::Opcional);
    for (const QString &c : {QStringLiteral("000017"), QStringLiteral("000018")}) {
        f.edit_codigo->setText(c);
        f.edit_codigoExit();
    }
    EXPECT_EQ(escolhas, 1);
    vigia.cancelar();
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("8,00"));
}

TEST_F(ItensDelivery, OpcoesSobemOUnitarioEFicamNaListaAcumulada) {
    Tform_delivery &f = abrir();
    Quando_Abrir<Tform_lancar_complemento_opcional>([](Tform_lancar_complemento_opcional &p) {
        EXPECT_EQ(p.Hint(), QStringLiteral("000015"));
        ASSERT_EQ(p.linhas.size(), 2u);
        p.Mais(0);
        p.Mais(1);
        p.Mais(1);
        p.Confirmar();
    });
    f.edit_observacao->setText(QStringLiteral("SEM CEBOLA"));
    lancar(QStringLiteral("000015"), QStringLiteral("2"));
    EXPECT_EQ(linha(0), QStringLiteral("000015|X-BURGER\r\nObs: SEM CEBOLA | 1 - BACON | 2 - OVO|2|15,00|30,00|1"));
    ASSERT_EQ(f.Itens.ClientDataSet1.size(), 1u);
    const TItemEntrega &i = f.Itens.ClientDataSet1[0];
    EXPECT_EQ(i.unitario.formatQ(2), QStringLiteral("15,00"));
    EXPECT_EQ(i.total.formatQ(2), QStringLiteral("30,00"));
    EXPECT_EQ(i.Quantidade.formatQ(2), QStringLiteral("2,00"));
    EXPECT_EQ(i.descricao, QStringLiteral("SEM CEBOLA"));
    EXPECT_EQ(i.baixar, 1);
    const auto &acumulado = Entrega().Client_Adicionais_Acumulado;
    ASSERT_EQ(acumulado.size(), 2u);
    EXPECT_EQ(acumulado[0].item, 1);
    EXPECT_EQ(acumulado[0].adicional, QStringLiteral("BACON"));
    EXPECT_EQ(acumulado[1].quant.formatQ(2), QStringLiteral("2,00"));
    EXPECT_EQ(acumulado[1].valor.formatQ(2), QStringLiteral("1,50"));
    EXPECT_TRUE(Salao().ClientDataSet_Opcionais.empty());
    EXPECT_EQ(f.lb_sub->text(), QStringLiteral("R$ 30,00 "));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 35,00 "));
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.edit_codigo->text().isEmpty());

    // Options offered and none chosen: no option text and no option rows.
    Quando_Abrir<Tform_lancar_complemento_opcional>([](Tform_lancar_complemento_opcional &p) { p.Confirmar(); });
    lancar(QStringLiteral("000015"));
    EXPECT_EQ(linha(1), QStringLiteral("000015|X-BURGER\r\n|1|10,00|10,00|2"));
    EXPECT_EQ(Entrega().Client_Adicionais_Acumulado.size(), 2u);
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 45,00 "));
    Fotografar(f, QStringLiteral("delivery_itens.png"));
}

TEST_F(ItensDelivery, LinhasDaGradeDepoisDeExclusoes) {
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"));
    EXPECT_EQ(f.StringGrid1->rowCount(), 1);
    // Deleting the only item leaves a blank row 0, which the next item takes.
    dialogosTeste().responder(true);
    f.Excluir_Item(0);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(linha(0), QStringLiteral("|||||"));
    EXPECT_TRUE(f.Itens.ClientDataSet1.empty());
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 5,00 "));
    lancar(QStringLiteral("000017"));
    EXPECT_EQ(f.StringGrid1->rowCount(), 1);
    EXPECT_EQ(linha(0), QStringLiteral("000017|REFRIGERANTE\r\n|1|5,00|5,00|2"));
    lancar(QStringLiteral("000018"), QStringLiteral("3"));
    EXPECT_EQ(linha(1), QStringLiteral("000018|SUCO\r\n|3|8,00|24,00|3"));
    // No: nothing changes.
    dialogosTeste().responder(false);
    f.Excluir_Item(0);
    EXPECT_EQ(f.Itens.ClientDataSet1.size(), 2u);
    // The first of two: its row goes blank and the next item gets a third row.
    dialogosTeste().responder(true);
    f.Excluir_Item(0);
    EXPECT_EQ(linha(0), QStringLiteral("|||||"));
    EXPECT_EQ(f.lb_sub->text(), QStringLiteral("R$ 24,00 "));
    lancar(QStringLiteral("000017"));
    EXPECT_EQ(f.StringGrid1->rowCount(), 3);
    EXPECT_EQ(linha(2), QStringLiteral("000017|REFRIGERANTE\r\n|1|5,00|5,00|4"));
    EXPECT_EQ(f.Calcular_SubTotal().formatQ(2), QStringLiteral("29,00"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 34,00 "));
    // A blank row asks nothing; the Delete key on a row deletes it.
    dialogosTeste().limpar();
    f.Excluir_Item(0);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    dialogosTeste().responder(true);
    f.StringGrid1->setFocus();
    f.StringGrid1->setCurrentCell(1, 0);
    QTest::keyClick(f.StringGrid1, Qt::Key_Delete);
    EXPECT_EQ(f.lb_sub->text(), QStringLiteral("R$ 5,00 "));
}

// The price typed in an open "Unitário R$": empty is 0,00 (a price left to the register, with
// the box closed, is its own rule: a product without one is refused).
TEST_F(ItensDelivery, UnitarioVazioValeZeroEQuantidadeVaziaValeUm) {
    Gravar_Ini(Ini_Configuracoes(), kIni_HABILITAR_UNITARIO_DELIVERY, QStringLiteral("1"));
    Tform_delivery &f = abrir();
    f.edit_codigo->setText(QStringLiteral("000018"));
    f.edit_descricao->setText(QStringLiteral("SUCO"));
    f.edit_quantidade->clear();
    f.Add_Produto();
    EXPECT_EQ(linha(0), QStringLiteral("000018|SUCO\r\n|1|0,00|0,00|1"));
    // With the unit price enabled, Enter on the quantity goes to it; Enter there adds.
    f.bt_novoClick();
    EXPECT_TRUE(f.edit_unitario->isEnabled());
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edit_codigo->setFocus();
    f.edit_codigo->setText(QStringLiteral("18"));
    QTest::keyClick(f.edit_codigo, Qt::Key_Return);
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("SUCO"));
    f.edit_quantidade->setFocus();
    f.edit_quantidade->selectAll();
    QTest::keyClicks(f.edit_quantidade, QStringLiteral("1.5"));
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1,5")) << "the point is typed as a comma";
    QTest::keyClick(f.edit_quantidade, Qt::Key_Return);
    EXPECT_TRUE(f.edit_unitario->hasFocus());
    EXPECT_TRUE(f.Itens.ClientDataSet1.empty());
    f.edit_unitario->setText(QStringLiteral("7,00"));
    f.edit_unitarioEnter();
    EXPECT_EQ(linha(0), QStringLiteral("000018|SUCO\r\n|1,5|7,00|10,50|1"));
    // A code that is no product does not add.
    f.edit_codigo->setText(QStringLiteral("999999"));
    f.edit_unitarioEnter();
    EXPECT_EQ(f.Itens.ClientDataSet1.size(), 1u);
}

// The entry row walked by the operator's keys: the code, Enter to the observation, Enter to the
// quantity's "1", typed over; with the unit price enabled, Enter to its price, typed over or after
// a click into it. The item added is what was typed.
TEST_F(ItensDelivery, QuantidadeEUnitarioDigitadosSobreOsValoresDaTela) {
    struct Caso {
        const char *nome;
        bool unitario;          // HABILITAR_UNITARIO_DELIVERY
        bool clicarUnitario;    // a click into the unit price (at its left end) before typing it
        QStringList passos;     // from the quantity box on
        QString linha;
    };
    const std::vector<Caso> casos = {
        {"quantidade sem unitário", false, false, {QStringLiteral("2"), QStringLiteral("<Enter>")},
         QStringLiteral("000018|SUCO\r\n|2|8,00|16,00|1")},
        {"quantidade e unitário com Enter", true, false,
         {QStringLiteral("2"), QStringLiteral("<Enter>"), QStringLiteral("7,00"), QStringLiteral("<Enter>")},
         QStringLiteral("000018|SUCO\r\n|2|7,00|14,00|1")},
        {"unitário depois de um clique", true, true, {QStringLiteral("1,5"), QStringLiteral("<Enter>")},
         QStringLiteral("000018|SUCO\r\n|1,5|7,00|10,50|1")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gravar_Ini(Ini_Configuracoes(), kIni_HABILITAR_UNITARIO_DELIVERY, c.unitario ? QStringLiteral("1") : QStringLiteral("0"));
        Tform_delivery &f = abrir();
        Mostrar_Ativa(&f);
        Clicar_Caixa(f.edit_codigo);
        Teclar({QStringLiteral("18"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_observacao);
        Teclar({QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_quantidade);
        Teclar(c.passos);
        if (c.clicarUnitario) {
            ASSERT_EQ(Focado(), f.edit_unitario);
            Clicar_Caixa(f.edit_unitario);
            Teclar({QStringLiteral("7,00"), QStringLiteral("<Enter>")});
        }
        EXPECT_EQ(linha(0), c.linha);
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
        form.reset();
    }
}

// A price the keys let through but that is no number ("8,007,00": typed after the price instead of
// over it) is told and typed again; the item is never added at 0,00.
TEST_F(ItensDelivery, UnitarioQueNaoENumeroERecusadoENaoEntraAZero) {
    Gravar_Ini(Ini_Configuracoes(), kIni_HABILITAR_UNITARIO_DELIVERY, QStringLiteral("1"));
    Tform_delivery &f = abrir();
    Mostrar_Ativa(&f);
    Clicar_Caixa(f.edit_codigo);
    Teclar({QStringLiteral("18"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_unitario);
    f.edit_unitario->end(false);
    Teclar({QStringLiteral("7,00"), QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Unitário R$: O valor \"8,007,00\" não é um número válido.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(f.Itens.ClientDataSet1.empty());
    ASSERT_EQ(Focado(), f.edit_unitario);
    Teclar({QStringLiteral("7,00"), QStringLiteral("<Enter>")});
    EXPECT_EQ(linha(0), QStringLiteral("000018|SUCO\r\n|1|7,00|7,00|1"));
}

TEST_F(ItensDelivery, NomeCompletoPreencheComPrecoEOutroNomeAbreABusca) {
    Tform_delivery &f = abrir();
    f.edit_descricao->setText(QStringLiteral("suco"));
    f.edit_descricaoEnter();
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000018"));
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("SUCO"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("8,00"));

    f.bt_novoClick();
    QString modo, texto;
    Quando_Abrir<Tform_procurar_produtos>([&](Tform_procurar_produtos &p) {
        modo = p.Hint;
        texto = p.Edit1->text();
        p.reject();
    });
    f.edit_descricao->setText(QStringLiteral("BURG"));
    f.edit_descricaoEnter();
    EXPECT_EQ(modo, QStringLiteral("DELIVERY"));
    EXPECT_EQ(texto, QStringLiteral("BURG"));
    // The search's answer fills the entry row.
    TProdutoEscolhido p;
    p.codigo = QStringLiteral("000016");
    p.nome = QStringLiteral("PIZZA BROTO");
    p.preco = QStringLiteral("30,00");
    p.quantidade = QStringLiteral("1");
    p.total = QStringLiteral("30,00");
    f.Responder_Busca_Produto(kModoDelivery, p);
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("PIZZA BROTO"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("30,00"));
}

} // namespace

// A bar code read into the quantity (the scanner fired with the focus there) is refused by the
// box's name and stays selected; the quantity typed over it is the item's.
TEST_F(ItensDelivery, CodigoDeBarrasNaQuantidadeERecusadoPeloNome) {
    Tform_delivery &f = abrir();
    Mostrar_Ativa(&f);
    Clicar_Caixa(f.edit_codigo);
    Teclar({QStringLiteral("18"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_quantidade);
    Teclar({QStringLiteral("7891000100103"), QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Quantidade: \"7891000100103\" não é uma quantidade")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(f.Itens.ClientDataSet1.empty());
    ASSERT_EQ(Focado(), f.edit_quantidade);
    EXPECT_EQ(f.edit_quantidade->selectedText(), QStringLiteral("7891000100103"));
    // The line's amount behind the message: none for a quantity no sale has.
    EXPECT_EQ(f.edit_total->text(), QString());
    dialogosTeste().limpar();
    Teclar({QStringLiteral("2"), QStringLiteral("<Enter>")});
    EXPECT_EQ(linha(0), QStringLiteral("000018|SUCO\r\n|2|8,00|16,00|1"));
    EXPECT_EQ(f.lb_sub->Hint, QStringLiteral("16,00"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}
