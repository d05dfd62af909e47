// The purchase invoice screen: typing items (by code, by supplier code, by description), totals,
// CFOP proposal, the instalments dialog, save, reopen, re-save, delete, every message of the
// screen, a save that fails half-way, and the stock release and reversal.
#include "apoio_pessoas.h"

#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"
#include "people_purchases/nota_compra.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "people_purchases/unit_pagamento_nf_compra.h"
#include "shell/principal/registro_telas.h"
#include "support/janelas_teste.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class NotaCompra : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000001', 'DISTRIBUIDORA D''ÁVILA')"));
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (2, '000002', 'ATACADO 50%_BOM')"));
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (1, '5102', 'VENDA', 'SAIDA')"));
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (2, '1102', 'COMPRA PARA COMERCIALIZAÇÃO', 'ENTRADA')"));
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (3, '1556', 'USO E CONSUMO', 'ENTRADA')"));
        produto("000010", "QUEIJO MUSSARELA", "KG", "30", "10", "XYZ;ABC-1;");
        produto("000020", "PRESUNTO", "KG", "20", "0", "AB-12;");
        produto("000030", "AZEITONA", "UN", "1234.56", "5", "");
    }
    void produto(const char *codigo, const char *nome, const char *un, const char *custo, const char *estoque, const char *fornecedores) {
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, unidade, custo, estoque, tipo, codigo_fornecedores) "
                                "values ('%1', %1, '%2', '%3', %4, %5, 'Produto', '%6')")
                     .arg(QLatin1String(codigo), QLatin1String(nome), QLatin1String(un), QLatin1String(custo), QLatin1String(estoque),
                          QLatin1String(fornecedores)));
    }
    QString estoque(const char *codigo) {
        const QString v = local(QStringLiteral("select estoque from produtos where codigo = '%1'").arg(QLatin1String(codigo)));
        return QString::number(v.toDouble(), 'f', 3);
    }
    int contar(const char *tabela) { return local(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt(); }

    // The editor opened from the nature list, one item typed and added with Enter in the CST.
    void item(Tform_nota_fiscal_compra &f, const QString &codigo, const QString &qtd, const QString &cst = QStringLiteral("060")) {
        if (!f.mfg->Editor_Visivel()) QTest::keyClick(f.combo_natureza, Qt::Key_Return);
        ASSERT_TRUE(f.mfg->Editor_Visivel());
        f.Edit_Codigo->setText(codigo);
        f.Edit_CodigoExit();
        f.Edit_Qtd->setText(qtd);
        f.edit_cfopEnter();
        f.edit_cst->setText(cst);
        QTest::keyClick(f.edit_cst, Qt::Key_Return);
    }
    void cabecalho(Tform_nota_fiscal_compra &f, const QString &fornecedor = QStringLiteral("distribuidora d'ávila ")) {
        f.edit_fornecedor->setText(fornecedor);
        f.edit_numero->setText(QStringLiteral("4521"));
        f.edit_serie->setText(QStringLiteral("1"));
        f.mask_emissao->setText(QStringLiteral("01/12/2026"));
        f.mask_entrada->setText(QStringLiteral("03/12/2026"));
    }
    // The instalments dialog answered with `parcelas` (word index, amount, due date), the last one
    // finishing the payment.
    TratadorJanela pagar(std::vector<std::tuple<int, QString, QString>> parcelas, QString obs = {}) {
        return aoAbrir<Tform_pagamento_nf_compra>([parcelas, obs](Tform_pagamento_nf_compra &d) {
            if (!obs.isEmpty()) d.memo_obs->setPlainText(obs);
            for (const auto &[forma, valor, data] : parcelas) {
                d.combo_fpagto->setCurrentIndex(forma);
                d.edit_valor->setText(valor);
                d.mask_vecimento->setText(data);
                QTest::keyClick(d.mask_vecimento, Qt::Key_Return);
            }
            if (parcelas.empty()) d.bt_finalizarClick();
        });
    }
    // Shown and active, so that focus moves as the operator sees it.
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    qint64 ultimaNota() { return local(QStringLiteral("select max(cd_nota) from nota_fiscal_compra")).toLongLong(); }
};

TEST_F(NotaCompra, DigitadaGravadaComDuasParcelasReabreIgualRegravaEExclui) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    ASSERT_EQ(f.combo_natureza->count(), 2);
    EXPECT_EQ(f.combo_natureza->currentText(), QStringLiteral("1102 - COMPRA PARA COMERCIALIZAÇÃO"));
    EXPECT_FALSE(f.p_estoque->isEnabled());
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("0,00"));
    cabecalho(f);

    // By code: "10" becomes six digits and brings name, unit and cost; the CFOP comes from the nature.
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    f.Edit_Codigo->setText(QStringLiteral("10"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.Edit_Descricao->text(), QStringLiteral("QUEIJO MUSSARELA"));
    EXPECT_EQ(f.edit_unidade->text(), QStringLiteral("KG"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("30,00"));
    f.Edit_Qtd->setText(QStringLiteral("2,5"));
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("75,00"));
    f.edit_desconto->setText(QStringLiteral("5,00"));  // the discount leaves the line total alone
    f.edit_cfopEnter();
    EXPECT_EQ(f.edit_cfop->text(), QStringLiteral("1102"));
    QTest::keyClick(f.edit_cst, Qt::Key_Return);
    EXPECT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
    EXPECT_EQ(f.mfg->Celula(0, 4), QStringLiteral("2,5"));  // the quantity as typed
    EXPECT_EQ(f.mfg->Celula(0, 8), QStringLiteral("75,00"));
    EXPECT_EQ(f.mfg->Celula(0, 13), QStringLiteral("000"));  // a CST that is no number
    // The editor opens again on the next free row.
    EXPECT_TRUE(f.mfg->Editor_Visivel());
    EXPECT_EQ(f.mfg->Linha_Editor(), 1);

    // By the supplier's code, matched whole ("B-12" is not "AB-12", nor "C-1" "ABC-1"), and LIKE's wildcards typed are plain characters; the typed code is kept.
    for (const char *c : {"C-1", "B-12", "_B-12", "%"}) {
        f.Edit_Codigo->setText(QLatin1String(c));
        f.Edit_CodigoExit();
        EXPECT_EQ(f.Edit_Descricao->text(), QString()) << c;
    }
    f.Edit_Codigo->setText(QStringLiteral("abc-1"));
    f.Edit_CodigoExit();
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.edit_codigo_fornecedor->text(), QStringLiteral("abc-1"));
    // A cost with a thousands point is read without it for the line total.
    item(f, QStringLiteral("30"), QStringLiteral("2"));
    EXPECT_EQ(f.mfg->Celula(1, 8), QStringLiteral("2.469,12"));
    EXPECT_EQ(f.edit_total_produtos->text(), QStringLiteral("2.544,12"));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("2.544,12"));
    f.mfg->Fechar_Editor();
    f.edit_frete->setText(QStringLiteral("10,00"));

    // Two instalments: the second one reaches the total and the dialog asks to finish.
    dialogosTeste().responder(true);
    auto t = pagar({{2, QStringLiteral("1.000,00"), QStringLiteral("10/01/2027")}, {0, QStringLiteral("1544,12"), QStringLiteral("__/__/____")}},
                   QStringLiteral("Entrega parcial"));
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_TRUE(t.usado());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar pagamento?")));
    const qint64 cd = ultimaNota();
    ASSERT_GT(cd, 0);
    EXPECT_EQ(local(QStringLiteral("select cd_fornecedor || '|' || trim(fornecedor) || '|' || trim(numero) || '|' || liberou_estoque || '|' || "
                                   "data_emissao || '|' || data_chegada || '|' || cast(frete as numeric(18,2)) || '|' || "
                                   "cast(total_nota as numeric(18,2)) || '|' || trim(observacao) || '|' || trim(natureza_operacao) "
                                   "from nota_fiscal_compra")),
              QStringLiteral("1|distribuidora d'ávila|4521|0|2026-12-01|2026-12-03|10.00|2544.12|Entrega parcial|1102 - COMPRA PARA COMERCIALIZAÇÃO"));
    EXPECT_EQ(local(QStringLiteral("select list(trim(codigo) || ':' || cast(qtd as numeric(18,3)) || ':' || trim(codigo_fornecedor), ' ') "
                                   "from (select * from nota_fiscal_compra_descricao order by cd_desc)")),
              QStringLiteral("000010:2.500: 000030:2.000:abc-1"));
    EXPECT_EQ(local(QStringLiteral("select list(trim(fpagto) || ':' || cast(valor as numeric(18,2)) || ':' || coalesce(vencimento, '-'), ' ') "
                                   "from (select * from nota_fiscal_compra_recebimento order by cd_desc)")),
              QStringLiteral("BOLETO BANCÁRIO:1000.00:2027-01-10 AVISTA:1544.12:-"));
    // Local only, and the screen is new again.
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(Nota_Compra().Cd_Nota_Compra, 0);
    EXPECT_TRUE(f.mfg->Linha_Livre(0));
    EXPECT_TRUE(Nota_Compra().ClientDataSet_nf_compra.empty());
    EXPECT_EQ(estoque("000010"), QStringLiteral("10.000"));

    // Reopened: what was saved comes back as it was.
    f.bt_novoClick();
    f.carregar_nota(cd);
    EXPECT_EQ(f.edit_fornecedor->text(), QStringLiteral("distribuidora d'ávila"));
    EXPECT_EQ(f.mask_emissao->text(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(f.edit_frete->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("2.544,12"));
    EXPECT_EQ(f.combo_natureza->currentText(), QStringLiteral("1102 - COMPRA PARA COMERCIALIZAÇÃO"));
    EXPECT_EQ(f.mfg->Celula(0, 4), QStringLiteral("2,5"));
    EXPECT_EQ(f.mfg->Celula(0, 7), QStringLiteral("5,00"));
    EXPECT_EQ(f.mfg->Celula(1, 6), QStringLiteral("1.234,56"));
    EXPECT_EQ(f.mfg->Celula(1, 12), QStringLiteral("1102"));
    ASSERT_EQ(Nota_Compra().ClientDataSet_nf_compra.size(), 2u);
    EXPECT_EQ(Nota_Compra().ClientDataSet_nf_compra[0].vencimento, QDate(2027, 1, 10));
    EXPECT_FALSE(Nota_Compra().ClientDataSet_nf_compra[1].vencimento.has_value());
    EXPECT_EQ(Nota_Compra().Obs_Nota_Compra, QStringLiteral("Entrega parcial"));
    EXPECT_TRUE(f.p_estoque->isEnabled());
    EXPECT_EQ(f.p_estoque->text(), QStringLiteral("Liberar estoque"));
    const TNotaCompra lida = f.Nota_Na_Tela();

    // Re-saved after the question: same key, rows replaced, nothing else changes.
    const QString descAntes = local(QStringLiteral("select list(cd_desc) from nota_fiscal_compra_descricao"));
    dialogosTeste().responder(true);
    auto t2 = pagar({});
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(ultimaNota(), cd);
    EXPECT_EQ(contar("nota_fiscal_compra"), 1);
    EXPECT_EQ(contar("nota_fiscal_compra_descricao"), 2);
    EXPECT_EQ(contar("nota_fiscal_compra_recebimento"), 2);
    EXPECT_NE(local(QStringLiteral("select list(cd_desc) from nota_fiscal_compra_descricao")), descAntes);
    f.carregar_nota(cd);
    const TNotaCompra relida = f.Nota_Na_Tela();
    EXPECT_EQ(relida.itens.size(), lida.itens.size());
    for (size_t i = 0; i < lida.itens.size(); ++i) EXPECT_EQ(relida.itens[i].Celulas(), lida.itens[i].Celulas());
    EXPECT_EQ(relida.total_nota, lida.total_nota);

    // Deleted after the question: every row of it goes.
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(contar("nota_fiscal_compra"), 1);
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(contar("nota_fiscal_compra") + contar("nota_fiscal_compra_descricao") + contar("nota_fiscal_compra_recebimento"), 0);
    EXPECT_EQ(Nota_Compra().Cd_Nota_Compra, 0);
    EXPECT_FALSE(f.p_estoque->isEnabled());
}

TEST_F(NotaCompra, CadaMensagemDaTelaESeuEfeito) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    // Items.
    struct CasoItem {
        const char *codigo, *descricao, *qtd, *mensagem;
        QLineEdit *Tform_nota_fiscal_compra::*foco;
    } itens[] = {
        {"", "", "1", "Informe a descrição do item.", &Tform_nota_fiscal_compra::Edit_Descricao},
        {"10", "QUEIJO", "0", "Informe a quantidade.", &Tform_nota_fiscal_compra::Edit_Qtd},
        {"10", "QUEIJO", "", "Informe a quantidade.", &Tform_nota_fiscal_compra::Edit_Qtd},
        {"999", "NADA", "1", "Item não cadastrado.", &Tform_nota_fiscal_compra::Edit_Codigo},
    };
    for (const CasoItem &c : itens) {
        dialogosTeste().limpar();
        f.mfgDblClick();
        f.Edit_Codigo->setText(QLatin1String(c.codigo));
        f.Edit_Descricao->setText(QLatin1String(c.descricao));
        f.Edit_Qtd->setText(QLatin1String(c.qtd));
        f.Adicionar_Item();
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QString::fromUtf8(c.mensagem)}) << c.mensagem;
        EXPECT_TRUE(f.mfg->Linha_Livre(0)) << c.mensagem;
        EXPECT_EQ(f.focusWidget(), f.*c.foco) << c.mensagem;
    }

    // Removing an item leaves a free row that the next item fills; totals follow.
    f.mfg->Fechar_Editor();
    item(f, QStringLiteral("10"), QStringLiteral("1"));
    item(f, QStringLiteral("20"), QStringLiteral("2"));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("70,00"));
    f.mfg->Fechar_Editor();
    f.mfg->setCurrentCell(0, 3);
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_TRUE(f.mfg->Linha_Livre(0));
    EXPECT_EQ(f.mfg->currentColumn(), 0);
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("40,00"));
    item(f, QStringLiteral("30"), QStringLiteral("1"));
    EXPECT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000030"));
    f.mfg->Fechar_Editor();

    // Save refusals, in the order the save checks them; nothing is written by any.
    struct CasoGravar {
        std::function<void()> preparar;
        const char *mensagem;
        QWidget *foco;
        DialogosTeste::Mensagem::Tipo tipo;
    } casos[] = {
        {[&] { f.edit_fornecedor->setText(QStringLiteral("NINGUÉM")); }, "Fornecedor não cadastrado.", f.edit_fornecedor,
         DialogosTeste::Mensagem::Aviso},
        {[&] { cabecalho(f); f.edit_numero->clear(); }, "Informe o número da nota.", f.edit_numero, DialogosTeste::Mensagem::Aviso},
        {[&] { cabecalho(f); f.combo_natureza->setCurrentIndex(-1); }, "Informe a natureza da operação.", f.combo_natureza,
         DialogosTeste::Mensagem::Aviso},
        {[&] { f.combo_natureza->setCurrentIndex(0); f.mask_emissao->setText(QStringLiteral("31/02/2026")); }, "Data de emissão inválida.",
         f.mask_emissao, DialogosTeste::Mensagem::Aviso},
        {[&] { cabecalho(f); f.mask_entrada->clear(); }, "Data de chegada inválida.", f.mask_entrada, DialogosTeste::Mensagem::Aviso},
    };
    for (const CasoGravar &c : casos) {
        dialogosTeste().limpar();
        c.preparar();
        f.bt_gravarClick();
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << c.mensagem;
        EXPECT_EQ(dialogosTeste().mensagens()[0].texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogosTeste().mensagens()[0].tipo, c.tipo);
        EXPECT_EQ(f.focusWidget(), c.foco) << c.mensagem;
    }
    EXPECT_EQ(contar("nota_fiscal_compra"), 0);

    // The instalments dialog cancelled: nothing written, the rows added before the cancel stay.
    cabecalho(f);
    auto cancela = aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &d) {
        EXPECT_EQ(d.lb_total->text(), QStringLiteral("TOTAL DA NOTA R$ 1.274,56"));
        d.edit_valor->setText(QStringLiteral("0"));
        QTest::keyClick(d.mask_vecimento, Qt::Key_Return);
        d.edit_valor->setText(QStringLiteral("100"));
        QTest::keyClick(d.mask_vecimento, Qt::Key_Return);
        EXPECT_EQ(d.p_lancado->text(), QStringLiteral("TOTAL LANÇADO R$ 100,00"));
        d.bt_finalizarClick();
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    dialogosTeste().limpar();
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().textos(), (QStringList{QStringLiteral("Informe o valor."), QStringLiteral("Pagamento incompleto")}));
    EXPECT_EQ(contar("nota_fiscal_compra"), 0);
    ASSERT_EQ(Nota_Compra().ClientDataSet_nf_compra.size(), 1u);

    // Reopening the dialog lists them; "Reiniciar pagamento" empties the list.
    auto reinicia = aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &d) {
        EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("AVISTA           R$ 100,00     "));
        d.bt_reiniciarClick();
        EXPECT_EQ(d.Memo1->toPlainText(), QString());
        EXPECT_EQ(d.p_lancado->text(), QStringLiteral("TOTAL LANÇADO R$ 0,00"));
        d.reject();
    });
    f.bt_gravarClick();
    EXPECT_TRUE(Nota_Compra().ClientDataSet_nf_compra.empty());

    // Saved; the same supplier and number again warns, and may still be saved.
    dialogosTeste().responder(true);
    auto paga = pagar({{0, QStringLiteral("1274,56"), QString()}});
    f.bt_gravarClick();
    EXPECT_EQ(contar("nota_fiscal_compra"), 1);
    dialogosTeste().limpar();
    cabecalho(f, QStringLiteral("DISTRIBUIDORA D'ÁVILA"));
    f.Aviso_Duplicada();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Nota fiscal já cadastrada.")});

    // No item.
    dialogosTeste().limpar();
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Adicione pelo menos um item a lista.")});
    EXPECT_TRUE(f.mfg->Editor_Visivel());
    EXPECT_EQ(f.mfg->Linha_Editor(), 0);

    // A saved invoice whose change is refused at the question keeps what it had.
    f.bt_novoClick();
    f.carregar_nota(ultimaNota());
    f.edit_numero->setText(QStringLiteral("9999"));
    dialogosTeste().responder(false);
    auto paga2 = pagar({});
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select trim(numero) from nota_fiscal_compra")), QStringLiteral("4521"));
}

TEST_F(NotaCompra, FornecedorDesconhecidoAbreAPesquisaQueDevolveONome) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    f.edit_fornecedor->setText(QStringLiteral("distribuidora d'ávila"));
    QTest::keyClick(f.edit_fornecedor, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edit_numero);
    // A name with LIKE's wildcards is looked for as typed.
    QString filtro, modo;
    auto t = aoAbrir<Tform_procurar_fornecedor>([&](Tform_procurar_fornecedor &p) {
        filtro = p.Edit1->text().toUpper();
        modo = p.Hint;
        p.Ir_Para_Linha(0);
        p.DBGrid1DblClick();
    });
    f.edit_fornecedor->setText(QStringLiteral("atacado 50"));
    QTest::keyClick(f.edit_fornecedor, Qt::Key_Return);
    EXPECT_EQ(modo, QStringLiteral("NF_COMPRA"));
    EXPECT_EQ(filtro, QStringLiteral("ATACADO 50"));
    EXPECT_EQ(f.edit_fornecedor->text(), QStringLiteral("ATACADO 50%_BOM"));
    // Names are compared whole: LIKE's wildcards in a name are plain characters.
    EXPECT_EQ(Fornecedor_Compra_Por_Nome(QStringLiteral("atacado 50%_bom")), 2);
    EXPECT_FALSE(Fornecedor_Compra_Por_Nome(QStringLiteral("atacado 50%")).has_value());

    // By description: one product by that exact name fills the line; otherwise the product search opens.
    f.mfgDblClick();
    f.Edit_Descricao->setText(QStringLiteral("presunto"));
    QTest::keyClick(f.Edit_Descricao, Qt::Key_Return);
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000020"));
    QString modoBusca, texto;
    Registro_Telas().Registrar(QStringLiteral("Tform_procurar_produtos"), [&](QWidget *pai) {
        auto *destino = dynamic_cast<TDestinoBuscaProduto *>(pai);
        EXPECT_NE(destino, nullptr);
        modoBusca = destino->Modo_Busca_Produto();
        texto = Busca_Produto().Busca_Produto_Texto;
        TProdutoEscolhido p;
        p.codigo = QStringLiteral("000030");
        p.nome = QStringLiteral("AZEITONA");
        destino->Responder_Busca_Produto(modoBusca, p);
        return 1;
    });
    f.Edit_Descricao->setText(QStringLiteral("AZEIT"));
    QTest::keyClick(f.Edit_Descricao, Qt::Key_Return);
    EXPECT_EQ(modoBusca, kModoNfCompra);
    EXPECT_EQ(texto, QStringLiteral("AZEIT"));
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000030"));
    EXPECT_EQ(f.Edit_Descricao->text(), QStringLiteral("AZEITONA"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(f.focusWidget(), f.edit_inf_adicional);
}

TEST_F(NotaCompra, GradeCrescePassandoDe26ItensEEstreitaACodigoDoFornecedor) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    EXPECT_EQ(f.mfg->rowCount(), 26);
    EXPECT_EQ(f.mfg->columnCount(), 35);
    // The supplier's code is 2000 twips wide, or its title's width where that is more, and narrows
    // to 1740 twips when the grid grows, never below its title.
    const int titulo = f.mfg->horizontalHeader()->sectionSizeHint(3);
    EXPECT_EQ(f.mfg->columnWidth(3), std::max(133, titulo));
    EXPECT_EQ(f.mfg->columnWidth(14), 0);
    for (int i = 0; i < 27; ++i) item(f, QStringLiteral("10"), QStringLiteral("1"));
    EXPECT_EQ(f.mfg->rowCount(), 28);  // the 27th item and the free row the editor opened on
    EXPECT_EQ(f.mfg->columnWidth(3), std::max(116, titulo));
    EXPECT_EQ(f.edit_total_nota->text(), QStringLiteral("810,00"));
}

TEST_F(NotaCompra, GravacaoQueFalhaNoMeioNaoDeixaNada) {
    // The instalments' table refuses its rows: the header and items written before go too.
    executar(QStringLiteral("create exception E_TESTE_PARCELA 'parcela recusada'"));
    executar(QStringLiteral("create trigger T_TESTE_PARCELA for nota_fiscal_compra_recebimento before insert as begin "
                            "if (new.valor = 13) then exception E_TESTE_PARCELA; end"));
    Tform_nota_fiscal_compra f;
    mostrar(f);
    cabecalho(f);
    item(f, QStringLiteral("10"), QStringLiteral("1"));
    item(f, QStringLiteral("20"), QStringLiteral("1"));
    auto t = pagar({{0, QStringLiteral("37"), QString()}, {0, QStringLiteral("13"), QString()}});
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível gravar a nota fiscal. Nada foi gravado.")));
    EXPECT_EQ(contar("nota_fiscal_compra") + contar("nota_fiscal_compra_descricao") + contar("nota_fiscal_compra_recebimento"), 0);
    // The screen keeps what was typed, to try again.
    EXPECT_EQ(f.mfg->Celula(1, 0), QStringLiteral("000020"));
    EXPECT_EQ(pendentes(), 0);

    // A saved invoice whose re-save fails keeps its earlier rows.
    Nota_Compra().ClientDataSet_nf_compra = {{QString(), QStringLiteral("AVISTA"), Currency::fromUnits(50), std::nullopt}};
    const qint64 cd = Gravar_Nota_Compra(f.Nota_Na_Tela());
    ASSERT_GT(cd, 0);
    TNotaCompra n = *Ler_Nota_Compra(cd);
    n.itens.pop_back();
    n.parcelas.push_back({QString(), QStringLiteral("OUTROS"), Currency::fromUnits(13), std::nullopt});
    EXPECT_EQ(Gravar_Nota_Compra(n), 0);
    EXPECT_EQ(contar("nota_fiscal_compra_descricao"), 2);
    EXPECT_EQ(contar("nota_fiscal_compra_recebimento"), 1);
}

TEST_F(NotaCompra, LiberaEstornaELiberaMovendoUmaVezCadaSentido) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    cabecalho(f);
    item(f, QStringLiteral("10"), QStringLiteral("2,5"));
    item(f, QStringLiteral("20"), QStringLiteral("4"));
    f.mfg->Fechar_Editor();
    // An imported item without a product.
    const int r = f.mfg->Proxima_Linha();
    const QStringList sem = {QStringLiteral("-XK9"), QStringLiteral("ITEM SEM CADASTRO"), {}, QStringLiteral("XK9"), QStringLiteral("3")};
    for (int c = 0; c < sem.size(); ++c) f.mfg->Definir_Celula(r, c, sem[c]);
    dialogosTeste().responder(true);
    auto t = pagar({{0, QStringLiteral("1000"), QString()}});
    f.bt_gravarClick();
    const qint64 cd = ultimaNota();
    ASSERT_GT(cd, 0);
    EXPECT_EQ(contar("nota_fiscal_compra_descricao"), 3);
    f.carregar_nota(cd);

    // While an item is linked to no product the release moves nothing at all, names the item in
    // the import's words and leaves the invoice to be released.
    dialogosTeste().limpar();
    QTest::mouseClick(f.p_estoque, Qt::LeftButton);
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    const QString aviso = dialogosTeste().textos().constFirst();
    EXPECT_TRUE(aviso.contains(QStringLiteral("{ ITEM SEM CADASTRO } não está associado com nenhum produto em código de fornecedor no "
                                              "cadastro de produtos.")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("O estoque não foi liberado"))) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("QUEIJO"))) << aviso.toStdString();
    EXPECT_EQ(estoque("000010"), QStringLiteral("10.000"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("0.000"));
    EXPECT_EQ(contar("estoque_pendente"), 0);
    EXPECT_EQ(local(QStringLiteral("select liberou_estoque from nota_fiscal_compra")), QStringLiteral("0"));
    EXPECT_EQ(f.p_estoque->text(), QStringLiteral("Liberar estoque"));
    EXPECT_EQ(Itens_Sem_Produto(cd), QStringList{QStringLiteral("ITEM SEM CADASTRO")});
    // Linked (the product's code over the supplier's) and saved, it is released with the others.
    f.mfg->Definir_Celula(2, 0, QStringLiteral("000030"));
    dialogosTeste().responder(true);
    {
        auto t3 = pagar({});
        f.bt_gravarClick();
    }
    EXPECT_TRUE(Itens_Sem_Produto(cd).isEmpty());
    f.carregar_nota(cd);

    // Release, reversal, release: each one moves once.
    struct Passo {
        const char *botaoAntes, *queijo, *presunto, *azeitona, *botaoDepois, *rotulo;
    } passos[] = {
        {"Liberar estoque", "12.500", "4.000", "8.000", "Estornar estoque", "Estoque liberado"},
        {"Estornar estoque", "10.000", "0.000", "5.000", "Liberar estoque", ""},
        {"Liberar estoque", "12.500", "4.000", "8.000", "Estornar estoque", "Estoque liberado"},
    };
    for (const Passo &p : passos) {
        dialogosTeste().limpar();
        EXPECT_EQ(f.p_estoque->text(), QLatin1String(p.botaoAntes));
        QTest::mouseClick(f.p_estoque, Qt::LeftButton);
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Operação concluída com sucesso.")});
        EXPECT_EQ(estoque("000010"), QLatin1String(p.queijo));
        EXPECT_EQ(estoque("000020"), QLatin1String(p.presunto));
        EXPECT_EQ(estoque("000030"), QLatin1String(p.azeitona));
        EXPECT_EQ(f.p_estoque->text(), QLatin1String(p.botaoDepois));
        EXPECT_EQ(f.lb_importado->text(), QLatin1String(p.rotulo));
    }
    EXPECT_EQ(local(QStringLiteral("select liberou_estoque from nota_fiscal_compra")), QStringLiteral("1"));
    EXPECT_EQ(contar("estoque_pendente"), 0);

    // A second screen still showing the invoice as not released moves nothing and says so.
    EXPECT_EQ(Movimentar_Estoque_Nota(cd, true), TMovimentoNota::JaNoEstado);
    Tform_nota_fiscal_compra velha;
    velha.show();
    velha.carregar_nota(cd);
    velha.p_estoque->setText(QStringLiteral("Liberar estoque"));
    dialogosTeste().limpar();
    velha.p_estoqueClick();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("O estoque desta nota já foi liberado.")});
    EXPECT_EQ(velha.p_estoque->text(), QStringLiteral("Estornar estoque"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("12.500"));

    // A grid changed and not saved is refused.
    f.mfg->Definir_Celula(0, 4, QStringLiteral("100"));
    dialogosTeste().limpar();
    f.p_estoqueClick();
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("Os itens da nota foram alterados. Grave a nota antes de movimentar o estoque.")});
    EXPECT_EQ(estoque("000010"), QStringLiteral("12.500"));
    // Saved, the released invoice keeps its flag and the stock follows the change (2,5 → 100).
    dialogosTeste().responder(true);
    auto t2 = pagar({});
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select liberou_estoque from nota_fiscal_compra")), QStringLiteral("1"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("110.000"));

    // A release whose stock move fails moves nothing and leaves the flag.
    f.carregar_nota(cd);
    QTest::mouseClick(f.p_estoque, Qt::LeftButton);  // reversal
    EXPECT_EQ(estoque("000010"), QStringLiteral("10.000"));
    executar(QStringLiteral("create exception E_TESTE_ESTOQUE 'estoque recusado'"));
    executar(QStringLiteral("create trigger T_TESTE_ESTOQUE for estoque_pendente before insert as begin "
                            "if (new.codigo = '000020') then exception E_TESTE_ESTOQUE; end"));
    dialogosTeste().limpar();
    QTest::mouseClick(f.p_estoque, Qt::LeftButton);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Não foi possível movimentar o estoque. Nada foi alterado.")});
    EXPECT_EQ(estoque("000010"), QStringLiteral("10.000"));
    EXPECT_EQ(local(QStringLiteral("select liberou_estoque from nota_fiscal_compra")), QStringLiteral("0"));
    EXPECT_EQ(f.p_estoque->text(), QStringLiteral("Liberar estoque"));
    executar(QStringLiteral("drop trigger T_TESTE_ESTOQUE"));

    // Deleting a released invoice takes its quantities back out.
    QTest::mouseClick(f.p_estoque, Qt::LeftButton);
    EXPECT_EQ(estoque("000010"), QStringLiteral("110.000"));
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(contar("nota_fiscal_compra"), 0);
    EXPECT_EQ(estoque("000010"), QStringLiteral("10.000"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("0.000"));
}

TEST_F(NotaCompra, TeclasDaTela) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    QStringList abertas;
    Registro_Telas().Registrar(QStringLiteral("Tform_abrir_nota_compra"), [&](QWidget *pai) {
        EXPECT_EQ(pai, &f);
        abertas << QStringLiteral("Tform_abrir_nota_compra");
        return 0;
    });
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    // Ctrl+Enter: editor hidden, emission date.
    QTest::keyClick(f.Edit_Codigo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(f.mfg->Editor_Visivel());
    EXPECT_EQ(f.focusWidget(), f.mask_emissao);
    // Enter moves on; in the last money box it saves (here refused for the supplier).
    QTest::keyClick(f.mask_emissao, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.mask_entrada);
    f.edit_frete->setText(QStringLiteral("1.234,5"));
    f.edit_frete->setFocus();
    QTest::keyClick(f.edit_frete, Qt::Key_Return);
    EXPECT_EQ(f.edit_frete->text(), QStringLiteral("1.234,50"));
    f.edit_seguro->setText(QStringLiteral("abc"));
    f.edit_seguro->setFocus();
    QTest::keyClick(f.edit_seguro, Qt::Key_Return);
    // A text that is no number stays as typed, for the save to refuse it by name.
    EXPECT_EQ(f.edit_seguro->text(), QStringLiteral("abc"));
    dialogosTeste().limpar();
    QTest::keyClick(f.edit_total_nota, Qt::Key_Return);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Fornecedor não cadastrado.")});
    // F7 on a new invoice is the save; F4 the invoice list; F6 the print, which has nothing to
    // print for a new invoice.
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_F7);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Fornecedor não cadastrado.")});
    QTest::keyClick(f.edit_fornecedor, Qt::Key_F4);
    EXPECT_EQ(abertas, QStringList{QStringLiteral("Tform_abrir_nota_compra")});
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_F6);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // F5 does nothing on a new invoice (its button is there but there is nothing to delete).
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // Esc: the editor first, then the screen, which asks before it drops the typed amounts.
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    QTest::keyClick(f.Edit_Codigo, Qt::Key_Escape);
    EXPECT_FALSE(f.mfg->Editor_Visivel());
    EXPECT_TRUE(f.isVisible());
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
    EXPECT_FALSE(f.isVisible());
}

TEST(PagamentoNfCompra, FinalizarSoRecusaQuandoOLancadoFicaAbaixoDoTotal) {
    struct Caso {
        const char *total;
        std::vector<int> parcelas;  // whole reais
        bool aceita;
    } casos[] = {
        {"0,00", {}, true},            // nothing to pay
        {"100,00", {60, 70}, true},    // more than the total is accepted
        {"1.000,00", {999}, false},    // a shortfall stays open
    };
    for (const Caso &c : casos) {
        Reiniciar_Nota_Compra();
        for (int v : c.parcelas) Nota_Compra().ClientDataSet_nf_compra.push_back({QString(), QStringLiteral("OUTROS"), Currency::fromUnits(v), {}});
        dialogosTeste().limpar();
        Tform_pagamento_nf_compra d;
        d.Definir_Total(QString::fromLatin1(c.total));
        d.show();
        d.memo_obs->setPlainText(QStringLiteral("Obs."));
        d.bt_finalizarClick();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.aceita) << c.total;
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Pagamento incompleto")), !c.aceita) << c.total;
        EXPECT_EQ(Nota_Compra().Obs_Nota_Compra, QStringLiteral("Obs.")) << c.total;
    }
    Reiniciar_Nota_Compra();
}

TEST_F(NotaCompra, MenuDeCadastrosAbreATelaPeloRegistroDoPrograma) {
    Tform_menu_cadastro menu;
    bool aberta = false;
    auto t = aoAbrir<Tform_nota_fiscal_compra>([&](Tform_nota_fiscal_compra &f) {
        aberta = true;
        EXPECT_EQ(f.combo_natureza->count(), 2);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Nota Fiscal de Compra"));
        // Import and print are the import's and the list's to fill.
        if (!Tform_nota_fiscal_compra::Importar_Xml) {
            f.bt_importarClick();
            EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Em desenvolvimento")));
        }
    });
    menu.Label1Click();
    EXPECT_TRUE(aberta);
}

} // namespace

namespace {
// Pictures of the screen and of the instalments dialog for a person to look at (under Xvfb at
// 1366x768 they show as the operator sees them).
void fotografar(QWidget &w, const QString &nome) {
    const QString pasta = QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas");
    QDir().mkpath(pasta);
    EXPECT_TRUE(w.grab().save(pasta + QLatin1Char('/') + nome));
}
} // namespace

TEST_F(NotaCompra, FotografiasDaTelaEDoPagamento) {
    Tform_nota_fiscal_compra f;
    mostrar(f);
    cabecalho(f);
    item(f, QStringLiteral("10"), QStringLiteral("2,5"));
    item(f, QStringLiteral("30"), QStringLiteral("1"));
    f.Edit_Codigo->setText(QStringLiteral("20"));
    f.Edit_CodigoExit();
    f.Edit_Qtd->setText(QStringLiteral("4"));
    fotografar(f, QStringLiteral("nota_fiscal_compra.png"));
    Nota_Compra().ClientDataSet_nf_compra = {{QString(), QStringLiteral("BOLETO BANCÁRIO"), Currency::fromUnits(600), QDate(2027, 1, 10)}};
    auto t = aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &d) {
        d.edit_valor->setText(QStringLiteral("709,56"));
        fotografar(d, QStringLiteral("pagamento_nf_compra.png"));
        EXPECT_EQ(d.p_lancado->text(), QStringLiteral("TOTAL LANÇADO R$ 600,00"));
    });
    f.mfg->Fechar_Editor();
    f.bt_gravarClick();
}
