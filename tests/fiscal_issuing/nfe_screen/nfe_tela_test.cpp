// The NF-e screen: its three loaders, the totals, the item grid (editing, deleting, growth, every
// refusal), the item entry with its lookups and line arithmetic, the customer lookups, and the
// registers it opens by name.
#include "apoio_nfe_tela.h"

#include "catalogue/unit_produtos.h"
#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "sales_documents/unit_abrir_documento.h"
#include "shell/controles/item_manual.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace apoio_nfe;

namespace {

class NfeTelaTeste : public NfeTela {
protected:
    // One item typed into the boxes and written with Enter in the CST box.
    void item(Tform_nota_fiscal_eletronica &f, const QString &codigo, const QString &qtd, const QString &cst = QStringLiteral("060")) {
        if (!f.Edit_Codigo->isVisible()) QTest::keyClick(f.combo_natureza, Qt::Key_Return);
        ASSERT_TRUE(f.Edit_Codigo->isVisible());
        f.Edit_Codigo->setText(codigo);
        f.Edit_CodigoExit();
        f.Edit_Qtd->setText(qtd);
        f.edit_cfopEnter();
        f.edit_cst->setText(cst);
        QTest::keyClick(f.edit_cst, Qt::Key_Return);
    }
};

TEST_F(NfeTelaTeste, NotaGravadaEnchaATelaComSeusTotaisGuardados) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.carregar_nota(7);
    const TEstadoNfe &e = Nota_Eletronica();
    EXPECT_EQ(e.Cd_Nota_Atual, 7);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("MARIA"));
    EXPECT_EQ(f.edit_emissao->text(), QStringLiteral("10/12/2026"));
    EXPECT_EQ(e.Data_Venda, QDate(2026, 12, 10));
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("004567"));
    EXPECT_EQ(f.combo_natureza->currentText(), QStringLiteral("5405 - VENDA COM ST"));
    EXPECT_EQ(f.combo_finalidade->currentText(), QStringLiteral("2 - Devolução"));
    EXPECT_EQ(f.edit_status->text(), QStringLiteral("Autorizado"));
    EXPECT_EQ(f.edit_chave->text(), kChaveAutorizada);
    // Transport cells, texts trimmed.
    EXPECT_EQ(e.NFe_Volumes, QStringLiteral("3"));
    EXPECT_EQ(e.NFe_Especie, QStringLiteral("CAIXA"));
    EXPECT_EQ(e.NFe_Marca, QStringLiteral("VELKARO"));
    EXPECT_EQ(e.NFe_Peso_Bruto, QStringLiteral("12,5"));
    EXPECT_EQ(e.NFe_Peso_Liquido, QStringLiteral("11"));
    EXPECT_EQ(e.NFe_Frete_Por_Conta, 1);
    EXPECT_EQ(e.NFe_Inf_Complementar, QStringLiteral("ENTREGAR NA PORTA;"));
    EXPECT_EQ(e.NFe_Transportadora, QStringLiteral("RAPIDO LOG"));
    // The stored totals stay, although the items add up to 20,00.
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("33,50"));
    EXPECT_EQ(Tform_nota_fiscal_eletronica::Hint(f.edit_total_nota), QStringLiteral("33,50"));
    EXPECT_EQ(f.edit_total_produtos->text(), QStringLiteral("20,00"));
    EXPECT_EQ(f.edit_seguro->text(), QStringLiteral("1,50"));
    EXPECT_EQ(f.edit_frete->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edit_valor_icms_total->text(), QStringLiteral("3,60"));
    EXPECT_EQ(f.edit_outras_despesas->text(), QStringLiteral("2,00"));
    EXPECT_EQ(linha(f, 0, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20}),
              QStringList({"000010", "QUEIJO MINAS", "2", "KG", "10,00", "0,00", "20,00", "20,00", "18", "3,60", "5405", "060", "1,5"}));
    EXPECT_TRUE(f.mfg->Linha_Livre(1));
    ASSERT_EQ(e.ClientDataSet1.size(), 2u);
    EXPECT_EQ(e.ClientDataSet1[1].prazo, QStringLiteral("60 dias"));
    EXPECT_EQ(e.ClientDataSet1[1].valor.formatQ(2), QStringLiteral("13,50"));
    EXPECT_EQ(e.ClientDataSet1[1].vencimento, QDate(2027, 2, 8));
    // The customer lookup: a natural person shows the CPF.
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("11144477735"));
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("RJ"));
}

TEST_F(NfeTelaTeste, OrcamentoEPedidoViramNotaNovaComCfopCstEPeso) {
    ini("CST_NFe", QStringLiteral("102"));
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.carregar_nota_orcamento(5);
    TEstadoNfe &e = Nota_Eletronica();
    EXPECT_EQ(e.Cd_Nota_Atual, 0);
    EXPECT_EQ(e.Cd_Orcamento_Nota, 5);
    EXPECT_FALSE(e.Nota_De_Pedido);
    EXPECT_EQ(f.edit_emissao->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("JOAO"));
    // The product's own CFOP and CST; base = total; rates "0,00"; the weight.
    EXPECT_EQ(linha(f, 0, {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 20}),
              QStringList({"000010", "PECA", "2", "10,00", "1,00", "19,00", "19,00", "0,00", "0,00", "5405", "060", "1,5"}));
    // Not in the register: the nature's CFOP, no CST, no weight.
    EXPECT_EQ(linha(f, 1, {0, 11, 12, 20}), QStringList({"999999", "5102", "", ""}));
    // 2 x 10,00 - 1,00 and 1 x 5,50.
    EXPECT_EQ(f.edit_total_produtos->text(), QStringLiteral("25,50"));
    EXPECT_EQ(f.edit_total_desconto->text(), QStringLiteral("1,00"));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("24,50"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("99888777000166"));

    f.bt_novoClick();
    EXPECT_EQ(e.Cd_Orcamento_Nota, 0);
    f.combo_natureza->setCurrentIndex(1);  // 5405
    f.carregar_nota_pedido(8);
    EXPECT_TRUE(e.Nota_De_Pedido);
    EXPECT_EQ(e.Cd_Orcamento_Nota, 0);
    // A CST that is no number takes the setting's; no CFOP of its own takes the nature's.
    EXPECT_EQ(linha(f, 0, {0, 3, 7, 11, 12, 20}), QStringList({"000020", "0,5", "2,75", "5405", "102", "0"}));
    EXPECT_EQ(e.Peso_Item, QStringLiteral("0"));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("2,75"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("11144477735"));
}

TEST_F(NfeTelaTeste, TotaisSomamItensEZeramCaixasComLetras) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.carregar_nota_orcamento(5);
    f.edit_frete->setText(QStringLiteral("abc"));
    f.edit_seguro->setText(QStringLiteral("1.000,00"));
    f.edit_icms_sub_valor->setText(QStringLiteral("0,50"));
    f.Calcular_Total_Produto();
    // A freight that is no number stays as typed (the total counts nothing for it) and the save
    // refuses it by its box's name.
    EXPECT_EQ(f.edit_frete->text(), QStringLiteral("abc"));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("1.025,00"));
    dialogosTeste().limpar();
    EXPECT_TRUE(f.Totais_Recusados());
    EXPECT_TRUE(dialogosTeste().disse(Texto_Valor_Invalido(QStringLiteral("abc"), QStringLiteral("Valor Frete R$"))));
    EXPECT_EQ(Tform_nota_fiscal_eletronica::Hint(f.edit_total_nota), QStringLiteral("1.025,00"));
    EXPECT_EQ(Tform_nota_fiscal_eletronica::Hint(f.edit_total_produtos), QStringLiteral("25,50"));
}

TEST_F(NfeTelaTeste, GradeEditaApagaReaproveitaECresce) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    ASSERT_EQ(f.mfg->rowCount(), 22);
    ASSERT_EQ(f.mfg->columnCount(), 30);
    EXPECT_EQ(f.mfg->horizontalHeaderItem(8)->text(), QStringLiteral("BC. Icms R$"));
    item(f, QStringLiteral("10"), QStringLiteral("2"));
    item(f, QStringLiteral("30"), QStringLiteral("1"));
    item(f, QStringLiteral("10"), QStringLiteral("3"));
    EXPECT_EQ(f.edit_total_produtos->text(), QStringLiteral("53,50"));
    // The boxes wait on the next free row.
    EXPECT_TRUE(f.Edit_Codigo->isVisible());
    EXPECT_EQ(f.mfg->Linha_Editor(), 3);

    // Editing the third row replaces it.
    f.mfg->setCurrentCell(2, 0);
    f.mfgDblClick();
    EXPECT_EQ(f.Linha_Editada, 3);
    EXPECT_EQ(f.Edit_Qtd->text(), QStringLiteral("3"));
    f.Edit_Qtd->setText(QStringLiteral("4"));
    QTest::keyClick(f.edit_cst, Qt::Key_Return);
    EXPECT_EQ(linha(f, 2, {0, 3, 7, 8, 20}), QStringList({"000010", "4", "40,00", "40,00", "1,5"}));
    EXPECT_TRUE(f.mfg->Linha_Livre(3));
    // A row written again without looking its code up keeps its own weight, not the last product's.
    f.mfg->setCurrentCell(1, 0);
    f.mfgDblClick();
    QTest::keyClick(f.edit_cst, Qt::Key_Return);
    EXPECT_EQ(linha(f, 1, {0, 20}), QStringList({"000030", "0,2"}));

    // Delete the second row: asked, emptied, the next new item goes there.
    f.mfg->Fechar_Editor();
    f.mfg->setCurrentCell(1, 0);
    dialogosTeste().responder(true);
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_TRUE(f.mfg->Linha_Livre(1));
    EXPECT_EQ(f.edit_total_produtos->text(), QStringLiteral("60,00"));
    // Opened on an empty row far below, the item still takes the first free row.
    f.mfg->setCurrentCell(10, 0);
    f.mfgDblClick();
    EXPECT_EQ(f.Linha_Editada, 0);
    item(f, QStringLiteral("30"), QStringLiteral("2"));
    EXPECT_EQ(f.mfg->Celula(1, 0), QStringLiteral("000030"));
    EXPECT_TRUE(f.mfg->Linha_Livre(10));

    // Every row used: the next item adds a row and widens the additional information.
    for (int i = 3; i < 22; ++i) item(f, QStringLiteral("30"), QStringLiteral("1"));
    EXPECT_EQ(f.mfg->rowCount(), 23);  // the free row the boxes wait on
    EXPECT_EQ(f.mfg->columnWidth(2), 4040 / 15);
    item(f, QStringLiteral("10"), QStringLiteral("1"));
    EXPECT_EQ(f.mfg->Celula(22, 0), QStringLiteral("000010"));
    EXPECT_EQ(f.mfg->rowCount(), 24);
}

TEST_F(NfeTelaTeste, LancarRecusaCadaFaltaENormalizaOCst) {
    ini("HABILITAR_CAMPO_UNITARIO_NFE", QStringLiteral("1"));  // so that the price box can take the focus
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    struct Caso {
        QString codigo, descricao, qtd, unitario, cfop, cst, mensagem;
        QLineEdit *foco;
    };
    const std::vector<Caso> casos = {
        {"000010", "", "1", "10,00", "5102", "060", "Informe a descrição do item.", f.Edit_Descricao},
        {"000010", "X", "", "10,00", "5102", "060", "Informe a quantidade.", f.Edit_Qtd},
        {"000010", "X", "1", "", "5102", "060", "Informe o valor unitário.", f.edit_unitario},
        {"000010", "X", "1", "10,00", "", "060", "Informe o CFOP do produto.", f.edit_cfop},
        {"000010", "X", "1", "10,00", "5102", "", "Informe o CST do produto.", f.edit_cst},
        {"999999", "X", "1", "10,00", "5102", "060", "Item não cadastrado.", f.Edit_Codigo},
    };
    for (const Caso &c : casos) {
        dialogosTeste().limpar();
        f.Edit_Codigo->setText(c.codigo);
        f.Edit_Descricao->setText(c.descricao);
        f.Edit_Qtd->setText(c.qtd);
        f.edit_unitario->setText(c.unitario);
        f.edit_cfop->setText(c.cfop);
        f.edit_cst->setText(c.cst);
        f.Lancar_GRID();
        EXPECT_TRUE(dialogosTeste().disse(c.mensagem)) << c.mensagem.toStdString() << dialogosTeste().textos().join('|').toStdString();
        EXPECT_EQ(dialogosTeste().tituloDe(c.mensagem), QStringLiteral("ATENÇÃO"));
        EXPECT_TRUE(f.mfg->Linha_Livre(0)) << c.mensagem.toStdString();
        EXPECT_TRUE(c.foco->hasFocus()) << c.mensagem.toStdString();
    }
    // "MANUAL" is not looked up and keeps its description; "60" becomes "060"; the line total and
    // the empty ICMS base follow quantity x price - discount.
    dialogosTeste().limpar();
    f.Edit_Codigo->setText(QStringLiteral("MANUAL"));
    f.Edit_Descricao->setText(QStringLiteral("FRETE ESPECIAL"));
    f.Edit_Qtd->setText(QStringLiteral("2"));
    f.edit_unitario->setText(QStringLiteral("3,50"));
    f.edit_desconto->setText(QStringLiteral("1,00"));
    f.edit_base_calc_icms->clear();
    f.edit_cfop->setText(QStringLiteral("5102"));
    f.edit_cst->setText(QStringLiteral("60"));
    f.Lancar_GRID();
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(linha(f, 0, {0, 1, 7, 8, 12, 24, 25}), QStringList({"MANUAL", "FRETE ESPECIAL", "6,00", "6,00", "060", "", ""}));
    // Letters in the CST become "000"; the name comes from the register.
    f.Edit_Codigo->setText(QStringLiteral("000030"));
    f.Edit_Descricao->setText(QStringLiteral("qualquer"));
    f.Edit_Qtd->setText(QStringLiteral("1"));
    f.edit_unitario->setText(QStringLiteral("3,50"));
    f.edit_cfop->setText(QStringLiteral("5102"));
    f.edit_cst->setText(QStringLiteral("abc"));
    f.Lancar_GRID();
    EXPECT_EQ(linha(f, 1, {1, 12}), QStringList({"AZEITONA", "000"}));
}

TEST_F(NfeTelaTeste, NumeroDoPedidoDeCompraPerguntadoComASetting) {
    ini("NUMERO_ITEM_NFE", QStringLiteral("1"));
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    QStringList perguntas;
    const auto responder = [&perguntas](QInputDialog &d) {
        perguntas << d.windowTitle() + QLatin1Char('|') + d.labelText();
        d.setTextValue(d.labelText().contains(QStringLiteral("item")) ? QStringLiteral("3") : QStringLiteral("PC-778"));
        d.accept();
    };
    auto t1 = aoAbrir<QInputDialog>(responder);
    auto t2 = aoAbrir<QInputDialog>(responder);
    item(f, QStringLiteral("10"), QStringLiteral("1"));
    EXPECT_EQ(perguntas, QStringList({QStringLiteral("ATENCAO|Informe o numero do pedido de compra:"),
                                      QStringLiteral("ATENCAO|Informe o numero do item do pedido de compra:")}));
    EXPECT_EQ(linha(f, 0, {24, 25}), QStringList({"PC-778", "3"}));
    // Without the setting the two cells are emptied.
    ini("NUMERO_ITEM_NFE", QStringLiteral("0"));
    f.mfg->setCurrentCell(0, 0);
    f.mfgDblClick();
    QTest::keyClick(f.edit_cst, Qt::Key_Return);
    EXPECT_EQ(linha(f, 0, {0, 24, 25}), QStringList({"000010", "", ""}));
}

TEST_F(NfeTelaTeste, EntradaDoItemBuscaCodigoPrecoEFazAConta) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    // A short numeric code is padded; a 13-digit bar code keeps its digits and finds its product.
    f.Edit_Codigo->setText(QStringLiteral("10"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.Edit_Descricao->text(), QStringLiteral("QUEIJO MINAS"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edit_cst->text() + f.edit_cfop->text() + f.edit_unidade->text(), QStringLiteral("0605405KG"));
    EXPECT_EQ(Nota_Eletronica().Peso_Item, QStringLiteral("1,5"));
    f.Edit_Codigo->setText(QStringLiteral("7891234567895"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000010"));
    // A code found nowhere leaves the boxes as they were.
    f.Edit_Codigo->setText(QStringLiteral("1234567890123"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("1234567890123"));
    EXPECT_EQ(f.Edit_Descricao->text(), QStringLiteral("QUEIJO MINAS"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("10,00"));
    // Two prices: the chooser, over the shade; the second price chosen.
    auto t = aoAbrir<Tform_selecionar_preco>([](Tform_selecionar_preco &d) {
        EXPECT_EQ(d.bt_preco1->text(), QStringLiteral("R$ 5,50"));
        EXPECT_EQ(d.bt_preco2->text(), QStringLiteral("R$ 6,25"));
        d.bt_preco2->click();
    });
    f.Edit_Codigo->setText(QStringLiteral("20"));
    f.Edit_CodigoExit();
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("6,25"));
    // Equal prices: no chooser.
    f.Edit_Codigo->setText(QStringLiteral("000030"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("3,50"));

    // Quantity 2, price 10,00, discount 1,00: 19,00; leaving the price again shows 20,00 until
    // the quantity or the discount is touched.
    f.edit_unitario->setText(QStringLiteral("10"));
    f.edit_unitarioExit();
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("10,00"));
    f.Edit_Qtd->setText(QStringLiteral("2"));
    f.edit_desconto->setText(QStringLiteral("1,00"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("19,00"));
    EXPECT_EQ(f.edit_base_calc_icms->text(), QStringLiteral("19,00"));
    f.edit_unitarioExit();
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("20,00"));
    f.edit_desconto->setText(QStringLiteral("1,0"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("19,00"));
    // A discount of letters stays as typed for the line's launch to refuse; the total counts nothing for it.
    f.edit_desconto->setText(QStringLiteral("x"));
    EXPECT_EQ(f.edit_desconto->text(), QStringLiteral("x"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("20,00"));
    // The ICMS value from base and rate when its box is entered.
    f.edit_aliquota_icms->setText(QStringLiteral("18"));
    f.edit_valor_icmsEnter();
    EXPECT_EQ(f.edit_valor_icms->text(), QStringLiteral("3,60"));
    // A point typed in the quantity is a comma.
    f.Edit_Qtd->clear();
    f.Edit_Qtd->setFocus();
    QTest::keyClicks(f.Edit_Qtd, QStringLiteral("1.5a"));
    EXPECT_EQ(f.Edit_Qtd->text(), QStringLiteral("1,5"));
    // The CFOP box proposes the chosen nature's.
    f.edit_cfop->clear();
    f.combo_natureza->setCurrentIndex(1);
    f.edit_cfopEnter();
    EXPECT_EQ(f.edit_cfop->text(), QStringLiteral("5405"));
}

TEST_F(NfeTelaTeste, VendedorNaoSeDigitaEOperadorVemSelecionado) {
    Operador().Usuario_Vendedor = QStringLiteral("MARIA");
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    EXPECT_EQ(f.combo_vendedor->count(), 2);
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("MARIA"));
    f.combo_vendedor->setFocus();
    QTest::keyClicks(f.combo_vendedor, QStringLiteral("JO"));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("MARIA"));
    QTest::keyClick(f.combo_vendedor, Qt::Key_Up);
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("JOAO"));
    // "Novo" keeps the salesperson chosen and picks the first exit nature.
    f.combo_natureza->setCurrentIndex(1);
    f.bt_novoClick();
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("JOAO"));
    EXPECT_EQ(f.combo_natureza->currentText(), QStringLiteral("5102 - VENDA DE MERCADORIA"));
    EXPECT_EQ(f.combo_natureza->count(), 2);
    EXPECT_FALSE(f.edit_unitario->isEnabled());
}

TEST_F(NfeTelaTeste, ClienteAchadoPorNomeCodigoOuPelaBusca) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    // The exact name, case aside, apostrophe included.
    f.edit_cliente->setText(QStringLiteral("padaria d'ouro"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("PADARIA D'OURO"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("99888777000166"));
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
    EXPECT_TRUE(f.combo_vendedor->hasFocus());
    // A number is the customer's code; a natural person shows the CPF.
    f.edit_cliente->setText(QStringLiteral("2"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("11144477735"));
    // Part of a name opens the customer search with it; the pick fills the header.
    auto t = aoAbrir<Tform_procurar_clientes>([](Tform_procurar_clientes &d) {
        EXPECT_EQ(d.Hint, QStringLiteral("NFE"));
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("PADA"));
        ASSERT_FALSE(d.Lista().empty());
        d.Escolher(0);
    });
    f.edit_cliente->setText(QStringLiteral("pada"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("PADARIA D'OURO"));
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
}

// "Cadastro de Clientes" of the screen comes up with the note's customer, where what the note needs
// is put right; its code box takes a typed code (Enter) and loads that customer, and gives back its
// own code for one nobody has. What was changed there is what the note shows. A saved note whose
// customer was renamed since opens the register on the customer it was saved for.
TEST_F(NfeTelaTeste, CadastroDeClientesAbreComOClienteDaNotaECarregaOCodigoDigitado) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.edit_cliente->setText(QStringLiteral("ana souza"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    ASSERT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA"));
    const auto digitarCodigo = [](Tform_cad_cliente &c, const QString &codigo) {
        c.Edit_Codigo->setFocus();
        c.Edit_Codigo->selectAll();
        QTest::keyClicks(c.Edit_Codigo, codigo);
        QTest::keyClick(c.Edit_Codigo, Qt::Key_Return);
    };
    auto t = aoAbrir<Tform_cad_cliente>([&](Tform_cad_cliente &c) {
        QApplication::setActiveWindow(&c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
        EXPECT_EQ(c.Edit_Codigo->text(), QStringLiteral("000002"));
        EXPECT_EQ(c.Edit_Nome->text(), QStringLiteral("ANA SOUZA"));
        EXPECT_EQ(c.Mask_CPF->text(), QStringLiteral("111444777-35"));
        // Another customer's code, typed.
        digitarCodigo(c, QStringLiteral("1"));
        EXPECT_EQ(c.Edit_Codigo->text(), QStringLiteral("000001"));
        EXPECT_EQ(c.Edit_Nome->text(), QStringLiteral("PADARIA D'OURO"));
        // Nobody's: the box gets its code back, the customer stays.
        dialogosTeste().limpar();
        digitarCodigo(c, QStringLiteral("99"));
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Nenhum cliente tem o código 000099.")});
        EXPECT_EQ(c.Edit_Codigo->text(), QStringLiteral("000001"));
        EXPECT_EQ(c.Edit_Nome->text(), QStringLiteral("PADARIA D'OURO"));
        // The note's customer again, its address put right and its name changed.
        digitarCodigo(c, QStringLiteral("000002"));
        ASSERT_EQ(c.Edit_Nome->text(), QStringLiteral("ANA SOUZA"));
        c.Edit_Nome->setText(QStringLiteral("ANA SOUZA ME"));
        c.Edit_Endereco->setText(QStringLiteral("RUA DO OUVIDOR"));
        c.edit_numero->setText(QStringLiteral("50"));
        c.combo_cidade->setEditText(QStringLiteral("Niterói"));
        dialogosTeste().limpar();
        dialogosTeste().responder(true);  // "Deseja salvar as alterações"
        QTest::keyClick(&c, Qt::Key_F3);
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Deseja salvar as alterações?")});
        QTest::keyClick(&c, Qt::Key_Escape);
    });
    f.Panel11->click();
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(valor(QStringLiteral("select trim(nome) || '|' || trim(endereco) || '|' || trim(numero) || '|' || trim(cidade) from "
                                   "clientes where cd_cliente = 2")),
              QStringLiteral("ANA SOUZA ME|RUA DO OUVIDOR|50|Niterói"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA ME"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("111444777-35"));  // as the register stores it
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("RJ"));

    // The saved note of the old name, saved for that customer.
    executar(QStringLiteral("update nfe set cd_cliente = 2 where cd_nota = 7"));
    f.bt_novoClick();
    f.carregar_nota(7);
    ASSERT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA"));
    QString aberto;
    auto u = aoAbrir<Tform_cad_cliente>([&](Tform_cad_cliente &c) { aberto = c.Edit_Codigo->text() + QLatin1Char('|') + c.Edit_Nome->text(); });
    f.Panel11->click();
    EXPECT_EQ(aberto, QStringLiteral("000002|ANA SOUZA ME"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA ME"));

    // A note without a registered customer: a new one.
    f.bt_novoClick();
    f.edit_cliente->setText(QStringLiteral("NINGUÉM"));
    auto v = aoAbrir<Tform_cad_cliente>([&](Tform_cad_cliente &c) { aberto = c.Edit_Codigo->text() + QLatin1Char('|') + c.Edit_Nome->text(); });
    f.Panel11->click();
    EXPECT_EQ(aberto, QStringLiteral("000003|"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("NINGUÉM"));
}

TEST_F(NfeTelaTeste, TeclasDosPaineisEDoFormulario) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    // F7 with its panel disabled does nothing; enabled, it opens the quote list over this screen.
    f.Panel17->setEnabled(false);
    {
        auto lista = aoAbrir<Tform_abrir_orcamento>([](Tform_abrir_orcamento &) {});
        QTest::keyClick(&f, Qt::Key_F7);
        EXPECT_FALSE(lista.usado());
        f.Panel17->setEnabled(true);
        QTest::keyClick(f.edit_cliente, Qt::Key_F7);
        EXPECT_TRUE(lista.usado());
    }
    // The list closed; the operator is back on this screen.
    mostrar(f);
    // F3 saves; F8 on a note not saved yet saves first, and with no note saved opens no payment page.
    int gravacoes = 0;
    const auto gravar = Tform_nota_fiscal_eletronica::Gravar_Nota;
    Tform_nota_fiscal_eletronica::Gravar_Nota = [&gravacoes](Tform_nota_fiscal_eletronica &) { ++gravacoes; };
    QTest::keyClick(f.edit_cliente, Qt::Key_F3);
    EXPECT_EQ(gravacoes, 1);
    {
        auto pagamento = aoAbrir<Tform_nota_fiscal_venda_pagamento>([](Tform_nota_fiscal_venda_pagamento &) {}, UsoTratador::Opcional);
        QTest::keyClick(&f, Qt::Key_F8);
        EXPECT_EQ(gravacoes, 2);
        EXPECT_FALSE(pagamento.usado());
    }
    Tform_nota_fiscal_eletronica::Gravar_Nota = gravar;
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("2"));
    // Esc hides the boxes first, then closes.
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    EXPECT_TRUE(f.Edit_Codigo->isVisible());
    QTest::keyClick(f.Edit_Codigo, Qt::Key_Escape);
    EXPECT_FALSE(f.Edit_Codigo->isVisible());
    EXPECT_TRUE(f.isVisible());
    // Ctrl+Enter goes to the insurance box.
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    QTest::keyClick(f.Edit_Codigo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(f.Edit_Codigo->isVisible());
    EXPECT_TRUE(f.edit_seguro->hasFocus());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(NfeTelaTeste, BlocoDoPrincipalAbreATelaEElaAbreOsCadastrosReais) {
    bool cliente = false, natureza = false, produto = false;
    auto t = aoAbrir<Tform_nota_fiscal_eletronica>([&](Tform_nota_fiscal_eletronica &f) {
        EXPECT_EQ(Tform_nota_fiscal_eletronica::Instancia(), &f);
        EXPECT_EQ(f.size(), QSize(1024, 768));
        EXPECT_EQ(f.lb_titulo->text(), QStringLiteral("Nota Fiscal Eletrônica"));
        auto a = aoAbrir<Tform_cad_cliente>([&](Tform_cad_cliente &) { cliente = true; });
        f.Panel11->click();
        auto b = aoAbrir<Tform_cad_natureza_operacao>([&](Tform_cad_natureza_operacao &) { natureza = true; });
        f.bt_cad_natureza->click();
        auto c = aoAbrir<Tform_produtos>([&](Tform_produtos &) { produto = true; });
        f.bt_cad_produto->click();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_nota_fiscal_eletronica"));
    EXPECT_TRUE(t.usado());
    EXPECT_TRUE(cliente);
    EXPECT_TRUE(natureza);
    EXPECT_TRUE(produto);
    EXPECT_EQ(Tform_nota_fiscal_eletronica::Instancia(), nullptr);
}

} // namespace
