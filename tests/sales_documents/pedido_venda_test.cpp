// The sales order screen: lines by code, with the price chooser, manual lines, the messages of a
// line, Delete, the totals with returns, discounts and margin, grid growth; the load of an order
// and of a quote; the payment dialog with its open amount, its refusal above the total, its
// confirmation on the exact total, due dates, Delete and pending notes that belong to their entry.
#include "apoio_documentos.h"

#include "sales_documents/unit_nota_pendente_carne.h"
#include "sales_documents/unit_pedido_pagamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/controles/unit_digitacao_manual.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/principal/registro_telas.h"
#include "support/janelas_teste.h"
#include "support/lista_suspensa_teste.h"
#include "support/telas_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

class PedidoVenda : public DocumentosTeste {
protected:
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // One line typed in the open editor and launched by Enter in the operation box.
    static void lancar(Tform_pedido_venda &f, const QString &codigo, const QString &qtd, const QString &desconto = {},
                       bool entrada = false) {
        if (!f.mfg->Editor_Visivel()) f.mfgDblClick();
        f.Edit_Codigo->setText(codigo);
        f.Edit_CodigoExit();
        f.Edit_Qtd->setText(qtd);
        f.edit_desconto->setText(desconto);
        f.combo_operacao->setCurrentIndex(entrada ? 1 : 0);
        QTest::keyClick(f.combo_operacao, Qt::Key_Return);
    }
    static QStringList linha(Tform_pedido_venda &f, int r) {
        QStringList l;
        for (int c : {0, 1, 3, 5, 6, 7, 8, 15, 16}) l << f.mfg->Celula(r, c);
        return l;
    }
    qint64 provisorio() const { return Variaveis().principal.Codigo_Provisorio; }
    int notasProvisorias() {
        return contar(QStringLiteral("select count(*) from contas_receber where cd_pedido_venda = %1").arg(provisorio()));
    }
};

TEST_F(PedidoVenda, LinhasPorCodigoComDevolucaoDescontosTotaisEMargem) {
    Tform_pedido_venda f;
    mostrar(f);
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.edit_emissao->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(f.combo_vendedor->count(), 2);  // the waiter is not a salesperson
    EXPECT_EQ(f.combo_vendedor->itemText(1), QStringLiteral("Maria"));
    EXPECT_EQ(f.edit_desconto_porcento->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(f.edit_unitario->isEnabled());  // the price comes from the product by default

    // The customer by its key: name, CNPJ of a company and state; the first salesperson.
    f.edit_cliente->setText(QStringLiteral("8"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("MERCADO 50% BOM"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("RJ"));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("CARLOS"));
    // Enter in the salesperson list opens the editor on the first free row.
    QTest::keyClick(f.combo_vendedor, Qt::Key_Return);
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    EXPECT_EQ(f.mfg->Linha_Editor(), 0);

    // By code (10 becomes six digits): 2 x 50,00 less 10,00 of discount; by bar code: a return.
    f.Edit_Codigo->setText(QStringLiteral("10"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.Edit_Descricao->text(), QStringLiteral("CADEIRA"));
    EXPECT_EQ(f.edit_unidade->text(), QStringLiteral("UN"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("50,00"));
    f.Edit_Qtd->setText(QStringLiteral("2"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("100,00"));
    f.edit_desconto->setText(QStringLiteral("10,00"));
    QTest::keyClick(f.combo_operacao, Qt::Key_Return);
    EXPECT_EQ(linha(f, 0), (QStringList{"000010", "CADEIRA", "2", "50,00", "10,00", "90,00", "Saída", "30", "Produto"}));
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    EXPECT_EQ(f.mfg->Linha_Editor(), 1);
    lancar(f, QStringLiteral("7891000100103"), QStringLiteral("1"), QStringLiteral("30"), true);
    EXPECT_EQ(linha(f, 1), (QStringList{"000010", "CADEIRA", "1", "50,00", "30", "20,00", "Entrada", "30", "Produto"}));

    f.edit_desconto_porcento->setText(QStringLiteral("10"));
    f.edit_desconto_especie->setText(QStringLiteral("5"));
    f.edit_acrescimo_especie->setText(QStringLiteral("2"));
    f.Calcular_Total_Produto();
    EXPECT_EQ(f.lb_tot_produtos->Hint, QStringLiteral("90,00"));
    EXPECT_EQ(f.lb_sub_total->text(), QStringLiteral("90,00"));
    EXPECT_EQ(f.lb_devolucao->Hint, QStringLiteral("20,00"));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("60,00"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("60,00"));
    // Cost 2 x 30 + 1 x 30 = 90: profit -30, margin -33,33.
    EXPECT_EQ(f.lb_lucro_especie->text(), QStringLiteral("R$ -30,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("-33,33%"));

    // A line edited again keeps its discount once: the total comes from quantity and price.
    f.mfg->setCurrentCell(0, 0);
    f.mfgDblClick();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.combo_operacao->currentText(), QStringLiteral("Saída"));
    QTest::keyClick(f.combo_operacao, Qt::Key_Return);
    EXPECT_EQ(f.mfg->Celula(0, 7), QStringLiteral("90,00"));
    EXPECT_EQ(f.mfg->Celula(2, 0), QString());  // written back to its own row

    // Delete in the middle: asked, blanked, totals again; the next line takes the blank row.
    f.Invisiveis();
    f.mfg->setCurrentCell(1, 0);
    f.mfg->setFocus();
    dialogosTeste().responder(true);
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(f.mfg->Celula(1, 0), QString());
    EXPECT_EQ(f.lb_devolucao->Hint, QStringLiteral("0,00"));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("78,00"));  // 90 - 9 - 5 + 2
    lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
    EXPECT_EQ(f.mfg->Celula(1, 1), QStringLiteral("MESA"));

    // Esc hides the editor first, then closes once the typed order may be dropped.
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.mfg->Editor_Visivel());
    EXPECT_TRUE(f.isVisible());
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?")));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(PedidoVenda, MensagensDaLinhaNaoEscrevemNada) {
    Tform_pedido_venda f;
    mostrar(f);
    struct Caso {
        QString codigo, descricao, qtd, unitario, mensagem;
        QWidget *foco;
    };
    const Caso casos[] = {
        {QStringLiteral("000010"), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("50,00"),
         QStringLiteral("Informe a descrição do item."), f.Edit_Descricao},
        {QStringLiteral("000010"), QStringLiteral("CADEIRA"), QStringLiteral("0"), QStringLiteral("50,00"),
         QStringLiteral("Informe a quantidade."), f.Edit_Qtd},
        {QStringLiteral("000010"), QStringLiteral("CADEIRA"), QStringLiteral("2"), QStringLiteral("0"),
         QStringLiteral("Informe o valor unitário."), f.edit_unitario},
        {QStringLiteral("000999"), QStringLiteral("BANCO"), QStringLiteral("2"), QStringLiteral("5,00"),
         QStringLiteral("Item não cadastrado."), f.Edit_Codigo},
        // "MANUAL" only as written: another case is a code like any other.
        {QStringLiteral("manual"), QStringLiteral("FRETE"), QStringLiteral("1"), QStringLiteral("5,00"),
         QStringLiteral("Item não cadastrado."), f.Edit_Codigo},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        dialogosTeste().limpar();
        f.mfg->setCurrentCell(0, 0);
        f.mfgDblClick();
        f.Edit_Codigo->setText(c.codigo);
        f.Edit_Descricao->setText(c.descricao);
        f.Edit_Qtd->setText(c.qtd);
        f.edit_unitario->setEnabled(true);
        f.edit_unitario->setText(c.unitario);
        f.Lancar_GRID();
        EXPECT_EQ(dialogosTeste().textos(), QStringList{c.mensagem});
        EXPECT_TRUE(f.mfg->Linha_Livre(0));
        EXPECT_EQ(QApplication::focusWidget(), c.foco);
    }
}

TEST_F(PedidoVenda, EscolhaDePrecoLinhaManualEGradeQueCresce) {
    Tform_pedido_venda f;
    mostrar(f);
    // Two prices: the chooser over overlay 3; the second price is taken.
    auto preco = aoAbrir<Tform_selecionar_preco>([](Tform_selecionar_preco &d) {
        EXPECT_EQ(d.bt_preco1->text(), QStringLiteral("R$ 100,00"));
        EXPECT_EQ(d.bt_preco2->text(), QStringLiteral("R$ 90,00"));
        d.bt_preco2->click();
    });
    f.mfgDblClick();
    f.Edit_Codigo->setText(QStringLiteral("30"));
    f.Edit_CodigoExit();
    EXPECT_TRUE(preco.usado());
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("90,00"));
    f.Edit_Qtd->setText(QStringLiteral("1"));
    QTest::keyClick(f.combo_operacao, Qt::Key_Return);
    EXPECT_EQ(f.mfg->Celula(0, 7), QStringLiteral("90,00"));

    // A manual line: no cost, no type; profit is the total's part above the sofa's cost.
    auto manual = aoAbrir<Tform_digitacao_manual>([](Tform_digitacao_manual &d) {
        EXPECT_EQ(d.Hint, QStringLiteral("PEDIDO"));
        d.Edit_Descricao->setText(QStringLiteral("MONTAGEM"));
        d.Edit_Qtd->setText(QStringLiteral("2"));
        d.edit_unitario->setText(QStringLiteral("15,00"));
        QTest::keyClick(d.edit_unitario, Qt::Key_Return);
    });
    f.Panel16->click();
    EXPECT_TRUE(manual.usado());
    EXPECT_EQ(linha(f, 1), (QStringList{"MANUAL", "MONTAGEM", "2", "15,00", "0", "30,00", "Saída", "0", ""}));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("120,00"));
    EXPECT_EQ(f.lb_lucro_especie->Hint, QStringLiteral("60,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("100%"));

    // 25 lines fill the grid's rows; the editor's next line adds a row and widens the additional
    // information; the 26th line goes there.
    ASSERT_EQ(f.mfg->rowCount(), 25);
    EXPECT_EQ(f.mfg->columnWidth(2), 4000 / 15);
    for (int i = 2; i < 25; ++i) lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
    EXPECT_EQ(f.mfg->rowCount(), 26);
    EXPECT_TRUE(f.mfg->Linha_Livre(25));
    EXPECT_EQ(f.mfg->Linha_Editor(), 25);
    EXPECT_EQ(f.mfg->columnWidth(2), 4040 / 15);
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("580,00"));  // 90 + 30 + 23 x 20
    lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
    EXPECT_FALSE(f.mfg->Linha_Livre(25));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("600,00"));
}

TEST_F(PedidoVenda, CarregaPedidoSalvoEOrcamentoComoPedidoNovo) {
    pedidoEOrcamento();
    Tform_pedido_venda f;
    mostrar(f);
    f.bt_novoClick();
    f.carregar_nota(5);
    EXPECT_EQ(Documentos().Cd_Nota_Atual, 5);
    EXPECT_EQ(Documentos().Total_Pedido_Venda, Currency::fromUnits(60));
    EXPECT_EQ(Documentos().Data_Venda.date(), QDate(2026, 12, 1));
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000005"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("MERCADO 50% BOM"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("Maria"));
    EXPECT_EQ(f.edit_emissao->text(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(f.edit_obs->text(), QStringLiteral("ENTREGAR NA SEXTA"));
    EXPECT_EQ(f.edit_desconto_porcento->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("60,00"));
    EXPECT_EQ(f.lb_devolucao->text(), QStringLiteral("20,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("-20%"));
    EXPECT_EQ(f.lb_lucro_especie->text(), QStringLiteral("R$ -15,00"));
    EXPECT_EQ(linha(f, 0), (QStringList{"000010", "CADEIRA", "2", "50,00", "10,00", "90,00", "Saída", "30,00", "Produto"}));
    // Stored without an operation: a sale.
    EXPECT_EQ(linha(f, 1), (QStringList{"000020", "MESA", "1", "20,00", "0,00", "20,00", "Saída", "15,00", "Produto"}));
    ASSERT_EQ(f.ClientDataSet1.size(), 2u);
    EXPECT_EQ(f.ClientDataSet1[1].prazo, QStringLiteral("30 dias"));
    EXPECT_EQ(f.ClientDataSet1[1].f_pagto, QStringLiteral("BOLETO BANCÁRIO"));
    EXPECT_EQ(f.ClientDataSet1[1].vencimento, QDate(2026, 12, 31));

    // The quote becomes a new order: number 0, its quote remembered, every line a sale.
    f.bt_novoClick();
    EXPECT_EQ(Documentos().Cd_Nota_Atual, 0);
    EXPECT_TRUE(f.ClientDataSet1.empty());
    f.carregar_nota_orcamento(9);
    EXPECT_EQ(Documentos().Cd_Nota_Atual, 0);
    EXPECT_EQ(f.Cd_Orcamento_Origem, 9);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA D'ÁVILA"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("123.456.789-09"));  // CPF of a natural person
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("CARLOS"));
    EXPECT_EQ(f.edit_emissao->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("300,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("66,67%"));
    EXPECT_EQ(linha(f, 0), (QStringList{"000030", "SOFA", "2", "100,00", "0,00", "200,00", "Saída", "60,00", "Produto"}));
    EXPECT_EQ(linha(f, 1), (QStringList{"MANUAL", "FRETE", "1", "100,00", "0,00", "100,00", "Saída", "0,00", ""}));
    // The totals recomputed from the lines: cost 120, profit 180, margin 150.
    f.Calcular_Total_Produto();
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("300,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("150%"));
}

// Esc on an order with typed lines asks first, as the quote does ("Não" keeps the lines); Esc with
// the line editor open only closes the editor; an order just opened, or loaded (a saved order, a
// quote as a new order), closes at once.
TEST_F(PedidoVenda, EscPerguntaAntesDeDescartarPedidoDigitado) {
    const QString pergunta = QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?");
    pedidoEOrcamento();
    const std::pair<const char *, std::function<void(Tform_pedido_venda &)>> semDigitacao[] = {
        {"aberto", [](Tform_pedido_venda &) {}},
        {"pedido carregado", [](Tform_pedido_venda &f) { f.bt_novoClick(); f.carregar_nota(5); }},
        {"orçamento carregado", [](Tform_pedido_venda &f) { f.bt_novoClick(); f.carregar_nota_orcamento(9); }},
    };
    for (const auto &[nome, preparar] : semDigitacao) {
        SCOPED_TRACE(nome);
        dialogosTeste().limpar();
        Tform_pedido_venda f;
        mostrar(f);
        preparar(f);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(dialogosTeste().disse(pergunta));
    }

    dialogosTeste().limpar();
    Tform_pedido_venda f;
    mostrar(f);
    f.edit_cliente->setText(QStringLiteral("7"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    lancar(f, QStringLiteral("000010"), QStringLiteral("2"));
    ASSERT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    // Into the focused box, as the operator presses it.
    const auto esc = [&f] {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == &f ? foco : static_cast<QWidget *>(&f), Qt::Key_Escape);
    };
    esc();
    EXPECT_FALSE(f.mfg->Editor_Visivel());
    EXPECT_FALSE(dialogosTeste().disse(pergunta));
    // "Não": the screen stays with its line; the button asks the same.
    dialogosTeste().responder(false);
    esc();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dialogosTeste().disse(pergunta));
    EXPECT_EQ(linha(f, 0), (QStringList{"000010", "CADEIRA", "2", "50,00", "0", "100,00", "Saída", "30", "Produto"}));
    dialogosTeste().limpar();
    dialogosTeste().responder(false);
    f.bt_fechar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dialogosTeste().disse(pergunta));
    // "Sim" drops it.
    dialogosTeste().responder(true);
    esc();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(PedidoVenda, F6EF8NadaFazemComPedidoNovoEGravarPedeOCliente) {
    Tform_pedido_venda f;
    mostrar(f);
    TelasGravadas telas({QStringLiteral("Tform_imp_pedido")});
    QTest::keyClick(&f, Qt::Key_F6);
    QTest::keyClick(&f, Qt::Key_F8);
    EXPECT_TRUE(telas.abertas.isEmpty());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Cliente não cadastrado.")));
}

// ---------------------------------------------------------------- payments

class PagamentoPedido : public PedidoVenda {
protected:
    // An order of 100,00 on screen.
    void pedido100(Tform_pedido_venda &f) {
        mostrar(f);
        Delivery().Cliente_Codigo_Selecionado = QStringLiteral("000007");
        Delivery().Cliente_Nome_Selecionado = QStringLiteral("ANA D'ÁVILA");
        lancar(f, QStringLiteral("000010"), QStringLiteral("2"));
        f.Invisiveis();
        ASSERT_EQ(f.lb_total->Hint, QStringLiteral("100,00"));
    }
    static void linhaPagamento(Tform_pedidos_pagamento &d, const QString &prazo, const QString &valor, int forma) {
        d.Edit_Prazo->setText(prazo);
        d.Edit_PrazoExit();
        d.Edit_Valor->setText(valor);
        d.combo_pagamento->setCurrentIndex(forma);
        d.mask_emissao->setFocus();
        QTest::keyClick(d.mask_emissao, Qt::Key_Return);
    }
    static QString hojeMais(int dias) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")); }
};

TEST_F(PagamentoPedido, ValorEmAbertoPropostoRecusaAcimaDoTotalEConfirmaNoTotalExato) {
    Tform_pedido_venda f;
    pedido100(f);
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        EXPECT_EQ(d.lb_total->text(), QStringLiteral("TOTAL R$ 100,00"));
        ASSERT_TRUE(d.MFG_FPagto->Editor_Visivel());
        EXPECT_EQ(d.Edit_Valor->text(), QStringLiteral("100,00"));
        linhaPagamento(d, QStringLiteral("30"), QStringLiteral("60,00"), 3);  // BOLETO BANCÁRIO
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 0), QStringLiteral("30 dias"));
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 3), hojeMais(30));
        // The next row proposes what is still open.
        EXPECT_EQ(d.MFG_FPagto->Linha_Editor(), 1);
        EXPECT_EQ(d.Edit_Valor->text(), QStringLiteral("40,00"));
        // Above the total: refused, its row blanked, the line before it stays.
        linhaPagamento(d, QStringLiteral("0"), QStringLiteral("50,00"), 1);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Valor total informado maior que total do pedido.")));
        EXPECT_EQ(d.MFG_FPagto->Celula(1, 1), QString());
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QStringLiteral("60,00"));
        EXPECT_EQ(QApplication::focusWidget(), d.Edit_Valor);
        // "Finalizar" below the total says what is missing and where the line is launched.
        QTest::keyClick(d.Edit_Valor, Qt::Key_F3);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Faltam R$ 40,00 para completar o total do pedido (R$ 100,00).\n"
                                                         "Tecle Enter no vencimento para lançar a linha.")))
;
        EXPECT_EQ(QApplication::focusWidget(), d.mask_emissao);
        // Cash takes today's date; the exact total confirms at once.
        d.Edit_Prazo->setFocus();
        d.Edit_Prazo->setText(QStringLiteral("10"));
        d.Edit_PrazoExit();
        EXPECT_EQ(d.mask_emissao->text(), hojeMais(10));
        d.Edit_Valor->setText(QStringLiteral("40,00"));
        d.combo_pagamento->setCurrentIndex(0);
        d.mask_emissao->setFocus();
        EXPECT_EQ(d.mask_emissao->text(), hojeMais(0));
        QTest::keyClick(d.mask_emissao, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(f.Pedir_Pagamento());
    ASSERT_EQ(f.ClientDataSet1.size(), 2u);
    EXPECT_EQ(f.ClientDataSet1[0].f_pagto, QStringLiteral("BOLETO BANCÁRIO"));
    EXPECT_EQ(f.ClientDataSet1[0].valor, Currency::fromUnits(60));
    EXPECT_EQ(f.ClientDataSet1[0].vencimento, QDate::currentDate().addDays(30));
    EXPECT_EQ(f.ClientDataSet1[1].prazo, QStringLiteral("10 dias"));
    EXPECT_EQ(f.ClientDataSet1[1].f_pagto, QStringLiteral("DINHEIRO"));
    EXPECT_EQ(f.ClientDataSet1[1].vencimento, QDate::currentDate());

    // Closed without confirming: the payment list stays as it was.
    auto voltar = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        linhaPagamento(d, QStringLiteral("0"), QStringLiteral("30,00"), 2);
        QTest::keyClick(d.Edit_Valor, Qt::Key_Escape);  // the editor
        QTest::keyClick(&d, Qt::Key_Escape);            // the dialog
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(f.Pedir_Pagamento());
    EXPECT_EQ(f.ClientDataSet1.size(), 2u);
}

// The method is picked on the box's open list with the mouse (one whole click, or a press and a
// release as the mouse sends them) or with the arrows and Enter; each line keeps the method picked.
// Escape on the open list closes only the list.
TEST_F(PagamentoPedido, FormaEscolhidaNaListaPeloMouseOuPelasTeclasFicaNaLinha) {
    Tform_pedido_venda f;
    pedido100(f);
    struct Caso {
        std::function<QString(QComboBox *)> escolher;
        const char *forma;
    };
    const Caso casos[] = {
        {[](QComboBox *c) { return Clicar_Na_Lista(c, 3, CliqueLista::Inteiro); }, "BOLETO BANCÁRIO"},
        {[](QComboBox *c) { return Clicar_Na_Lista(c, 2, CliqueLista::PressionarSoltar); }, "PIX"},
        {[](QComboBox *c) { return Teclar_Na_Lista(c, 1); }, "CARTÃO"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.forma);
        auto pagamento = aoAbrir<Tform_pedidos_pagamento>([&caso](Tform_pedidos_pagamento &d) {
            ASSERT_TRUE(d.MFG_FPagto->Editor_Visivel());
            d.Edit_Prazo->setText(QStringLiteral("30"));
            QTest::keyClick(d.Edit_Prazo, Qt::Key_Return);
            QTest::keyClick(d.Edit_Valor, Qt::Key_Return);
            ASSERT_EQ(d.focusWidget(), d.combo_pagamento);
            EXPECT_EQ(Escapar_Da_Lista(d.combo_pagamento), QString());
            EXPECT_TRUE(d.MFG_FPagto->Editor_Visivel());
            EXPECT_EQ(caso.escolher(d.combo_pagamento), QString());
            EXPECT_EQ(d.focusWidget(), d.combo_pagamento);
            QTest::keyClick(d.combo_pagamento, Qt::Key_Return);
            ASSERT_EQ(d.focusWidget(), d.mask_emissao);
            QTest::keyClick(d.mask_emissao, Qt::Key_Return);
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        ASSERT_TRUE(f.Pedir_Pagamento());
        ASSERT_EQ(f.ClientDataSet1.size(), 1u);
        EXPECT_EQ(f.ClientDataSet1[0].f_pagto, QString::fromUtf8(caso.forma));
        EXPECT_EQ(f.ClientDataSet1[0].vencimento, QDate::currentDate().addDays(30));
    }
}

// A blank method is refused, and the box stays blank until the operator picks one: no line is
// launched as cash that the operator never chose.
TEST_F(PagamentoPedido, FormaEmBrancoRecusadaFicaEmBrancoAteSerEscolhida) {
    Tform_pedido_venda f;
    pedido100(f);
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        d.Edit_Prazo->setText(QStringLiteral("30"));
        QTest::keyClick(d.Edit_Prazo, Qt::Key_Return);
        QTest::keyClick(d.Edit_Valor, Qt::Key_Return);
        ASSERT_TRUE(d.combo_pagamento->hasFocus());
        d.combo_pagamento->setCurrentIndex(-1);
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            dialogosTeste().limpar();
            QTest::keyClick(d.combo_pagamento, Qt::Key_Return);
            ASSERT_TRUE(d.mask_emissao->hasFocus());
            QTest::keyClick(d.mask_emissao, Qt::Key_Return);
            EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Selecione a forma de pagamento.")));
            EXPECT_TRUE(d.combo_pagamento->hasFocus());
            EXPECT_EQ(d.combo_pagamento->currentText(), QString());
            EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QString());
        }
        EXPECT_EQ(Clicar_Na_Lista(d.combo_pagamento, 3, CliqueLista::PressionarSoltar), QString());
        QTest::keyClick(d.combo_pagamento, Qt::Key_Return);
        QTest::keyClick(d.mask_emissao, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    ASSERT_TRUE(f.Pedir_Pagamento());
    ASSERT_EQ(f.ClientDataSet1.size(), 1u);
    EXPECT_EQ(f.ClientDataSet1[0].f_pagto, QStringLiteral("BOLETO BANCÁRIO"));
}

TEST_F(PagamentoPedido, DeleteRetiraALinhaEOsDadosDeUmPedidoCarregadoVoltam) {
    pedidoEOrcamento();
    Tform_pedido_venda f;
    mostrar(f);
    f.carregar_nota(5);
    // F8 on a loaded order whose total is unchanged lists its stored lines.
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        EXPECT_FALSE(d.MFG_FPagto->Editor_Visivel());
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QStringLiteral("20,00"));
        EXPECT_EQ(d.MFG_FPagto->Celula(1, 0), QStringLiteral("30 dias"));
        EXPECT_EQ(d.MFG_FPagto->Celula(1, 3), QStringLiteral("31/12/2026"));
        // Editing the boleto line shows its days without " dias".
        d.MFG_FPagto->setCurrentCell(1, 0);
        d.MFG_FPagtoDblClick();
        EXPECT_EQ(d.Edit_Prazo->text(), QStringLiteral("30"));
        EXPECT_EQ(d.Edit_Valor->text(), QStringLiteral("40,00"));
        EXPECT_EQ(d.combo_pagamento->currentText(), QStringLiteral("BOLETO BANCÁRIO"));
        d.MFG_FPagto->Fechar_Editor();
        // Delete: asked, the row blanked; it counts no more.
        d.MFG_FPagto->setCurrentCell(0, 0);
        d.MFG_FPagto->setFocus();
        dialogosTeste().responder(true);
        QTest::keyClick(d.MFG_FPagto, Qt::Key_Delete);
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QString());
        EXPECT_EQ(d.Valor_Processado_Orcamento(), Currency::fromUnits(40));
        d.Panel2Click();
        EXPECT_TRUE(d.isVisible());
    });
    QTest::keyClick(&f, Qt::Key_F8);
    EXPECT_TRUE(pagamento.usado());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));

    // With the total changed the dialog starts empty.
    f.edit_acrescimo_especie->setText(QStringLiteral("10,00"));
    f.Calcular_Total_Produto();
    auto vazio = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        EXPECT_TRUE(d.MFG_FPagto->Editor_Visivel());
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QString());
        EXPECT_EQ(d.Edit_Valor->text(), QStringLiteral("104,00"));  // 110 - 11 - 5 + 10
    });
    QTest::keyClick(&f, Qt::Key_F8);
    EXPECT_TRUE(vazio.usado());
}

// Delete asks its question on an empty payment row too, and "no" keeps every line.
TEST_F(PagamentoPedido, DeleteNumaLinhaVaziaTambemPergunta) {
    pedidoEOrcamento();
    Tform_pedido_venda f;
    mostrar(f);
    f.carregar_nota(5);
    auto pagamento = aoAbrir<Tform_pedidos_pagamento>([](Tform_pedidos_pagamento &d) {
        d.MFG_FPagto->Fechar_Editor();
        ASSERT_GT(d.MFG_FPagto->rowCount(), 2);
        ASSERT_EQ(d.MFG_FPagto->Celula(2, 1), QString());
        d.MFG_FPagto->setCurrentCell(2, 0);
        d.MFG_FPagto->setFocus();
        dialogosTeste().responder(false);
        QTest::keyClick(d.MFG_FPagto, Qt::Key_Delete);
        EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Confirma a exclusão?")), QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(d.MFG_FPagto->Celula(0, 1), QStringLiteral("20,00"));
        EXPECT_EQ(d.MFG_FPagto->Celula(1, 1), QStringLiteral("40,00"));
        EXPECT_EQ(d.Valor_Processado_Orcamento(), Currency::fromUnits(60));
    });
    QTest::keyClick(&f, Qt::Key_F8);
    EXPECT_TRUE(pagamento.usado());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
}

TEST_F(PagamentoPedido, NotaPendenteFazUmTituloEAEntradaAbandonadaNaoDeixaNenhum) {
    Tform_pedido_venda f;
    pedido100(f);
    // The note's term comes from the due date of the line; confirming writes the receivable.
    auto nota = [](int diasEsperados) {
        return Quando_Abrir<Tform_nota_pendente_carne>([diasEsperados](Tform_nota_pendente_carne &n) {
            EXPECT_EQ(n.Hint, QStringLiteral("NOTA_PENDENTE_PEDIDO"));
            EXPECT_EQ(n.lb_cliente->text(), QStringLiteral("ANA D'ÁVILA"));
            EXPECT_EQ(n.edit_prazo->text(), QString::number(diasEsperados));
            EXPECT_EQ(n.edit_valor->text(), QStringLiteral("70,00"));
            QTest::keyClick(n.edit_prazo, Qt::Key_F6);
        });
    };
    // Entry 1: a note line, then the dialog closed: its receivable goes.
    {
        auto n = nota(15);
        auto pagamento = aoAbrir<Tform_pedidos_pagamento>([this](Tform_pedidos_pagamento &d) {
            linhaPagamento(d, QStringLiteral("15"), QStringLiteral("70,00"), 4);
            EXPECT_EQ(d.MFG_FPagto->Celula(0, 2), QStringLiteral("NOTA PENDENTE"));
            EXPECT_EQ(d.MFG_FPagto->Celula(0, 3), hojeMais(15));
            EXPECT_EQ(notasProvisorias(), 1);
            d.reject();
        });
        EXPECT_FALSE(f.Pedir_Pagamento());
        EXPECT_TRUE(n.usado());
    }
    EXPECT_EQ(notasProvisorias(), 0);
    // Entry 2: a note line deleted takes its receivable; a note line refused above the total too;
    // the confirmed entry keeps exactly its own note.
    {
        auto n1 = nota(20);
        auto pagamento = aoAbrir<Tform_pedidos_pagamento>([this, &nota](Tform_pedidos_pagamento &d) {
            linhaPagamento(d, QStringLiteral("20"), QStringLiteral("70,00"), 4);
            ASSERT_EQ(notasProvisorias(), 1);
            d.MFG_FPagto->Fechar_Editor();
            d.MFG_FPagto->setCurrentCell(0, 0);
            d.MFG_FPagto->setFocus();
            dialogosTeste().responder(true);
            QTest::keyClick(d.MFG_FPagto, Qt::Key_Delete);
            EXPECT_EQ(notasProvisorias(), 0);
            d.MFG_FPagto->setCurrentCell(0, 0);
            d.MFG_FPagtoDblClick();
            linhaPagamento(d, QStringLiteral("0"), QStringLiteral("30,00"), 2);  // PIX
            {
                auto n2 = nota(30);
                linhaPagamento(d, QStringLiteral("30"), QStringLiteral("70,00"), 4);
                EXPECT_TRUE(n2.usado());
            }
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(f.Pedir_Pagamento());
        EXPECT_TRUE(n1.usado());
    }
    ASSERT_EQ(notasProvisorias(), 1);
    ASSERT_EQ(f.Notas_Pagamento.size(), 1u);
    const QString onde = QStringLiteral(" from contas_receber where cd_creceber = %1").arg(f.Notas_Pagamento[0]);
    EXPECT_EQ(valor(QStringLiteral("select trim(modulo)") + onde), QStringLiteral("PEDIDO_VENDA"));
    EXPECT_TRUE(valor(QStringLiteral("select trim(numero)") + onde).endsWith(QStringLiteral("_PED")));
    EXPECT_EQ(valor(QStringLiteral("select trim(cod_cliente)") + onde), QStringLiteral("000007"));
    EXPECT_EQ(valor(QStringLiteral("select valor_titulo") + onde).toDouble(), 70.0);
    EXPECT_EQ(f.ClientDataSet1.size(), 2u);
    // "Deseja finalizar o pedido?" answered no: the confirmed entry is abandoned too.
    f.Abandonar_Pagamento();
    EXPECT_EQ(notasProvisorias(), 0);
    // A note of an order never saved goes at the next reset.
    executar(QStringLiteral("insert into contas_receber (cd_creceber, numero, cd_pedido_venda) values (900, 'NP000099_PED', %1)")
                 .arg(provisorio()));
    executar(QStringLiteral("insert into contas_receber (cd_creceber, numero, cd_pedido_venda) values (901, 'NP000098_PED:5', 5)"));
    f.bt_novoClick();
    EXPECT_EQ(notasProvisorias(), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from contas_receber where cd_creceber = 901")), 1);
}

} // namespace

// The order's total read from its panel for the payment lines is the total shown, at any size.
TEST(ValorPedido, MilhoesVoltamComoForamEscritos) {
    for (const Currency v : {Currency::fromCents(123456789), Currency::fromCents(123456789012), Currency::fromCents(-150)})
        EXPECT_EQ(Valor_Pedido(v.formatQ(2)), v) << v.format();
    for (const char *nada : {"", "abc", "1,2,3"}) EXPECT_EQ(Valor_Pedido(QString::fromLatin1(nada)), Currency()) << nada;
}
