// The purchase invoice list (order, filters, opening) and the A4 mirror of a saved invoice
// (PDF text, logo formats, the preview's print to a CUPS queue).
#include "../apoio_pessoas.h"

#include "people_purchases/imprimir_nota_compra.h"
#include "people_purchases/lista_notas_compra.h"
#include "people_purchases/unit_abrir_nota_compra.h"
#include "printing/etapas_impressao.h"
#include "printing/saida_pdf.h"
#include "printing/unit_visualizar_relatorio.h"
#include "printing/visualizacao.h"
#include "support/cups_teste.h"
#include "support/janelas_teste.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the purchase invoice list, its dialog and the printed mirror against four invoices stored
// afresh for each test. The list tests compare the numbers and cells read back. The printing tests
// pass an invoice key to Imprimir_Nota_Compra, whose PDF goes to the installed Visualizador:
// either this one, which writes the bytes to a file and counts the calls, or the on-screen
// preview. definirVisualizador receives the address of a local object, so each test that installs
// one puts nullptr back before that object goes out of scope.
class VisualizadorArquivo final : public Visualizador {
public:
    // Must be set before the viewer is installed; each call overwrites the same path.
    QString arquivo;
    int vezes = 0;
    void visualizar(const QByteArray &pdf, const QString &) override {
        // Counted before the file is opened, so a preview whose file cannot be written still
        // counts. The tests that expect no print rely on this count, not on the file being absent.
        ++vezes;
        QFile f(arquivo);
        // The file is closed when f goes out of scope, so the PDF is complete on disk by the time
        // the print call returns to the test.
        if (f.open(QIODevice::WriteOnly)) f.write(pdf);
    }
};

// Invoice keys rise with the issue dates, so newest first is exactly the reverse of key order and
// the two orders cannot be confused. Only invoice 2 has items, and invoice 4 has an empty number.
class EspelhoNotaCompra : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function; without this check the
        // inserts below would still run on a half-made database.
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome, fantasia, cnpj, telefone, endereco, numero, bairro, "
                                "cidade, uf) values (7, '000007', 'LATICINIOS D''OURO LTDA', 'D''OURO', '11.222.333/0001-81', '(19) 3222-1111', "
                                "'RUA DAS VACAS', '120', 'CENTRO', 'Campinas', 'SP')"));
        nota(1, "0000123", "DISTRIBUIDORA SOROCABANA", "2026-11-28", "31");
        nota(2, "4567", "LATICINIOS D'OURO LTDA", "2026-12-01", "1234.5");
        nota(3, "45", "MERCADO 50% OFF", "2026-12-03", "10");
        nota(4, "", "SEM NUMERO", "2026-12-04", "1");
        // The two lines agree with the fixed total_produtos of 102: 4 x 25 less 10 is 90, and 1.5
        // x 8 is 12.
        item(2, 10, "000002", "MUSSARELA", "4", "KG", "25", "10", "90", "5102", "102");
        item(2, 11, "-XYZ-9", "FERMENTO BIOLOGICO", "1.5", "KG", "8", "0", "12", "5102", "000");
    }
    void nota(int cd, const char *numero, const char *fornecedor, const char *emissao, const char *total) {
        // The key fills %1 first; the four texts then go in with a single arg call, so a "%"
        // inside a supplier's name is never taken for a placeholder. Apostrophes are doubled for
        // SQL in that name only, and total enters unquoted, so it needs a decimal point: "1234.5".
        executar(QStringLiteral("insert into nota_fiscal_compra (cd_nota, cd_empresa, cd_fornecedor, liberou_estoque, fornecedor, numero, "
                                "serie, natureza_operacao, data_emissao, data_chegada, frete, seguro, desconto, outras_despesas, bc_icms, "
                                "valor_icms, bc_icms_sub, valor_icms_sub, total_produtos, total_nota, observacao) values (%1, 1, 7, 0, "
                                "'%2', '%3', '1', '1102 - COMPRA PARA COMERCIALIZACAO', '%4', '2026-12-02', 5.5, 1.25, 10, 2, 100, 18, "
                                "20, 3.6, 102, %5, '')")
                     .arg(cd)
                     .arg(QString::fromUtf8(fornecedor).replace(QLatin1String("'"), QLatin1String("''")), QLatin1String(numero),
                          QLatin1String(emissao), QLatin1String(total)));
    }
    void item(int cd, int desc, const char *codigo, const char *descricao, const char *qtd, const char *un, const char *unit,
              const char *desconto, const char *total, const char *cfop, const char *cst) {
        // The texts go in unescaped, so they must hold no apostrophe, and the quantity and money
        // values are bare SQL numbers with a decimal point. Qt reads %10 and %11 as two-digit
        // placeholders, so filling %1 with the key leaves them alone.
        executar(QStringLiteral("insert into nota_fiscal_compra_descricao (cd_nota, cd_desc, codigo, descricao, qtd, unidade, unitario, "
                                "desconto, total, cfop, cst) values (%1, %2, '%3', '%4', %5, '%6', %7, %8, %9, '%10', '%11')")
                     .arg(cd)
                     .arg(desc)
                     .arg(QLatin1String(codigo), QLatin1String(descricao), QLatin1String(qtd), QLatin1String(un), QLatin1String(unit),
                          QLatin1String(desconto), QLatin1String(total), QLatin1String(cfop), QLatin1String(cst)));
    }
    // Keeps the list's order and the empty numbers, so a comparison checks the sequence as well as
    // which invoices came.
    static QStringList numeros(const std::vector<TLinhaListaNotaCompra> &l) {
        QStringList r;
        for (const auto &n : l) r << n.numero;
        return r;
    }
    void gravarLogo(const QByteArray &bytes) {
        // The update below has no where clause, so it counts on there being exactly one parameter
        // row. A failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(local(QStringLiteral("select count(*) from parametros")), QStringLiteral("1"));
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set LOGO_40COL = ?"));
        // Bound as a parameter because image bytes cannot be spliced into the SQL text.
        q->AddParam(bytes);
        q->ExecSQL();
    }
};

TEST_F(EspelhoNotaCompra, ListaDaMaisNovaEFiltrosLiterais) {
    // By issue date: 4 December (no number), 3 December, 1 December, 28 November. A null and an
    // empty QString compare equal, so either form of the missing number passes.
    EXPECT_EQ(numeros(Listar_Notas_Compra()), (QStringList{QString(), QStringLiteral("45"), QStringLiteral("4567"), QStringLiteral("0000123")}));
    struct Caso {
        FiltroNotaCompra filtro;
        const char *texto;
        QStringList esperado;
    };
    // Table order shows in the "45" case: 4567 (key 2) comes before 45 (key 3), although 45 is
    // newer. "56" finds nothing because it stands inside 4567, not at its start.
    const Caso casos[] = {
        // Anywhere in the name, any case; filtered lists come in the table's order.
        {FiltroNotaCompra::Fornecedor, "d'ouro", {QStringLiteral("4567")}},
        {FiltroNotaCompra::Fornecedor, "O", {QStringLiteral("0000123"), QStringLiteral("4567"), QStringLiteral("45"), QString()}},
        // "%" and "_" are letters to find, not wildcards.
        {FiltroNotaCompra::Fornecedor, "50%", {QStringLiteral("45")}},
        {FiltroNotaCompra::Fornecedor, "%", {QStringLiteral("45")}},
        {FiltroNotaCompra::Fornecedor, "_", {}},
        // Numbers beginning with the text.
        {FiltroNotaCompra::Numero, "45", {QStringLiteral("4567"), QStringLiteral("45")}},
        {FiltroNotaCompra::Numero, "56", {}},
        {FiltroNotaCompra::Numero, "0000", {QStringLiteral("0000123")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(numeros(Listar_Notas_Compra(c.filtro, QString::fromUtf8(c.texto))), c.esperado);
    }
}

TEST_F(EspelhoNotaCompra, DialogoDaListaFiltraEAbreANotaEscolhida) {
    Tform_abrir_nota_compra l;
    l.show();
    ASSERT_EQ(l.DBGrid1->rowCount(), 4);
    // Row 2 is the third newest, invoice 2: its stored 2026-12-01 and 1234.5 must appear in
    // Brazilian form.
    EXPECT_EQ(l.DBGrid1->item(2, 0)->text(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(l.DBGrid1->item(2, 1)->text(), QStringLiteral("4567"));
    EXPECT_EQ(l.DBGrid1->item(2, 2)->text(), QStringLiteral("LATICINIOS D'OURO LTDA"));
    EXPECT_EQ(l.DBGrid1->item(2, 3)->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(l.DBGrid1->columnWidth(2), 737);

    // Typed letters turn to capitals; the number filter then replaces the supplier filter.
    QTest::keyClicks(l.Edit1, QStringLiteral("ouro"));
    EXPECT_EQ(l.Edit1->text(), QStringLiteral("OURO"));
    EXPECT_EQ(l.DBGrid1->rowCount(), 1);
    // Were both filters applied together the list would be empty, since the only "OURO" invoice is
    // 4567, which does not begin with 0.
    QTest::keyClicks(l.edit_numero, QStringLiteral("0"));
    ASSERT_EQ(l.DBGrid1->rowCount(), 1);
    EXPECT_EQ(l.DBGrid1->item(0, 1)->text(), QStringLiteral("0000123"));

    // Down moves into the grid; Enter opens the current invoice.
    QTest::keyClick(l.edit_numero, Qt::Key_Down);
    QTest::keyClick(l.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(l.result(), QDialog::Accepted);
    // The dialog hands back the key cd_nota, not the printed number: 0000123 is key 1.
    EXPECT_EQ(l.Cd_Nota_Escolhida(), 1);

    // A row without a number is not opened; Esc closes the list unaccepted.
    Tform_abrir_nota_compra s;
    s.show();
    // Row 0 is the newest invoice, the one stored with an empty number.
    s.DBGrid1->setCurrentCell(0, 0);
    s.DBGrid1DblClick();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.Cd_Nota_Escolhida(), 0);
    QTest::keyClick(s.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Rejected);

    // An empty table shows an empty list.
    executar(QStringLiteral("delete from nota_fiscal_compra"));
    Tform_abrir_nota_compra v;
    v.show();
    EXPECT_EQ(v.DBGrid1->rowCount(), 0);
    // With no row to choose, a double click must leave the chosen key at 0.
    v.DBGrid1DblClick();
    EXPECT_EQ(v.Cd_Nota_Escolhida(), 0);
}

TEST_F(EspelhoNotaCompra, EspelhoEmPdfComCabecalhoItensERodape) {
    QTemporaryDir pasta;
    VisualizadorArquivo v;
    v.arquivo = pasta.filePath(QStringLiteral("espelho.pdf"));
    definirVisualizador(&v);
    // A new invoice and a key that is not stored print nothing.
    EXPECT_FALSE(Imprimir_Nota_Compra(0));
    EXPECT_FALSE(Imprimir_Nota_Compra(99));
    EXPECT_EQ(v.vezes, 0);

    EXPECT_TRUE(Imprimir_Nota_Compra(2));
    // Comes before the ASSERT, which would leave the test on failure and destroy v while it was
    // still installed.
    definirVisualizador(nullptr);
    ASSERT_EQ(v.vezes, 1);
    // Each printed line as one line of words.
    const QString texto = Texto_Do_Pdf(v.arquivo, true).split(QLatin1Char('\n')).replaceInStrings(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).join(QLatin1Char('\n'));
    for (const char *e : {"ESPELHO NOTA FISCAL DE COMPRA Nº 4567", "D'OURO", "CNPJ: 11.222.333/0001-81", "(19) 3222-1111",
                          "RUA DAS VACAS - 120 - CENTRO - Campinas - SP", "Código", "Descrição", "Quant.", "Un.", "Unitário R$",
                          "Desc. R$", "Total R$", "CFOP", "CST", "000002 MUSSARELA 4 KG 25,00 10,00 90,00 5102 102",
                          "-XYZ-9 FERMENTO BIOLOGICO 1,5 KG 8,00 0,00 12,00 5102 000", "Natureza: 1102 - COMPRA PARA COMERCIALIZACAO",
                          "Data Emissão: 01/12/2026", "Seguro R$ 1,25", "BC. Icms R$ 100,00", "Valor Icms Sub. R$ 3,60",
                          "Data Entrada: 02/12/2026", "Desconto R$ 10,00", "Valor ICMS R$ 18,00", "Total Produtos R$ 102,00",
                          "Valor Frete R$ 5,50", "Despesas R$ 2,00", "BC Icms Sub. R$ 20,00", "Total Nota R$ 1.234,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();

    // Stored items are printed, not a changed screen: an invoice without items still shows its totals.
    Tform_imprimir_nota_compra f;
    // Builds the report directly and writes it with Gerar_Pdf, so no viewer is involved. Invoice 1
    // has no items, and MUSSARELA, which belongs to invoice 2, must not appear.
    ASSERT_TRUE(f.Preparar(1));
    const QString arquivo = pasta.filePath(QStringLiteral("sem_itens.pdf"));
    ASSERT_EQ(Gerar_Pdf(f.RLReport1, arquivo), ResultadoPdf::Gerado);
    const QString semItens = Texto_Do_Pdf(arquivo).simplified();
    EXPECT_TRUE(semItens.contains(QStringLiteral("Nº 0000123"))) << semItens.toStdString();
    EXPECT_TRUE(semItens.contains(QStringLiteral("Total Nota R$ 31,00"))) << semItens.toStdString();
    EXPECT_FALSE(semItens.contains(QStringLiteral("MUSSARELA")));
}

TEST_F(EspelhoNotaCompra, LogoEmQualquerDosTresFormatosOuImpressaoAbandonada) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const auto bytes = [&](const char *formato) {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, formato);
        return b;
    };
    // Only the 40 x 20 size is compared, not the pixels, because JPG does not keep colours
    // exactly.
    for (const char *formato : {"PNG", "BMP", "JPG"}) {
        SCOPED_TRACE(formato);
        gravarLogo(bytes(formato));
        Tform_imprimir_nota_compra f;
        ASSERT_TRUE(f.Preparar(2));
        const LogoCarregado l = Carregar_Logo(bytes(formato));
        ASSERT_TRUE(l.ok);
        ASSERT_TRUE(Aplicar_Logo(f.RLReport1, bytes(formato)));
        EXPECT_EQ(f.RLReport1.elemento(QStringLiteral("img_logo")).imagem.size(), QSize(40, 20));
    }
    // Not a picture: the operator is told and nothing is previewed.
    gravarLogo(QByteArray("isto não é uma imagem"));
    VisualizadorArquivo v;
    v.arquivo = QDir::temp().filePath(QStringLiteral("nao_deve_existir.pdf"));
    definirVisualizador(&v);
    EXPECT_FALSE(Imprimir_Nota_Compra(2));
    definirVisualizador(nullptr);
    EXPECT_EQ(v.vezes, 0);
    EXPECT_FALSE(dialogosTeste().mensagens().empty());
}

TEST_F(EspelhoNotaCompra, PreviewImprimeNaFilaCups) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    TVisualizadorTela tela;
    definirVisualizador(&tela);
    // Taken before printing, so that the wait below can tell the new job's PDF from those already
    // there.
    const QStringList antes = cups.pdfs();
    // Registered before the print call, because the preview opens during it. The handler picks the
    // test queue by name, prints, and only then closes the window.
    aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &t) {
        t.combo_impressora()->setCurrentIndex(t.combo_impressora()->findText(cups.fila()));
        t.bt_imprimir()->click();
        t.bt_fechar()->click();
    });
    EXPECT_TRUE(Imprimir_Nota_Compra(2));
    definirVisualizador(nullptr);
    // The queue handles the job outside this process, so the PDF may arrive after the print call
    // has returned; an empty path means none came.
    const QString saida = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(saida.isEmpty());
    EXPECT_TRUE(Texto_Do_Pdf(saida).contains(QStringLiteral("MUSSARELA"))) << Texto_Do_Pdf(saida).toStdString();
}

} // namespace
