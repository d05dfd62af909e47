// The Store edition's product register on a fresh database with the cloud copy on the test
// MariaDB: new, edit, code change and delete, the code proposal, markup, combo lines, the NCM,
// category defaults, the values it carries unseen, permissions, the product search, and Esc on a
// product typed and not saved.
#include "apoio_produtos.h"

#include "catalogue/imagens_produto.h"
#include "catalogue/produtos_store.h"
#include "catalogue/unit_produtos_store.h"
#include "catalogue/unit_procurar_produtos.h"
#include "shell/banco/chave_primaria.h"
#include "shell/controles/item_manual.h"
#include "shell/principal/registro_telas.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

QByteArray pngCor(const QColor &cor, int lado = 20) {
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

class ProdutosStore : public ProdutosTesteBase {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        if (HasFatalFailure()) return;
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
        gravarCategorias(QStringLiteral("Mercearia"), TCascataCategoria::Produtos, pngCor(Qt::red));
        if (HasFatalFailure()) return;
        executar(QStringLiteral("delete from SQL_PENDENTE"));
    }

    void criar(Tform_produtos_store &f, const QString &nome, const QString &preco, const QString &estoque = QStringLiteral("5")) {
        f.edit_nome->setText(nome);
        f.edit_venda->setText(preco);
        f.edit_estoque_atual->setText(estoque);
        f.bt_gravarClick();
    }
    int produtos() { return local(QStringLiteral("select count(*) from produtos")).toInt(); }
};

TEST_F(ProdutosStore, NovoEditarTrocarCodigoEExcluir) {
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = null"));
    Tform_produtos_store f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Produtos"));
    EXPECT_EQ(f.PageControl1->count(), 3);
    EXPECT_EQ(f.PageControl1->tabText(1), QStringLiteral("NF-e / NFC-e"));
    EXPECT_EQ(f.combo_tipo->count(), 3);
    EXPECT_EQ(f.combo_tipo->itemText(1), QStringLiteral("Serviço"));
    // Pizza-flavour categories are not offered.
    EXPECT_EQ(f.combo_grupo->count(), 2);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("00001"));
    f.edit_codigo_fornecedores->setText(QStringLiteral("AT005FC;000F2"));
    f.edit_descricao->setText(QStringLiteral("Lata 350 ml"));
    criar(f, QStringLiteral("Refrigerante d'Água"), QStringLiteral("6,50"));
    const QString c1 = QStringLiteral("000001");
    ASSERT_EQ(produtos(), 1);
    EXPECT_EQ(col(QStringLiteral("nome"), c1), QStringLiteral("Refrigerante d'Água"));
    EXPECT_EQ(col(QStringLiteral("venda"), c1), QStringLiteral("6.5"));
    EXPECT_EQ(col(QStringLiteral("preco_app"), c1), QStringLiteral("6.5"));
    EXPECT_EQ(col(QStringLiteral("codigo_fornecedores"), c1), QStringLiteral("AT005FC;000F2;"));
    EXPECT_EQ(col(QStringLiteral("unidade"), c1), QStringLiteral("UN"));
    EXPECT_EQ(col(QStringLiteral("CST"), c1), QStringLiteral("102"));
    EXPECT_EQ(col(QStringLiteral("disponivel") + QStringLiteral("||'|'||preparo||'|'||exportar_comanda||'|'||cobrar_taxa_servico"), c1),
              QStringLiteral("1|1|1|1"));
    // The columns the Store register never writes stay empty for a new product.
    EXPECT_EQ(col(QStringLiteral("coalesce(processar, 0)"), c1), QStringLiteral("0"));
    EXPECT_EQ(col(QStringLiteral("coalesce(sugerir_descricao, 'nada')"), c1), QStringLiteral("nada"));
    EXPECT_GE(Valor_Contador(QStringLiteral("CODIGO_PRODUTO")), 1);
    const QString cd = col(QStringLiteral("cd_produto"), c1);
    EXPECT_EQ(local(QStringLiteral("select qtd_real || '|' || qtd_nova || '|' || trim(operador) from LOG where codigo = '000001'")),
              QStringLiteral("0.0000|5.0000|Gerente"));
    for (const char *c : {"nome", "grupo", "CST", "codigo_fornecedores", "ALTERACAO", "CD_PRODUTO", "venda", "preco_app"})
        EXPECT_EQ(colNuvem(QLatin1String(c), c1), col(QLatin1String(c), c1)) << c;
    EXPECT_EQ(pendentes(), 0);
    // The window is new again, with the next free code.
    EXPECT_EQ(f.Cd_Produto_Atual, 0);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));

    // Typing 1 loads 000001; a changed code renames the row under the same key.
    carregar(f, QStringLiteral("1"));
    EXPECT_EQ(f.edit_codigo->text(), c1);
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("Refrigerante d'Água"));
    EXPECT_EQ(f.edit_venda->text(), QStringLiteral("6,50"));
    EXPECT_EQ(f.Estoque_Anterior, QStringLiteral("5"));
    EXPECT_FALSE(f.lb_ultima->text().isEmpty());
    f.edit_codigo->setText(QStringLiteral("000777"));
    f.edit_codigoExit();  // no product has it: the loaded one stays loaded
    EXPECT_EQ(f.Cd_Produto_Atual, cd.toLongLong());
    f.edit_estoque_atual->setText(QStringLiteral("8"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(produtos(), 1);
    EXPECT_EQ(col(QStringLiteral("cd_produto"), QStringLiteral("000777")), cd);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 1);
    EXPECT_EQ(colNuvem(QStringLiteral("CD_PRODUTO"), QStringLiteral("000777")), cd);
    EXPECT_EQ(local(QStringLiteral("select qtd_real || '|' || qtd_nova from LOG where codigo = '000777'")), QStringLiteral("5.0000|8.0000"));

    // "Não" to the question writes nothing.
    carregar(f, QStringLiteral("777"));
    f.edit_nome->setText(QStringLiteral("Outro nome"));
    dialogosTeste().responder(false);
    f.bt_gravarClick();
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000777")), QStringLiteral("Refrigerante d'Água"));

    // Delete, after the question, by the code it was loaded under.
    f.bt_novoClick();
    carregar(f, QStringLiteral("777"));
    dialogosTeste().responder(false);
    f.bt_excluirClick();
    EXPECT_EQ(produtos(), 1);
    f.edit_codigo->setText(QStringLiteral("123456"));  // typed, not left: the loaded product goes
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Confirma a exclusão?"));
    EXPECT_EQ(produtos(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 0);
    EXPECT_EQ(f.Cd_Produto_Atual, 0);
}

TEST_F(ProdutosStore, SugestaoDeCodigoPulaCodigosUsados) {
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = 5"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome) values ('000006', 900, 'A mão')"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome) values ('000007', 901, 'Também')"));
    Tform_produtos_store f;
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000008"));
    // Proposing writes nothing.
    EXPECT_EQ(Valor_Contador(QStringLiteral("CODIGO_PRODUTO")), 5);
    criar(f, QStringLiteral("Novo"), QStringLiteral("1"));
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000008")), QStringLiteral("Novo"));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CODIGO_PRODUTO")), 6);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000009"));
}

TEST_F(ProdutosStore, CodigoDeOutroProdutoERecusado) {
    Tform_produtos_store f;
    criar(f, QStringLiteral("Primeiro"), QStringLiteral("1"));
    criar(f, QStringLiteral("Segundo"), QStringLiteral("2"));
    // A new product under the first one's code, saved without leaving the code box.
    f.edit_codigo->setText(QStringLiteral("1"));
    criar(f, QStringLiteral("Intruso"), QStringLiteral("3"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O código 000001 já pertence a outro produto.")));
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000001")), QStringLiteral("Primeiro"));
    // A loaded product renamed onto an existing code.
    carregar(f, QStringLiteral("000002"));
    f.edit_codigo->setText(QStringLiteral("000001"));
    f.bt_gravarClick();
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000002")), QStringLiteral("Segundo"));
    EXPECT_EQ(produtos(), 2);
}

TEST_F(ProdutosStore, MargemEPrecos) {
    struct Caso {
        const char *custo, *lucro, *venda;
        const char *deixa;  // "custo", "venda" or "lucro"
        const char *vendaFinal, *lucroFinal;
    };
    const Caso casos[] = {
        {"10,00", "50", "0,00", "custo", "15,00", "50,0"},    // price from the markup
        {"10,00", "50,0", "20,00", "venda", "20,00", "100,0"},  // a price recomputes the markup
        {"10,00", "30", "15,00", "lucro", "13,00", "30,00"},  // leaving the markup sets the price
        {"0,00", "7,5", "10,00", "custo", "10,00", "7,5"},    // cost 0: the markup box keeps its text
        {"abc", "", "x", "custo", "x", "0,0"},                // a text that is no number stays for the save to refuse
    };
    for (const Caso &c : casos) {
        Tform_produtos_store f;
        f.edit_custo->setText(QLatin1String(c.custo));
        f.edit_lucro->setText(QLatin1String(c.lucro));
        f.edit_venda->setText(QLatin1String(c.venda));
        const QString d = QLatin1String(c.deixa);
        if (d == QLatin1String("custo")) f.edit_custoExit(f.edit_custo);
        else if (d == QLatin1String("venda")) f.edit_custoExit(f.edit_venda);
        else f.edit_lucroExit();
        EXPECT_EQ(f.edit_venda->text(), QLatin1String(c.vendaFinal)) << c.custo << "/" << c.lucro << "/" << c.venda;
        EXPECT_EQ(f.edit_lucro->text(), QLatin1String(c.lucroFinal)) << c.custo << "/" << c.lucro << "/" << c.venda;
    }
    // Typed through the keys: a "." becomes "," and letters are dropped; leaving formats.
    Tform_produtos_store f;
    f.show();
    f.edit_custo->clear();
    QTest::keyClicks(f.edit_custo, QStringLiteral("1a2.5x"));
    EXPECT_EQ(f.edit_custo->text(), QStringLiteral("12,5"));
    f.edit_custoExit(f.edit_custo);
    EXPECT_EQ(f.edit_custo->text(), QStringLiteral("12,50"));
}

TEST_F(ProdutosStore, CombosComPrecosDeHoje) {
    Tform_produtos_store f;
    f.edit_codigo->setText(QStringLiteral("000010"));
    criar(f, QStringLiteral("Pão"), QStringLiteral("4,50"));
    f.edit_codigo->setText(QStringLiteral("000011"));
    criar(f, QStringLiteral("Café"), QStringLiteral("3,00"));
    f.edit_codigo->setText(QStringLiteral("000020"));
    f.combo_tipo->setCurrentIndex(2);
    f.edit_codigo_combo[0]->setText(QStringLiteral("10"));
    f.edit_quant[0]->setText(QStringLiteral("2"));
    f.edit_codigo_comboExit(0);
    EXPECT_EQ(f.edit_codigo_combo[0]->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.edit_produto[0]->text(), QStringLiteral("Pão"));
    EXPECT_EQ(f.edit_valor[0]->text(), QStringLiteral("9,00"));
    f.edit_codigo_combo[1]->setText(QStringLiteral("000010"));
    f.edit_quant[1]->setText(QStringLiteral("2"));
    f.edit_codigo_comboExit(1);
    EXPECT_EQ(f.lb_valor_total->text(), QStringLiteral("Valor Total R$ 18,00"));
    // A line without a quantity takes 1; a code no product has is dropped at the save.
    f.edit_codigo_combo[2]->setText(QStringLiteral("11"));
    f.edit_codigo_comboExit(2);
    EXPECT_EQ(f.edit_quant[2]->text(), QStringLiteral("1"));
    f.edit_codigo_combo[3]->setText(QStringLiteral("999999"));
    criar(f, QStringLiteral("Café da manhã"), QStringLiteral("20,00"));
    const QString combo = QStringLiteral("000020");
    // The unit price is stored, as the sales and the NFC-e multiply it by the quantity.
    EXPECT_EQ(col(QStringLiteral("COMBO_TOTAL1"), combo), QStringLiteral("4.5"));
    EXPECT_EQ(col(QStringLiteral("COMBO_QUANT1"), combo), QStringLiteral("2"));
    EXPECT_EQ(col(QStringLiteral("COMBO_TOTAL3"), combo), QStringLiteral("3"));
    EXPECT_EQ(col(QStringLiteral("trim(coalesce(COMBO_CODIGO4, ''))||'|'||COMBO_TOTAL4"), combo), QStringLiteral("|0.0000"));
    EXPECT_EQ(colNuvem(QStringLiteral("COMBO_TOTAL1"), combo), QStringLiteral("4.5"));

    // Today's price of the bread is 5,00: loading recomputes the lines.
    executar(QStringLiteral("update produtos set venda = 5 where codigo = '000010'"));
    carregar(f, QStringLiteral("20"));
    EXPECT_EQ(f.edit_valor[0]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edit_valor[1]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edit_valor[2]->text(), QStringLiteral("3,00"));
    EXPECT_EQ(f.lb_valor_total->text(), QStringLiteral("Valor Total R$ 23,00"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(col(QStringLiteral("COMBO_TOTAL1"), combo), QStringLiteral("5"));
    // A product without combo lines shows a zero total after one with them.
    carregar(f, QStringLiteral("20"));
    carregar(f, QStringLiteral("10"));
    EXPECT_EQ(f.lb_valor_total->text(), QStringLiteral("Valor Total R$ 0,00"));
}

// A combo quantity is an amount like any other: its box drops letters as they are typed, leaving
// it keeps a mistyped quantity as typed (never 1), and the save names it, brings the "Combo" tab
// back with the box focused and stores nothing until it is typed again.
TEST_F(ProdutosStore, QuantidadeDoComboDigitadaErradaERecusadaPeloNome) {
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, grupo, venda) values ('000010', 10, 'PÃO', 'Mercearia', 4.5)"));
    Tform_produtos_store f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edit_codigo->setText(QStringLiteral("000020"));
    f.edit_nome->setText(QStringLiteral("CAFÉ DA MANHÃ"));
    f.edit_venda->setText(QStringLiteral("20,00"));
    f.combo_tipo->setCurrentIndex(2);
    f.Mostrar_Pagina(Tform_produtos_store::Combo);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(f.edit_produto[0]->text(), QStringLiteral("PÃO"));
    f.edit_quant[0]->setFocus();
    QTest::keyClick(f.edit_quant[0], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1a.2,5"));
    EXPECT_EQ(f.edit_quant[0]->text(), QStringLiteral("1,2,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.edit_quant[0]->text(), QStringLiteral("1,2,5"));
    f.Mostrar_Pagina(Tform_produtos_store::Principal);
    dialogosTeste().limpar();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{Texto_Valor_Invalido(QStringLiteral("1,2,5"), QStringLiteral("Quant.1"))});
    EXPECT_EQ(f.PageControl1->currentIndex(), int(Tform_produtos_store::Combo));
    EXPECT_EQ(QApplication::focusWidget(), f.edit_quant[0]);
    EXPECT_EQ(produtos(), 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(col(QStringLiteral("COMBO_QUANT1"), QStringLiteral("000020")), QStringLiteral("3"));
}

TEST_F(ProdutosStore, ChecagensENcmComSeparadores) {
    struct Caso {
        const char *campo;
        const char *valor;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"edit_codigo", "", "Informe o código."},
        {"edit_nome", "", "Informe o nome do produto."},
        {"edit_ncm", "1234", "NCM inválido."},
        {"edit_ncm", "12,34,56,7", "NCM inválido."},  // ten characters, seven digits
    };
    for (const Caso &c : casos) {
        Tform_produtos_store f;
        dialogosTeste().limpar();
        f.edit_nome->setText(QStringLiteral("Suco"));
        f.findChild<QLineEdit *>(QLatin1String(c.campo))->setText(QString::fromUtf8(c.valor));
        f.bt_gravarClick();
        EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(c.mensagem))) << c.campo << " " << c.valor;
        EXPECT_EQ(dialogosTeste().tituloDe(QString::fromUtf8(c.mensagem)), QString()) << c.campo;
        EXPECT_EQ(produtos(), 0) << c.campo;
    }
    Tform_produtos_store f;
    f.op_unidade_OUTRA->setChecked(true);
    f.edit_nome->setText(QStringLiteral("Suco"));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a unidade.")));
    EXPECT_EQ(produtos(), 0);
    // Typed with dots, which become commas, and stored as its eight digits.
    f.edit_unidade->setText(QStringLiteral("LT"));
    f.show();
    f.PageControl1->setCurrentIndex(1);
    f.edit_ncm->setFocus();
    QTest::keyClicks(f.edit_ncm, QStringLiteral("1234.56.78"));
    EXPECT_EQ(f.edit_ncm->text(), QStringLiteral("1234,56,78"));
    f.bt_gravarClick();
    EXPECT_EQ(col(QStringLiteral("ncm"), QStringLiteral("000001")), QStringLiteral("12345678"));
    EXPECT_EQ(col(QStringLiteral("trim(op_unidade)||'|'||trim(unidade)"), QStringLiteral("000001")), QStringLiteral("OUTRA|LT"));
}

TEST_F(ProdutosStore, PadroesDaCategoria) {
    Tform_produtos_store f;
    // A new product takes the first category's CST, CFOP, "Preparo" and picture.
    EXPECT_EQ(f.combo_grupo->currentText(), QStringLiteral("Mercearia"));
    EXPECT_EQ(f.edit_CST->text(), QStringLiteral("102"));
    EXPECT_EQ(f.edit_CFOP->text(), QStringLiteral("5102"));
    EXPECT_TRUE(f.check_preparo->isChecked());
    EXPECT_FALSE(f.Sem_Imagem());
    EXPECT_EQ(f.Imagem(), pngCor(Qt::red));
    f.combo_grupo->setCurrentIndex(f.combo_grupo->findText(QStringLiteral("Bebidas")));
    EXPECT_EQ(f.edit_CST->text(), QStringLiteral("500"));
    EXPECT_FALSE(f.check_preparo->isChecked());
    criar(f, QStringLiteral("Água"), QStringLiteral("2"));
    EXPECT_EQ(col(QStringLiteral("trim(CFOP)||'|'||preparo"), QStringLiteral("000001")), QStringLiteral("5405|0"));
    // The category picture came first and stays: a later category does not replace it.
    EXPECT_EQ(localBytes(QStringLiteral("select imagem from produtos where codigo = '000001'")), pngCor(Qt::red));
    // The remembered category is offered again.
    EXPECT_EQ(f.combo_grupo->currentText(), QStringLiteral("Bebidas"));
    // A loaded product keeps its CST and CFOP when its category changes; "Preparo" follows.
    carregar(f, QStringLiteral("1"));
    f.combo_grupo->setCurrentIndex(f.combo_grupo->findText(QStringLiteral("Mercearia")));
    EXPECT_EQ(f.edit_CST->text(), QStringLiteral("500"));
    EXPECT_EQ(f.edit_CFOP->text(), QStringLiteral("5405"));
    EXPECT_TRUE(f.check_preparo->isChecked());
}

TEST_F(ProdutosStore, ValoresNaoMostradosSobrevivemAGravacao) {
    Tform_produtos_store f;
    criar(f, QStringLiteral("Chocolate"), QStringLiteral("7,00"));
    const QString c = QStringLiteral("000001");
    const QString cd = col(QStringLiteral("cd_produto"), c);
    const QByteArray foto = pngCor(Qt::blue, 40);
    // What the Food register, the app or the picture upload set on the row.
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("update produtos set promocao = 'Sim', validade = '2031-12-25', preco_promocao = 5.5, disponivel = 0, "
                             "cobrar_taxa_servico = 0, exportar_comanda = 0, preparo = 0, pausar_venda = 1, imagem = ?, "
                             "processar = 0, alterou_img = 7, sugerir_codigo = '000099', sugerir_descricao = 'Leite', "
                             "codigo1_complemento = 'C1', tributo = 'T1', img115 = 1, ultima_venda = '2030-01-02' "
                             "where codigo = '000001'"));
    q->AddParam(foto);
    q->ExecSQL();
    DM2->IBTransaction1.CommitRetaining();
    executar(QStringLiteral("insert into PRODUTOS_COMPOSICAO (codigo, cd_produto, codigo_mp, descricao_mp, quantidade, total) "
                            "values ('000001', %1, 'MP1', 'Cacau', 2, 3.5)").arg(cd));
    executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo, descricao) values ('000001', '000300', 'Granulado')"));
    carregar(f, c);
    EXPECT_EQ(f.combo_promocao->currentText(), QStringLiteral("Sim"));
    EXPECT_EQ(f.mask_validade->text(), QStringLiteral("25/12/2031"));
    EXPECT_FALSE(f.check_disponivel_app->isChecked());
    EXPECT_TRUE(f.check_isento_taxa->isChecked());
    EXPECT_TRUE(f.op_pausar_venda_sim->isChecked());
    EXPECT_EQ(f.Ficha.size(), 1u);
    // Renamed and saved: every value it does not show is still there, locally and in the cloud.
    f.edit_nome->setText(QStringLiteral("Chocolate amargo"));
    f.edit_codigo->setText(QStringLiteral("000002"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    const QString n = QStringLiteral("000002");
    ASSERT_EQ(produtos(), 1);
    EXPECT_EQ(col(QStringLiteral("nome"), n), QStringLiteral("Chocolate amargo"));
    EXPECT_EQ(col(QStringLiteral("trim(promocao)||'|'||validade||'|'||preco_promocao"), n), QStringLiteral("Sim|2031-12-25|5.5000"));
    EXPECT_EQ(col(QStringLiteral("disponivel||'|'||cobrar_taxa_servico||'|'||exportar_comanda||'|'||preparo||'|'||pausar_venda"), n),
              QStringLiteral("0|0|0|0|1"));
    EXPECT_EQ(col(QStringLiteral("processar||'|'||alterou_img||'|'||trim(sugerir_codigo)||'|'||trim(sugerir_descricao)"), n),
              QStringLiteral("0|7|000099|Leite"));
    EXPECT_EQ(col(QStringLiteral("trim(codigo1_complemento)||'|'||trim(tributo)||'|'||img115||'|'||ultima_venda"), n),
              QStringLiteral("C1|T1|1|2030-01-02"));
    EXPECT_EQ(localBytes(QStringLiteral("select imagem from produtos where codigo = '000002'")), foto);
    EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from produtos where codigo = '000002'")).toByteArray(), foto);
    EXPECT_EQ(colNuvem(QStringLiteral("PROMOCAO"), n), QStringLiteral("Sim"));
    // The technical sheet is written back; the extras links follow the new code.
    EXPECT_EQ(local(QStringLiteral("select trim(codigo_mp)||'|'||quantidade||'|'||total from PRODUTOS_COMPOSICAO where cd_produto = %1").arg(cd)),
              QStringLiteral("MP1|2.0000|3.5000"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos_opcionais where codigo_produto = '000002'")), QStringLiteral("1"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos_opcionais where codigo_produto = '000001'")), QStringLiteral("0"));
}

TEST_F(ProdutosStore, GravarEExcluirSemPermissao) {
    Tform_produtos_store antes;
    criar(antes, QStringLiteral("Existente"), QStringLiteral("1"));
    executar(QStringLiteral("delete from USUARIOS_DESCRICAO where CODIGO in ('2.1.', '2.2.')"));
    Tform_produtos_store f;
    EXPECT_FALSE(f.bt_gravar->isEnabled());
    EXPECT_FALSE(f.bt_excluir->isEnabled());
    f.show();
    f.edit_nome->setText(QStringLiteral("Sem permissão"));
    QTest::keyClick(&f, Qt::Key_F3);
    carregar(f, QStringLiteral("1"));
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(produtos(), 1);
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000001")), QStringLiteral("Existente"));
    // "Novo" does not turn them back on.
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_FALSE(f.bt_gravar->isEnabled());
    EXPECT_FALSE(f.bt_excluir->isEnabled());
}

TEST_F(ProdutosStore, ProcurarECombosPelaBusca) {
    Tform_produtos_store f;
    criar(f, QStringLiteral("Arroz"), QStringLiteral("25,00"));
    criar(f, QStringLiteral("Feijão"), QStringLiteral("9,00"));
    f.show();
    // "Procurar (F4)": the search answers into the code box and the product loads.
    Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &b) {
        EXPECT_EQ(b.Hint, kModoProdutoVarejo);
        b.Edit1->setText(QStringLiteral("FEI"));
        b.Buscar_ENTER();
        b.DBGrid1DblClick();
    });
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("Feijão"));
    EXPECT_NE(f.Cd_Produto_Atual, 0);
    // Enter in a combo line's product box with a name no product has opens the line's mode.
    f.bt_novoClick();
    f.PageControl1->setCurrentIndex(2);
    f.edit_produto[1]->setFocus();
    f.edit_produto[1]->setText(QStringLiteral("arr"));
    Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &b) {
        EXPECT_EQ(b.Hint, QStringLiteral("CODIGO2_STORE"));
        b.Edit1->setText(QStringLiteral("ARROZ"));
        b.Buscar_ENTER();
        b.DBGrid1DblClick();
    });
    QTest::keyClick(f.edit_produto[1], Qt::Key_Return);
    EXPECT_EQ(f.edit_codigo_combo[1]->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.edit_produto[1]->text(), QStringLiteral("Arroz"));
    EXPECT_EQ(f.edit_valor[1]->text(), QStringLiteral("25,00"));
    // An exact name opens nothing.
    bool abriu = false;
    aoAbrir<Tform_procurar_produtos>([&](Tform_procurar_produtos &) { abriu = true; }, UsoTratador::Opcional);
    f.edit_produto[2]->setFocus();
    f.edit_produto[2]->setText(QStringLiteral("feijão"));
    QTest::keyClick(f.edit_produto[2], Qt::Key_Return);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(f.edit_codigo_combo[2]->text(), QString());
}

// Esc, "Fechar" and closing the window on a product typed and not saved ask first: "Não" keeps
// the window with everything as typed, "Sim" closes it with nothing saved. Typing on another
// tab and a combo line filled from its code count as well.
TEST_F(ProdutosStore, FecharPerguntaAntesDeDescartarProdutoDigitado) {
    using Fechar = std::function<void(Tform_produtos_store &)>;
    const Fechar esc = [](Tform_produtos_store &f) { ProdutosTesteBase::esc(f); };
    const Fechar botao = [](Tform_produtos_store &f) { f.bt_fechar->click(); };
    const Fechar janela = [](Tform_produtos_store &f) { f.close(); };
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, grupo, venda) values ('000010', 10, 'PÃO', 'Mercearia', 4.5)"));
    struct Caso {
        const char *nome;
        std::function<void(Tform_produtos_store &)> digitar;
        Fechar fechar;
    } casos[] = {
        {"nome, Esc", [](Tform_produtos_store &f) { QTest::keyClicks(f.edit_nome, QStringLiteral("ARROZ")); }, esc},
        {"Preço1, Fechar", [](Tform_produtos_store &f) { QTest::keyClicks(f.edit_venda, QStringLiteral("7,5")); }, botao},
        {"unidade KG, janela fechada", [](Tform_produtos_store &f) { f.op_unidade_KG->click(); }, janela},
        {"categoria pelas setas, Esc", [](Tform_produtos_store &f) { QTest::keyClick(f.combo_grupo, Qt::Key_Down); }, esc},
        {"CEST na aba NF-e, Esc",
         [](Tform_produtos_store &f) {
             f.Mostrar_Pagina(Tform_produtos_store::Fiscal);
             QTest::keyClicks(f.edit_CEST, QStringLiteral("0300100"));
         },
         esc},
        {"linha do combo, Esc",
         [](Tform_produtos_store &f) {
             f.Mostrar_Pagina(Tform_produtos_store::Combo);
             QTest::keyClicks(f.edit_codigo_combo[0], QStringLiteral("10"));
             QTest::keyClick(f.edit_codigo_combo[0], Qt::Key_Tab);
             ASSERT_EQ(f.edit_produto[0]->text(), QStringLiteral("PÃO"));
         },
         esc},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        fecharPerguntando(c.digitar, c.fechar);
    }
}

// Every tab visited and every field passed through with Tab is no typing: Esc closes at once.
// Passing through rewrites boxes (an empty price shows "0,00", the proposed code "00001" shows
// six digits, a combo line recomputes its total); a new product, a loaded one and a loaded combo.
TEST_F(ProdutosStore, AbasEPassagemPelosCamposNaoSaoDigitacao) {
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = null"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, tipo, grupo, custo, lucro, venda, preco2, estoque, ncm, "
                            "aliq_icms) values ('000010', 10, 'PÃO', 'Produto', 'Mercearia', 3, 50, 4.5, 5, 12, '19059090', 18)"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, tipo, grupo, venda, combo_codigo1, combo_descricao1, "
                            "combo_quant1, combo_total1) values ('000011', 11, 'CESTA', 'Combo', 'Mercearia', 8, '000010', 'PÃO', 2, 4.5)"));
    for (const char *codigo : {"", "10", "11"}) {
        SCOPED_TRACE(codigo);
        dialogosTeste().limpar();
        Tform_produtos_store f;
        mostrar(f);
        if (*codigo) carregar(f, QLatin1String(codigo));
        else EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("00001"));
        for (int aba = 0; aba < f.PageControl1->count(); ++aba) passarPelaAba(*f.PageControl1, aba);
        if (!*codigo) {
            EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
            EXPECT_EQ(f.edit_custo->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f.edit_venda->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f.edit_preco2->text(), QStringLiteral("0,00"));
        } else if (QLatin1String(codigo) == QLatin1String("11")) {
            EXPECT_EQ(f.edit_valor[0]->text(), QStringLiteral("9,00"));
        }
        esc(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();
    }
}

// Just saved, just loaded (by its code or by "Procurar"): nothing left to lose, Esc closes at
// once. A loaded product changed asks, and "Sim" leaves the stored one as it was.
TEST_F(ProdutosStore, SalvoOuCarregadoFechaSemPergunta) {
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = null"));
    dialogosTeste().limpar();
    const QString codigo = QStringLiteral("000001");
    {
        Tform_produtos_store f;
        mostrar(f);
        QTest::keyClicks(f.edit_nome, QStringLiteral("ARROZ"));
        QTest::keyClicks(f.edit_venda, QStringLiteral("25"));
        QTest::keyClick(f.edit_venda, Qt::Key_Tab);
        QTest::keyClick(&f, Qt::Key_F3);
        ASSERT_EQ(col(QStringLiteral("nome"), codigo), QStringLiteral("ARROZ"));
        esc(f);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();
    Tform_produtos_store g;
    mostrar(g);
    g.edit_codigo->selectAll();
    QTest::keyClicks(g.edit_codigo, codigo);
    QTest::keyClick(g.edit_codigo, Qt::Key_Tab);
    ASSERT_EQ(g.edit_nome->text(), QStringLiteral("ARROZ"));
    for (auto p : {Tform_produtos_store::Fiscal, Tform_produtos_store::Combo, Tform_produtos_store::Principal}) g.Mostrar_Pagina(p);
    esc(g);
    EXPECT_FALSE(g.isVisible());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();

    Tform_produtos_store h;
    mostrar(h);
    Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &b) {
        b.Edit1->setText(QStringLiteral("ARR"));
        b.Buscar_ENTER();
        b.DBGrid1DblClick();
    });
    QTest::keyClick(&h, Qt::Key_F4);
    ASSERT_EQ(h.edit_nome->text(), QStringLiteral("ARROZ"));
    esc(h);
    EXPECT_FALSE(h.isVisible());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();

    mostrar(h);
    QTest::keyClicks(h.edit_nome, QStringLiteral(" INTEGRAL"));
    dialogosTeste().responder(true);
    esc(h);
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(dialogosTeste().textos(), QStringList{kPerguntaSair});
    EXPECT_EQ(col(QStringLiteral("nome"), codigo), QStringLiteral("ARROZ"));
}

} // namespace
