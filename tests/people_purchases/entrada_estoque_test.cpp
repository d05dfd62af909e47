// The stock entry without invoice: lines with package quantities and average cost, the save that
// adds to the stored stock, a sale of another workstation during the entry, combo products,
// cancel, and the A4 print (PDF and the preview's print to a CUPS queue).
#include "apoio_pessoas.h"

#include "people_purchases/entrada_estoque.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "printing/unit_visualizar_relatorio.h"
#include "printing/visualizacao.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

class EntradaEstoque : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        produto("000010", "QUEIJO D'ÁVILA", "10", "2");
        produto("000020", "PRESUNTO", "0", "0");
        produto("000030", "COMBO LANCHE", "1", "5");
        executar(QStringLiteral("update produtos set tipo = 'Combo', combo_codigo1 = '000020', combo_quant1 = 2 where codigo = '000030'"));
        executar(QStringLiteral("update produtos set ultima_venda = '2026-01-02'"));
    }
    void produto(const char *codigo, const char *nome, const char *estoque, const char *custo) {
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, estoque, custo, tipo) values ('%1', %1, '%2', %3, %4, "
                                "'Produto')")
                     .arg(QLatin1String(codigo), QString::fromUtf8(nome).replace(QLatin1String("'"), QLatin1String("''")),
                          QLatin1String(estoque), QLatin1String(custo)));
        nuvem(QStringLiteral("insert into produtos (codigo, nome, ESTOQUE, CUSTO) values ('%1', 'x', %2, %3)")
                  .arg(QLatin1String(codigo), QLatin1String(estoque), QLatin1String(custo)));
    }
    // Types a line as the operator does: code, quantity, package, unit cost and Enter.
    void linha(Tform_entrada_estoque &f, const QString &codigo, const QString &quant, const QString &embalagem, const QString &custo) {
        f.edit_codigo->setText(codigo);
        f.edit_codigoExit();
        f.edit_quant->setText(quant);
        f.edit_qtd_embalagem->setText(embalagem);
        f.edit_quantExit();
        f.edit_unitario->setText(custo);
        f.calular_custo_medio();
    }
    QString estoque(const char *codigo) {
        return local(QStringLiteral("select cast(estoque as numeric(18,4)) || '|' || cast(custo as numeric(18,2)) from produtos where codigo = '%1'")
                         .arg(QLatin1String(codigo)));
    }
    QString estoqueNuvem(const char *codigo) {
        return nuvemValor(QStringLiteral("select concat(ESTOQUE,'|',CUSTO) from produtos where codigo = '%1'").arg(QLatin1String(codigo))).toString();
    }
};

TEST_F(EntradaEstoque, CustoMedioEmbalagemESalvamentoComPergunta) {
    Tform_entrada_estoque f;
    f.show();
    // Stock 10 at 2,00 receiving 10 at 3,00: average 2,50.
    linha(f, QStringLiteral("10"), QStringLiteral("10"), QString(), QStringLiteral("3,00"));
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("QUEIJO D'ÁVILA"));
    EXPECT_EQ(f.edit_qtd_embalagem->text(), QStringLiteral("1"));
    EXPECT_EQ(f.edit_custo_medio->text(), QStringLiteral("2,50"));
    QTest::keyClick(f.edit_unitario, Qt::Key_Return);
    ASSERT_EQ(f.Linhas().size(), 1u);
    EXPECT_EQ(f.edit_codigo->text(), QString());
    // Package: 2 × 12 at 1,50 on an empty stock: total 24 and the average is the unit cost.
    linha(f, QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("1,50"));
    EXPECT_EQ(f.edit_quant_total->text(), QStringLiteral("24"));
    EXPECT_EQ(f.edit_custo_medio->text(), QStringLiteral("1,50"));
    f.edit_unitarioEnter();
    // A package of 0 or below becomes 1; a weighed quantity keeps its three decimals.
    linha(f, QStringLiteral("20"), QStringLiteral("0,375"), QStringLiteral("-2"), QStringLiteral("10"));
    EXPECT_EQ(f.edit_qtd_embalagem->text(), QStringLiteral("1"));
    f.edit_unitarioEnter();
    ASSERT_EQ(f.Linhas().size(), 3u);
    EXPECT_EQ(f.DBGrid1->item(1, 4)->text(), QStringLiteral("24"));
    EXPECT_EQ(f.DBGrid1->item(2, 2)->text(), QStringLiteral("0,375"));

    // A quantity of 0 stops the line.
    linha(f, QStringLiteral("10"), QStringLiteral("0"), QString(), QStringLiteral("1"));
    f.edit_unitarioEnter();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe a quantidade."));
    EXPECT_EQ(f.Linhas().size(), 3u);
    // An unknown code adds nothing.
    linha(f, QStringLiteral("999"), QStringLiteral("1"), QString(), QStringLiteral("1"));
    f.edit_unitarioEnter();
    EXPECT_EQ(f.Linhas().size(), 3u);

    dialogosTeste().responder(true);
    f.bt_GravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Deseja atualizar preço de custo para novo custo médio?"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("20.0000|2.50"));
    // The second line of one product includes the first: 0 + 24 + 0,375, and its average is
    // worked from the stock and cost the first line left (24 at 1,50 and 0,375 at 10,00).
    EXPECT_EQ(estoque("000020"), QStringLiteral("24.3750|1.63"));
    EXPECT_EQ(local(QStringLiteral("select list(cast(estoque_atual as numeric(18,4)), ',') from (select * from entrada_estoque "
                                   "where codigo = '000020' order by idx)")),
              QStringLiteral("24.0000,24.3750"));
    EXPECT_EQ(local(QStringLiteral("select count(distinct cd_desc) || '|' || count(*) || '|' || max(trim(operador)) from entrada_estoque")),
              QStringLiteral("1|3|Gerente"));
    EXPECT_EQ(estoqueNuvem("000010"), QStringLiteral("20.0000|2.5000"));
    EXPECT_EQ(estoqueNuvem("000020"), QStringLiteral("24.3750|1.6300"));
    EXPECT_TRUE(f.Linhas().empty());
    // Saving an empty list asks nothing and writes nothing.
    const size_t antes = dialogosTeste().mensagens().size();
    f.bt_GravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().size(), antes);
    EXPECT_EQ(local(QStringLiteral("select count(*) from entrada_estoque")), QStringLiteral("3"));
}

TEST_F(EntradaEstoque, VendaDeOutraEstacaoDuranteAEntradaEComboECancelamento) {
    Tform_entrada_estoque f;
    linha(f, QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("1,50"));
    f.edit_unitarioEnter();
    linha(f, QStringLiteral("30"), QStringLiteral("1,5"), QString(), QStringLiteral("5"));
    f.edit_unitarioEnter();
    // Another workstation sells 3 while the entry is on screen.
    executar(QStringLiteral("update produtos set estoque = estoque - 3 where codigo = '000010'"));
    dialogosTeste().responder(false);
    f.bt_GravarClick();
    EXPECT_EQ(estoque("000010"), QStringLiteral("31.0000|2.00"));
    // A combo's own stock moves; its components and the last-sale dates do not.
    EXPECT_EQ(estoque("000030"), QStringLiteral("2.5000|5.00"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("0.0000|0.00"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where ultima_venda = '2026-01-02'")), QStringLiteral("3"));

    Tform_entrada_estoque_imprimir d;
    ASSERT_EQ(d.combo_entradas->count(), 1);
    const QString item = d.combo_entradas->currentText();
    EXPECT_TRUE(item.startsWith(QStringLiteral("000001 - Gerente - ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                QStringLiteral(" - ")))
        << item.toStdString();
    // Another sale, then the cancel takes back exactly what the entry added.
    executar(QStringLiteral("update produtos set estoque = estoque - 1 where codigo = '000010'"));
    dialogosTeste().responder(false);
    d.bt_cancelarClick();
    EXPECT_EQ(d.combo_entradas->count(), 1);
    dialogosTeste().responder(true);
    d.bt_cancelarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Confirma a exclusão?"));
    EXPECT_EQ(estoque("000010"), QStringLiteral("6.0000|2.00"));
    EXPECT_EQ(estoque("000030"), QStringLiteral("1.0000|5.00"));
    EXPECT_EQ(estoque("000020"), QStringLiteral("0.0000|0.00"));
    EXPECT_EQ(estoqueNuvem("000010"), QStringLiteral("6.0000|2.0000"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from entrada_estoque")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where ultima_venda = '2026-01-02'")), QStringLiteral("3"));
    EXPECT_EQ(d.combo_entradas->count(), 0);
    // Nothing left to act on.
    const size_t antes = dialogosTeste().mensagens().size();
    d.bt_cancelarClick();
    d.bt_imprimirClick();
    EXPECT_EQ(dialogosTeste().mensagens().size(), antes);
}

// A product another workstation deleted while the entry was on screen is not brought back as a
// bare row, locally or on the cloud copy.
TEST_F(EntradaEstoque, ProdutoExcluidoDuranteAEntradaNaoRenasce) {
    Tform_entrada_estoque f;
    linha(f, QStringLiteral("20"), QStringLiteral("3"), QString(), QStringLiteral("1"));
    f.edit_unitarioEnter();
    executar(QStringLiteral("delete from produtos where codigo = '000020'"));
    nuvem(QStringLiteral("delete from produtos where codigo = '000020'"));
    dialogosTeste().responder(true);
    f.bt_GravarClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where codigo = '000020'")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos where codigo = '000020'")).toInt(), 0);
}

TEST_F(EntradaEstoque, DelNaGradeEOProdutoPeloNome) {
    Tform_entrada_estoque f;
    f.show();
    linha(f, QStringLiteral("10"), QStringLiteral("1"), QString(), QStringLiteral("1"));
    f.edit_unitarioEnter();
    f.DBGrid1->setCurrentCell(0, 0);
    dialogosTeste().responder(false);
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(f.Linhas().size(), 1u);
    dialogosTeste().responder(true);
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    EXPECT_TRUE(f.Linhas().empty());
    // A name that is no product's opens the product search, which answers into the entry.
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) {
        p.Edit1->setText(QStringLiteral("PRESUNTO"));
        p.Buscar_ENTER();
        p.DBGrid1DblClick();
    });
    f.edit_descricao->setText(QStringLiteral("PRES"));
    f.edit_descricaoEnter();
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000020"));
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("PRESUNTO"));
}

// The product found by name, typed as the operator types: part of the name and Enter in the name
// box opens the search with the focus in its box; there the name and Enter list every product
// holding it, and the next Enter picks the highlighted row, which lands in the entry with the
// focus on the quantity.
TEST_F(EntradaEstoque, BuscaPeloNomeEscolheComEnter) {
    Tform_entrada_estoque f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QString visto;
    auto busca = aoAbrir<Tform_procurar_produtos>([&visto](Tform_procurar_produtos &p) {
        ASSERT_TRUE(QTest::qWaitFor([&p] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &p; }, kPrazoTeste));
        QWidget *foco = QApplication::focusWidget();
        visto = foco->objectName();
        QTest::keyClicks(foco, QStringLiteral("PRES"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (p.isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        visto += QLatin1Char('|') + (p.isVisible() ? QStringLiteral("aberta") : QStringLiteral("escolhida"));
        if (p.isVisible()) p.reject();
    });
    f.edit_descricao->setFocus();
    QTest::keyClicks(f.edit_descricao, QStringLiteral("PRES"));
    QTest::keyClick(f.edit_descricao, Qt::Key_Return);
    EXPECT_EQ(visto, QStringLiteral("Edit1|escolhida"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000020"));
    EXPECT_EQ(f.edit_descricao->text(), QStringLiteral("PRESUNTO"));
    EXPECT_EQ(f.focusWidget(), f.edit_quant);
}

// Typed as a hurried operator types, every key into the box that has the focus: the code and two
// Enters, the quantity and Enter, the package and a double Enter, which passes the cost box. The
// line waits for its cost (no cost of 0,00 taken for it, no average of it shown: 3,52 for a
// product of 22 at 4,00); the cost and a double Enter then give one line at the cost typed, and
// the save with "Sim" leaves the product's cost at that line's average.
TEST_F(EntradaEstoque, EnterDuploNaoLancaLinhaSemOCustoDigitado) {
    produto("000040", "MUSSARELA", "22", "4");
    Tform_entrada_estoque f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.edit_codigo->hasFocus(); }, kPrazoTeste));
    const auto teclar = [](const QString &texto) {
        for (const QChar c : texto) {
            QWidget *foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            if (c == QLatin1Char('\n')) QTest::keyClick(foco, Qt::Key_Return);
            else QTest::keyClicks(foco, QString(c));
        }
    };
    teclar(QStringLiteral("40\n\n3\n1\n\n"));
    EXPECT_TRUE(f.Linhas().empty());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o custo unitário.")));
    EXPECT_TRUE(f.edit_unitario->hasFocus());
    EXPECT_EQ(f.edit_unitario->text(), QString());
    EXPECT_EQ(f.edit_custo_medio->text(), QString());

    teclar(QStringLiteral("4,00\n\n"));
    ASSERT_EQ(f.Linhas().size(), 1u);
    EXPECT_EQ(f.Linhas()[0].unitario, Currency::fromUnits(4));
    EXPECT_EQ(f.Linhas()[0].custo_medio, Currency::fromUnits(4));
    EXPECT_EQ(f.DBGrid1->item(0, 5)->text(), QStringLiteral("4,00"));
    // The boxes stay blank for the next line: nothing there the next Enter could take for typing.
    for (QLineEdit *e : {f.edit_codigo, f.edit_quant, f.edit_unitario, f.edit_custo_medio}) EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    // The second Enter left the focus in the code box, where the next line's code is typed.
    EXPECT_EQ(QApplication::focusWidget(), f.edit_codigo);
    teclar(QStringLiteral("40\n\n2\n1\n4,00\n"));
    ASSERT_EQ(f.Linhas().size(), 2u);
    EXPECT_EQ(f.Linhas()[1].quant, Currency::fromUnits(2));
    EXPECT_EQ(QApplication::focusWidget(), f.edit_codigo);

    dialogosTeste().responder(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja atualizar preço de custo para novo custo médio?")));
    EXPECT_EQ(local(QStringLiteral("select count(*) || '|' || cast(sum(quant_total) as numeric(18,2)) || '|' || "
                                   "cast(min(custo) as numeric(18,2)) || '|' || cast(min(custo_medio) as numeric(18,2)) from entrada_estoque")),
              QStringLiteral("2|5.00|4.00|4.00"));
    EXPECT_EQ(estoque("000040"), QStringLiteral("27.0000|4.00"));
    EXPECT_EQ(estoqueNuvem("000040"), QStringLiteral("27.0000|4.0000"));
}

// What the preview was given, kept as a PDF file.
class VisualizadorArquivo final : public Visualizador {
public:
    QString arquivo;
    void visualizar(const QByteArray &pdf, const QString &) override {
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly)) f.write(pdf);
    }
};

TEST_F(EntradaEstoque, ImpressaoA4EmPdfENaFilaDaImpressora) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    Variaveis().empresa.var_empresa_razao = QStringLiteral("PIZZARIA BELLA LTDA");
    Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
    std::vector<TLinhaEntrada> l(1);
    l[0].codigo = QStringLiteral("000010");
    l[0].descricao = QStringLiteral("QUEIJO D'ÁVILA");
    l[0].quant = Currency::fromUnits(2);
    l[0].quant_embalagem = Currency::fromUnits(12);
    l[0].unitario = Currency::fromCents(150);
    // What the screen showed; the save works the average out again from the row (10 at 2,00 and
    // 24 at 1,50).
    l[0].custo_medio = Currency::fromCents(167);
    ASSERT_EQ(Gravar_Entrada(l, false), 1);
    const QString item = Lista_Entradas().value(0);

    QTemporaryDir pasta;
    VisualizadorArquivo v;
    v.arquivo = pasta.filePath(QStringLiteral("entrada.pdf"));
    definirVisualizador(&v);
    EXPECT_TRUE(Imprimir_Entrada(1, item));
    definirVisualizador(nullptr);
    const QString texto = Texto_Do_Pdf(v.arquivo).simplified();
    for (const QString &e : {QStringLiteral("RELATÓRIO DE ENTRADA DE ESTOQUE"), item, QStringLiteral("PIZZARIA BELLA LTDA"),
                             QStringLiteral("CNPJ: 11.222.333/0001-81"), QStringLiteral("QUEIJO D'ÁVILA"), QStringLiteral("Quant. Embalagem:"),
                             QStringLiteral("Custo Médio R$"), QStringLiteral("1,64"), QStringLiteral("34")})
        EXPECT_TRUE(texto.contains(e)) << e.toStdString() << "\n" << texto.toStdString();

    // From the list dialog through the preview window to the CUPS queue.
    TVisualizadorTela tela;
    definirVisualizador(&tela);
    const QStringList antes = cups.pdfs();
    aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &t) {
        t.combo_impressora()->setCurrentIndex(t.combo_impressora()->findText(cups.fila()));
        t.bt_imprimir()->click();
        t.bt_fechar()->click();
    });
    Tform_entrada_estoque_imprimir d;
    d.bt_imprimirClick();
    definirVisualizador(nullptr);
    const QString saida = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(saida.isEmpty());
    EXPECT_TRUE(Texto_Do_Pdf(saida).contains(QStringLiteral("QUEIJO"))) << Texto_Do_Pdf(saida).toStdString();
}

} // namespace
