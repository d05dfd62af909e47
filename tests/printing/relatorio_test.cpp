// The report engine: bands, growing detail rows, continuous and paged paper, nothing to print,
// the text lines and the PDF.

#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "support/cups_teste.h"
#include "support/base/prazo_teste.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace {

// Runs the pdfinfo tool and returns what it prints. If the tool cannot start or does not finish in
// time the result is empty or partial, so the pattern the caller looks for is not found and the
// test fails.
QString pdfinfo(const QString &arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    p.waitForFinished(kPrazoTeste);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page size in millimetres as pdfinfo reports it (points).
QSizeF tamanhoPaginaMm(const QString &arquivo, int pagina = 1) {
    QProcess p;
    // Limiting the range to a single page makes pdfinfo print that page's size on a line with its
    // number, the form that the pattern below expects.
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                        QString::number(pagina), arquivo});
    p.waitForFinished(kPrazoTeste);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression re(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+) pts").arg(pagina));
    const auto m = re.match(saida);
    // The default QSizeF is -1 by -1, so a page that is not there fails the size comparisons
    // instead of passing as zero.
    if (!m.hasMatch()) return {};
    // There are 72 points to the inch and 25.4 mm to the inch: an A4 width of about 595.28 points
    // comes back as 210 mm.
    return {m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0};
}

// Collapses blanks so that lines can be compared by their words, without regard to how wide the
// gaps between columns are.
QString normalizar(QString s) { return s.simplified(); }

// Fills the summary of the sample receipt. The amounts fit the two-item receipt below: 37,00 +
// 1.234,50 = 1.271,50, plus a tenth of that, 127,15, gives 1.398,65, which the payments of
// 1.000,00 and 398,65 cover exactly.
void preencherTotais(ReciboExemplo &r) {
    r.rel->elemento(QStringLiteral("lb_sub")).definirTexto(QStringLiteral("1.271,50"));
    r.rel->elemento(QStringLiteral("lb_taxa")).definirTexto(QStringLiteral("127,15"));
    r.rel->elemento(QStringLiteral("lb_total")).definirTexto(QStringLiteral("1.398,65"));
    r.rel->elemento(QStringLiteral("lb_forma_pagamento"))
        .definirTexto(QStringLiteral("DINHEIRO R$ 1.000,00\rCARTÃO VISA R$ 398,65"));
    r.rel->elemento(QStringLiteral("lb_msg")).definirTexto(QStringLiteral("Obrigado pela preferência!"));
    // The amount and its caption are separate elements, so both must be hidden or the caption
    // would print alone.
    r.rel->elemento(QStringLiteral("lb_couvert")).definirVisivel(false);
    r.rel->elemento(QStringLiteral("lb_couvert_legenda")).definirVisivel(false);
}

} // namespace

// Fixes the font and the unit conversions on which all other measures in this file rest. If
// another font took the place of Liberation Sans, words would have other widths and the expected
// line breaks would no longer hold.
TEST(Relatorio, ArialViraLiberationSans) {
    const QFontInfo info(Fonte_Qt(FonteRelatorio::px(13, true)));
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(info.bold());
    // The layout works in pixels at 96 to the inch: 10 points are 10 x 96 / 72 = 13.333 px, and 70
    // mm are 70 x 96 / 25.4 = 264.57 px.
    EXPECT_NEAR(FonteRelatorio::pontos(10).tamanho_px, 13.333, 0.001);
    EXPECT_NEAR(Mm_Para_Px(70), 264.57, 0.01);  // the 265 px printable band of 40 columns
    // The 58 mm roll gives up 6 mm in all to its margins, leaving 52 mm, or 196.5 px.
    EXPECT_NEAR(Papel::Bobina58(6).larguraUtilPx(), 196.5, 0.1);
}

// Compares a whole 40-column receipt line by line. It shows quantities losing their trailing zeros
// ("2.0000" prints as 2, "0.5000" as 0,5), amounts taking the thousands point and decimal comma,
// and a long name wrapping in its own column while quantity and total stay on the first line.
TEST(Relatorio, LinhasDeUmReciboDeQuarentaColunas) {
    ReciboExemplo r;
    r.item(QStringLiteral("2.0000"), QStringLiteral("X-BURGER"), QStringLiteral("SEM CEBOLA"), QStringLiteral("37.0000"));
    r.item(QStringLiteral("0.5000"), QStringLiteral("PIZZA GRANDE MEIA CALABRESA MEIA MUSSARELA COM BORDA"), QString(),
           QStringLiteral("1234.5000"));
    preencherTotais(r);
    const QStringList esperado = {
        QStringLiteral("Nº MESA: 007"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("                 PIZZARIA BELLA NAPOLI"),
        QStringLiteral("      RUA DAS FLORES, 100 - CENTRO"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("     Data: 05/03/2026 Hora: 20:15:00"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("Qtd  Item                               Total R$"),
        QStringLiteral("2     X-BURGER                     37,00"),
        QStringLiteral("      Obs: SEM CEBOLA"),
        QStringLiteral("........................................"),
        QStringLiteral("0,5   PIZZA GRANDE MEIA         1.234,50"),
        QStringLiteral("      CALABRESA MEIA"),
        QStringLiteral("      MUSSARELA COM BORDA"),
        QStringLiteral("........................................"),
        QStringLiteral("Sub.Total R$                    1.271,50"),
        QStringLiteral("Taxa Serviço R$                   127,15"),
        QStringLiteral("Desconto R$                         0,00"),
        QStringLiteral("Acréscimo R$                        0,00"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("Valor Total R$                  1.398,65"),
        QStringLiteral("Troco R$                            0,00"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("           Forma de pagamento"),
        QStringLiteral("DINHEIRO R$ 1.000,00"),
        QStringLiteral("CARTÃO VISA R$ 398,65"),
        QStringLiteral("Obrigado pela preferência!"),
    };
    EXPECT_EQ(Linhas_Texto(*r.rel, 40), esperado);

    // Without rules: what a reader of the paper (or of the PDF's text) sees.
    QStringList semReguas = esperado;
    // Drops lines made up entirely of dashes and dots. The test for empty is needed because an
    // empty line has zero of both and a size of zero, so it would otherwise match and be removed
    // too.
    semReguas.removeIf([](const QString &l) { return !l.isEmpty() && l.count(QLatin1Char('-')) + l.count(QLatin1Char('.')) == l.size(); });
    EXPECT_EQ(Linhas_Texto(*r.rel, 40, false), semReguas);
}

// The same receipt on the narrow form, where the item column is smaller and a name of 19
// characters no longer fits on one line.
TEST(Relatorio, TrintaEDuasColunasQuebraOItemNaLarguraDaColuna) {
    ReciboExemplo r(false);
    r.item(QStringLiteral("1"), QStringLiteral("SUCO UVA LATA 350ML"), QString(), QStringLiteral("6.5"));
    const QStringList linhas = Linhas_Texto(*r.rel, 32);
    // Guards the fixed positions read below; a shorter list would be indexed past its end.
    ASSERT_GE(linhas.size(), 12);
    EXPECT_EQ(linhas[0], QStringLiteral("Nº MESA: 007"));
    EXPECT_EQ(linhas[1], QString(32, QLatin1Char('-')));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Qtd  Item                  Total R$")));
    // 92 px of item text: the name breaks between words, the total stays on the first line.
    const int i = linhas.indexOf(QStringLiteral("1     SUCO UVA             6,50"));
    // indexOf gives -1 when the line is missing. Stopping here avoids reading from a wrong
    // position, and the message shows all the lines to compare with.
    ASSERT_GE(i, 0) << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhas[i + 1], QStringLiteral("      LATA 350ML"));
    EXPECT_EQ(linhas[i + 2], QString(32, QLatin1Char('.')));
}

// Checks the geometry of growing rows: the middle item has four lines between two items of one
// line, so both its own height and the position of the row after it are put to the test.
TEST(Relatorio, LinhaDeItemCresceComOTextoEARéguaFicaEmbaixo) {
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    // The note mixes both kinds of line break, \r\n and a lone \r, and each must give one new
    // line.
    r.item(QStringLiteral("1"), QStringLiteral("X-TUDO"), QStringLiteral("SEM ALFACE\r\n1 - PAO BRIOCHE\r+R$4,50 BACON"),
           QStringLiteral("30"));
    r.item(QStringLiteral("1"), QStringLiteral("AGUA"), QString(), QStringLiteral("4"));
    const Disposicao d = Dispor_Relatorio(*r.rel);
    const auto reguas = d.pecas(QStringLiteral("regua_item"));
    const auto textos = d.pecas(QStringLiteral("autoDescricao"));
    // Three pieces of each name, one per row and in row order, so that the same index in both
    // lists refers to the same row.
    ASSERT_EQ(reguas.size(), 3u);
    ASSERT_EQ(textos.size(), 3u);
    EXPECT_EQ(textos[0]->linhas.size(), 1u);
    ASSERT_EQ(textos[1]->linhas.size(), 4u);  // name, note, option, extra
    EXPECT_EQ(textos[1]->linhas[3].texto, QStringLiteral("+R$4,50 BACON"));
    const double linha = textos[1]->alturaLinha;
    // The text starts 4 px below the top of its row, so textos[0]->y - 4 is the row's top. The
    // rule is 1 px high and sits on the bottom edge, hence the added 1.
    const double alturaSimples = reguas[0]->y - (textos[0]->y - 4) + 1;
    // Rule to rule is the full height of the second row, because its predecessor ends at its own
    // rule.
    const double alturaGrande = reguas[1]->y - reguas[0]->y;
    EXPECT_DOUBLE_EQ(alturaSimples, 25);  // the row's design height
    // The memo is designed 16 px high and needs four lines, so the row grows by 4 x linha - 16
    // over its 25 px. The remaining space around the memo keeps its size.
    EXPECT_NEAR(alturaGrande, 25 + 4 * linha - 16, 0.01);  // grown by the memo's extra lines
    // Each rule lies under its row's last line, and the next row starts under the rule.
    EXPECT_GE(reguas[1]->y, textos[1]->linhas.back().y + linha);
    EXPECT_GT(textos[2]->y, reguas[1]->y);
}

// Follows values from the dataset to the printed text: a field computed in a callback, two number
// formats and the length limit of a field. The names are written in different cases on purpose,
// autoNome, AUTONOME and autonome, and must all reach the same field.
TEST(Relatorio, CamposCalculadosEFormatos) {
    ConjuntoDados dados({QStringLiteral("qtd"), QStringLiteral("nome"), QStringLiteral("total")});
    // The second argument is the field's length: longer text is cut to 10 characters when it is
    // stored.
    dados.adicionarCalculado(QStringLiteral("autoNome"), 10);
    int chamadas = 0;
    // The callback is set before any row is added and counts its own calls, so that computing a
    // row twice would show.
    dados.aoCalcular([&](LinhaDados &l) {
        ++chamadas;
        l.definir(QStringLiteral("AUTONOME"), l.texto(QStringLiteral("NOME")) + QStringLiteral(" - com um texto longo"));
    });
    // The same kinds of value may arrive as text with a decimal point, text with a comma, a double
    // or an integer. The negative amount shows rounding to two places, -12.3456 to -12,35, and a
    // null amount prints as nothing rather than 0,00.
    const struct { QVariant qtd; QVariant total; const char *qtdImpressa; const char *totalImpresso; } casos[] = {
        {QStringLiteral("2.0000"), QStringLiteral("37.0000"), "2", "37,00"},
        {QStringLiteral("0.5000"), QStringLiteral("1234.5"), "0,5", "1.234,50"},
        {1.25, 0.1, "1,25", "0,10"},
        {3, QStringLiteral("-12.3456"), "3", "-12,35"},
        {QStringLiteral("0,75"), QVariant(), "0,75", ""},
    };
    for (const auto &c : casos) dados.adicionarLinha({c.qtd, QStringLiteral("ITEM"), c.total});

    Relatorio rel(QStringLiteral("formatos"));
    Banda &b = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("d"), 20);
    // NumeroSimples drops trailing zeros and writes a comma, so 0.5000 becomes 0,5; Moeda keeps
    // two decimals, so 0.1 becomes 0,10.
    b.campo(QStringLiteral("q"), QStringLiteral("QTD"), 0, 0, 40, {}, Alinhamento::Esquerda, FormatoCampo::NumeroSimples);
    b.campo(QStringLiteral("n"), QStringLiteral("autonome"), 50, 0, 100);
    b.campo(QStringLiteral("t"), QStringLiteral("Total"), 190, 0, 70, {}, Alinhamento::Direita, FormatoCampo::Moeda);
    // The report keeps a pointer to the dataset and does not own it, so the dataset has to live at
    // least as long as the layout needs it.
    rel.definirDadosPrincipais(&dados);
    const Disposicao d = Dispor_Relatorio(rel);
    EXPECT_EQ(chamadas, 5);  // once per row as it is fetched
    const auto q = d.pecas(QStringLiteral("q")), n = d.pecas(QStringLiteral("n")), t = d.pecas(QStringLiteral("t"));
    ASSERT_EQ(q.size(), 5u);
    // The pieces come in row order, so index i is case i in all three lists. The computed name
    // would be "ITEM - com um texto longo"; its first ten characters are "ITEM - com".
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(q[i]->linhas[0].texto, QString::fromUtf8(casos[i].qtdImpressa)) << i;
        EXPECT_EQ(t[i]->linhas[0].texto, QString::fromUtf8(casos[i].totalImpresso)) << i;
        EXPECT_EQ(n[i]->linhas[0].texto, QStringLiteral("ITEM - com"));  // cut at the field's 10 characters
    }
}

// A receipt without items must give an empty result in each form of output: the layout, the text
// lines, the PDF in memory and the PDF file.
TEST(Relatorio, NadaAImprimirNadaImpresso) {
    ReciboExemplo r;  // no items: the main dataset is empty
    EXPECT_FALSE(r.rel->temConteudo());
    EXPECT_TRUE(Dispor_Relatorio(*r.rel).vazia());
    EXPECT_TRUE(Linhas_Texto(*r.rel, 40).isEmpty());
    EXPECT_TRUE(Pdf_Em_Memoria(*r.rel).isEmpty());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("vazio.pdf"));
    // Nothing to print has a result of its own, apart from a failure, and no file is left behind
    // that a caller could take for a receipt.
    EXPECT_EQ(Gerar_Pdf(*r.rel, arquivo), ResultadoPdf::NadaAImprimir);
    EXPECT_FALSE(QFile::exists(arquivo));
}

// A report marked to print without rows (a management report of an empty period) shows its
// titles and summary once and no detail row; the same report unmarked prints nothing.
TEST(Relatorio, SemLinhasImprimeOQuadroQuandoPedido) {
    ReciboExemplo r;
    // The mark alone turns an empty dataset into something to print, and both the layout and the
    // PDF must follow it.
    r.rel->imprimirSemLinhas = true;
    EXPECT_TRUE(r.rel->temConteudo());
    const Disposicao d = Dispor_Relatorio(*r.rel);
    ASSERT_EQ(d.paginas.size(), 1u);
    // The title and summary elements appear once, while QTD and TOTAL belong to the item row and
    // must be absent: no blank row is made up to stand for the missing data.
    EXPECT_EQ(d.pecas(QStringLiteral("lb_numero_pedido")).size(), 1u);
    EXPECT_EQ(d.pecas(QStringLiteral("lb_total")).size(), 1u);
    EXPECT_TRUE(d.pecas(QStringLiteral("QTD")).empty());
    EXPECT_TRUE(d.pecas(QStringLiteral("TOTAL")).empty());
    EXPECT_FALSE(Pdf_Em_Memoria(*r.rel).isEmpty());
    // With rows the mark changes nothing.
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    // Taken with the mark on and compared with the lines after it is taken off, so the two layouts
    // differ in nothing but the mark.
    const QStringList com = Linhas_Texto(*r.rel, 40);
    r.rel->imprimirSemLinhas = false;
    EXPECT_EQ(Linhas_Texto(*r.rel, 40), com);
}

// Hides a whole band in one case and single elements in the other. Both must disappear from the
// result, not merely lose their text.
TEST(Relatorio, BandasEElementosOcultosNaoImprimem) {
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    r.rel->banda(QStringLiteral("titulo2")).visivel = false;
    r.rel->elemento(QStringLiteral("lb_troco")).definirVisivel(false);
    // The caption is an element of its own and has to be hidden along with the amount.
    r.rel->elemento(QStringLiteral("lb_troco_legenda")).definirVisivel(false);
    const QStringList linhas = Linhas_Texto(*r.rel, 40);
    EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("RUA DAS FLORES")));
    EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("Troco")));
    // The QR picture stays out until a generator shows it; an empty logo is simply absent.
    const Disposicao d = Dispor_Relatorio(*r.rel);
    EXPECT_TRUE(d.pecas(QStringLiteral("img_qrcode")).empty());
    EXPECT_TRUE(d.pecas(QStringLiteral("img_logo")).empty());
    // A name that does not exist throws, so code that fills or hides an element under a wrong name
    // fails at once instead of having no effect.
    EXPECT_THROW(r.rel->elemento(QStringLiteral("nao_existe")), std::logic_error);
}

// Roll paper has no page breaks. A short receipt gets the nominal length and a long one makes its
// single page longer; both the computed layout and the size written in the PDF are checked.
TEST(Relatorio, BobinaEUmaPaginaSoQueCresceComOConteudo) {
    QTemporaryDir pasta;
    {
        ReciboExemplo r;
        r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
        const Disposicao d = Dispor_Relatorio(*r.rel);
        ASSERT_EQ(d.paginas.size(), 1u);
        EXPECT_DOUBLE_EQ(d.paginas[0].altura_mm, 200);  // short receipt: the nominal height
        const QString arquivo = pasta.filePath(QStringLiteral("curto.pdf"));
        ASSERT_EQ(Gerar_Pdf(*r.rel, arquivo), ResultadoPdf::Gerado);
        const QSizeF mm = tamanhoPaginaMm(arquivo);
        // The tolerance covers the rounding of the page size to points in the PDF and in what
        // pdfinfo prints.
        EXPECT_NEAR(mm.width(), 73, 0.3);
        EXPECT_NEAR(mm.height(), 200, 0.3);
    }
    {
        ReciboExemplo r(false);
        // Sixty items take far more than the nominal 200 mm, so the page has to grow.
        for (int i = 0; i < 60; ++i)
            r.item(QStringLiteral("1"), QStringLiteral("ITEM %1").arg(i), QString(), QStringLiteral("1"));
        const Disposicao d = Dispor_Relatorio(*r.rel);
        ASSERT_EQ(d.paginas.size(), 1u);  // never breaks
        EXPECT_GT(d.paginas[0].altura_mm, 400);
        const QString arquivo = pasta.filePath(QStringLiteral("longo.pdf"));
        ASSERT_EQ(Gerar_Pdf(*r.rel, arquivo), ResultadoPdf::Gerado);
        // The line end after the 1 is part of the pattern, otherwise a count such as 12 would
        // match as well.
        EXPECT_TRUE(pdfinfo(arquivo).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QSizeF mm = tamanhoPaginaMm(arquivo);
        EXPECT_NEAR(mm.width(), 58, 0.3);
        EXPECT_NEAR(mm.height(), d.paginas[0].altura_mm, 0.5);
        // Every item is on the one page, and the summary after the last of them.
        const QString texto = Texto_Do_Pdf(arquivo);
        EXPECT_TRUE(texto.contains(QStringLiteral("ITEM 0")));
        // Compares positions in the extracted text: the last item has to come before the subtotal
        // caption, so the summary was moved down by the rows and not printed over them.
        EXPECT_LT(texto.indexOf(QStringLiteral("ITEM 59")), texto.indexOf(QStringLiteral("Sub.Total R$")));
    }
}

// On A4 sheets the rows must break over pages. The 120 rows of 18 px need 2160 px, while a page
// has about 1047 px between its 10 mm margins, so there have to be several pages.
TEST(Relatorio, FolhaA4QuebraPaginasERepeteOCabecalho) {
    ConjuntoDados linhas({QStringLiteral("N")});
    // The number is padded to three digits, so that "Linha 012" cannot be mistaken for part of
    // "Linha 120" or the other way round.
    for (int i = 1; i <= 120; ++i) linhas.adicionarLinha({QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'))});
    Relatorio rel(QStringLiteral("A4"), Papel::A4(10));
    rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 40)
        .rotulo(QStringLiteral("titulo"), 0, 0, 700, QStringLiteral("RELATÓRIO DE TESTE"), FonteRelatorio::px(19, true),
                Alinhamento::Centro);
    rel.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("c"), 20)
        .rotulo(QStringLiteral("cabecalho"), 0, 0, 300, QStringLiteral("Descrição"), FonteRelatorio::px(13, true));
    rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("d"), 18).campo(QStringLiteral("n"), QStringLiteral("N"), 0, 0, 300);
    rel.adicionarBanda(TipoBanda::Sumario, QStringLiteral("s"), 20)
        .rotulo(QStringLiteral("fim"), 0, 0, 300, QStringLiteral("Total de linhas: 120"));
    rel.definirDadosPrincipais(&linhas);

    const Disposicao d = Dispor_Relatorio(rel);
    ASSERT_GE(d.paginas.size(), 2u);
    EXPECT_EQ(d.pecas(QStringLiteral("titulo")).size(), 1u);
    // The title comes once and the column heading on each page, so the heading's count has to
    // equal the page count whatever that turns out to be.
    EXPECT_EQ(d.pecas(QStringLiteral("cabecalho")).size(), d.paginas.size());
    EXPECT_EQ(d.pecas(QStringLiteral("n")).size(), 120u);
    // The lower limit of the printable area: 287 mm from the top of the sheet, about 1084.7 px.
    const double fundo = Mm_Para_Px(297 - 10);
    for (const PaginaPosta &p : d.paginas) {
        EXPECT_DOUBLE_EQ(p.altura_mm, 297);
        // A page opens with the title or the column heading; a detail row in front would mean that
        // a page was started without its heading.
        EXPECT_EQ(p.pecas.front().nome == QStringLiteral("cabecalho") || p.pecas.front().nome == QStringLiteral("titulo"), true);
        // 18 px is the height of a detail row, so a row that starts inside the page but ends below
        // the margin fails here.
        for (const PecaPosta &peca : p.pecas) EXPECT_LE(peca.y + 18, fundo + 0.01) << peca.nome.toStdString();
    }

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("a4.pdf"));
    ASSERT_EQ(Gerar_Pdf(rel, arquivo), ResultadoPdf::Gerado);
    // The page count in the PDF is compared with the layout's, so the two cannot break the rows
    // differently without this failing.
    EXPECT_TRUE(pdfinfo(arquivo).contains(
        QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(d.paginas.size()))));
    // Looks at the second page, because a size set just for the first one would pass otherwise.
    const QSizeF mm = tamanhoPaginaMm(arquivo, 2);
    EXPECT_NEAR(mm.width(), 210, 0.3);
    EXPECT_NEAR(mm.height(), 297, 0.3);
    const QString texto = Texto_Do_Pdf(arquivo);
    EXPECT_EQ(texto.count(QStringLiteral("Descrição")), static_cast<int>(d.paginas.size()));
    // The summary must follow the last row in the finished file, not just in the layout.
    EXPECT_LT(texto.indexOf(QStringLiteral("Linha 120")), texto.indexOf(QStringLiteral("Total de linhas: 120")));
}

TEST(Relatorio, CabecalhoERodapeDePaginaComNumeroDaFolhaEmA4Paisagem) {
    // The finance reports' frame: totals in a footer at the foot of every page, a page header on
    // every page, a stub only on the first and a continuation heading only on the others.
    ConjuntoDados linhas({QStringLiteral("N")});
    // Ninety rows of 18 px are 1620 px, while a landscape page has about 718 px between its
    // margins even before headers and footers, so at least three pages are needed.
    for (int i = 1; i <= 90; ++i) linhas.adicionarLinha({QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'))});
    Relatorio rel(QStringLiteral("Paisagem"), Papel::A4Paisagem(10));
    // The two constants are placeholders inside the text. The number of the last page is known
    // once all rows are placed, so the text can be completed only after the pages are counted.
    rel.adicionarBanda(TipoBanda::CabecalhoPagina, QStringLiteral("cp"), 20)
        .rotulo(QStringLiteral("folha"), 0, 0, 300, QStringLiteral("fl. ") + kPaginaAtual + QStringLiteral("/") + kUltimaPagina);
    rel.adicionarBanda(TipoBanda::CabecalhoPagina, QStringLiteral("canhoto"), 30)
        .rotulo(QStringLiteral("canhoto"), 0, 0, 300, QStringLiteral("RECEBEMOS DE"));
    // The limit to the first page is a property of the band, looked up by its band name; the band
    // and the label in it may share the name "canhoto" because the two are searched separately.
    rel.banda(QStringLiteral("canhoto")).paginas = PaginasBanda::Primeira;
    rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 30)
        .rotulo(QStringLiteral("titulo"), 0, 0, 700, QStringLiteral("RELATÓRIO PAISAGEM"));
    rel.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("c1"), 20)
        .rotulo(QStringLiteral("cab1"), 0, 0, 300, QStringLiteral("DADOS DO PRODUTO"));
    rel.banda(QStringLiteral("c1")).paginas = PaginasBanda::Primeira;
    rel.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("c2"), 20)
        .rotulo(QStringLiteral("cab2"), 0, 0, 300, QStringLiteral("CONTINUAÇÃO DOS DADOS"));
    // Bands of one kind can split the pages between them: c1 prints on the first page and c2 on
    // the rest, so there is one column heading on each page.
    rel.banda(QStringLiteral("c2")).paginas = PaginasBanda::Seguintes;
    rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("d"), 18).campo(QStringLiteral("n"), QStringLiteral("N"), 0, 0, 300);
    rel.adicionarBanda(TipoBanda::Sumario, QStringLiteral("s"), 20)
        .rotulo(QStringLiteral("fim"), 0, 0, 300, QStringLiteral("Fim do relatório"));
    // A growing footer: its measured height, not its design height, is kept free.
    rel.adicionarBanda(TipoBanda::RodapePagina, QStringLiteral("obs"), 20, true)
        .memo(QStringLiteral("obs"), 0, 0, 300, 16, QStringLiteral("Obs 1\nObs 2\nObs 3\nObs 4"));
    // Both the band and the memo in it have to be allowed to grow; four lines do not fit in the
    // memo's 16 px.
    rel.elemento(QStringLiteral("obs")).cresce = true;
    rel.banda(QStringLiteral("obs")).paginas = PaginasBanda::Primeira;
    rel.adicionarBanda(TipoBanda::RodapePagina, QStringLiteral("r"), 20)
        .rotulo(QStringLiteral("total"), 0, 0, 300, QStringLiteral("Total da página"));
    rel.definirDadosPrincipais(&linhas);

    const Disposicao d = Dispor_Relatorio(rel);
    // With fewer than three pages the difference between the first page and the following ones
    // would be checked on a single page.
    ASSERT_GE(d.paginas.size(), 3u);
    const size_t n = d.paginas.size();
    EXPECT_EQ(d.pecas(QStringLiteral("n")).size(), 90u);
    EXPECT_EQ(d.pecas(QStringLiteral("folha")).size(), n);
    EXPECT_EQ(d.pecas(QStringLiteral("total")).size(), n);
    EXPECT_EQ(d.pecas(QStringLiteral("canhoto")).size(), 1u);
    EXPECT_EQ(d.pecas(QStringLiteral("obs")).size(), 1u);
    EXPECT_EQ(d.pecas(QStringLiteral("cab1")).size(), 1u);
    // One fewer than the pages, as the first page carries the other heading.
    EXPECT_EQ(d.pecas(QStringLiteral("cab2")).size(), n - 1);
    EXPECT_EQ(d.pecas(QStringLiteral("titulo")).size(), 1u);

    // The foot of the printable area in landscape: 200 mm from the top, about 755.9 px.
    const double fundo = Mm_Para_Px(210 - 10);
    for (size_t i = 0; i < n; ++i) {
        const PaginaPosta &p = d.paginas[i];
        EXPECT_DOUBLE_EQ(p.largura_mm, 297);
        EXPECT_DOUBLE_EQ(p.altura_mm, 210);
        // Starting values that stand for not found: a page header that is missing leaves yFolha at
        // -1 and fails the comparison below, and 0 in topoRodape means that no footer piece has
        // been seen yet.
        double topoRodape = 0, fundoCorpo = 0, yFolha = -1;
        for (const PecaPosta &peca : p.pecas) {
            // The highest footer piece of the page counts as the top of the footers. On the first
            // page that includes the growing note, on the others just the page total.
            if (peca.nome == QStringLiteral("obs") || peca.nome == QStringLiteral("total"))
                topoRodape = topoRodape == 0 ? peca.y : std::min(topoRodape, peca.y);
            else if (peca.nome == QStringLiteral("n") || peca.nome == QStringLiteral("fim"))
                fundoCorpo = std::max(fundoCorpo, peca.y + 18);
            if (peca.nome == QStringLiteral("folha")) {
                yFolha = peca.y;
                // The placeholders are already resolved in the layout, with page numbers from 1:
                // with three pages the first reads "fl. 1/3".
                EXPECT_EQ(peca.linhas.front().texto, QStringLiteral("fl. %1/%2").arg(i + 1).arg(n));
            }
        }
        EXPECT_DOUBLE_EQ(yFolha, Mm_Para_Px(10)) << "page " << i + 1;  // the page header opens every page
        EXPECT_LE(fundoCorpo, topoRodape + 0.01) << "page " << i + 1;  // the body never runs into the footers
        // The last footer sits at the foot of the page, whatever the body left free.
        const std::vector<const PecaPosta *> totais = d.pecas(QStringLiteral("total"));
        // The page total appears once per page, in page order, so totais[i] belongs to page i. Its
        // band is 20 px high, so its top plus 20 has to meet the bottom margin.
        EXPECT_NEAR(totais[i]->y + 20, fundo, 0.01) << "page " << i + 1;
    }
    // The four lines of the first page's growing footer were kept free: its body is shorter.
    int naPrimeira = 0, naSegunda = 0;
    // Each comparison adds 1 or 0, which counts the detail rows of the page.
    for (const PecaPosta &peca : d.paginas[0].pecas) naPrimeira += peca.nome == QStringLiteral("n");
    for (const PecaPosta &peca : d.paginas[1].pecas) naSegunda += peca.nome == QStringLiteral("n");
    EXPECT_LT(naPrimeira, naSegunda);

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("paisagem.pdf"));
    ASSERT_EQ(Gerar_Pdf(rel, arquivo), ResultadoPdf::Gerado);
    const QSizeF mm = tamanhoPaginaMm(arquivo, 2);
    EXPECT_NEAR(mm.width(), 297, 0.3);
    EXPECT_NEAR(mm.height(), 210, 0.3);
    const QString texto = Texto_Do_Pdf(arquivo);
    // The PDF must show the resolved numbers, and a remaining "{#" would betray a placeholder
    // printed as it stands.
    EXPECT_TRUE(texto.contains(QStringLiteral("fl. 2/%1").arg(n)));
    EXPECT_FALSE(texto.contains(QStringLiteral("{#")));
    EXPECT_EQ(texto.count(QStringLiteral("Total da página")), static_cast<int>(n));
}

// Draws boxes, a line and fills, turns the PDF into a picture and looks at single pixels, since
// the text tools used elsewhere in this file say nothing about graphics.
TEST(Relatorio, QuadroDesenhaOContornoNoPdf) {
    Relatorio rel(QStringLiteral("Quadro"), Papel::A4(10));
    Banda &t = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 120);
    t.quadro(QStringLiteral("caixa"), 20, 20, 200, 80);
    // A box of zero width has to come out as one vertical line and not vanish.
    t.quadro(QStringLiteral("divisa"), 120, 20, 0, 80);  // a vertical line
    t.quadro(QStringLiteral("cinza"), 20, 110, 100, 8).corFundo = QColor(200, 200, 200);
    Banda &d = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("destaque"), 20);
    d.corFundo = QColor(210, 230, 255);
    d.rotulo(QStringLiteral("item"), 0, 2, 200, QStringLiteral("ITEM"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("quadro.pdf"));
    ASSERT_EQ(Gerar_Pdf(rel, arquivo), ResultadoPdf::Gerado);
    QProcess p;
    // At 96 dots per inch one pixel of the picture is one pixel of the layout, so positions from
    // the band can be used directly once the margin is added.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), arquivo, pasta.filePath(QStringLiteral("q"))});
    ASSERT_TRUE(p.waitForFinished(kPrazoTeste));
    const QImage img(pasta.filePath(QStringLiteral("q.png")));
    ASSERT_FALSE(img.isNull());
    // The top left corner of the first box: the 10 mm margin is 37.8 px, rounded to 38, plus the
    // box's offset of 20 gives 58 in both directions.
    const int x0 = static_cast<int>(std::lround(Mm_Para_Px(10))) + 20, y0 = static_cast<int>(std::lround(Mm_Para_Px(10))) + 20;
    // Searches the 3 x 3 pixels around the point, because a thin line may fall one pixel to the
    // side when the page is turned into a picture.
    auto escuro = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(img.pixel(x + dx, y + dy)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(escuro(x0, y0 + 40));        // left side
    EXPECT_TRUE(escuro(x0 + 200, y0 + 40));  // right side
    EXPECT_TRUE(escuro(x0 + 50, y0 + 80));   // bottom
    EXPECT_TRUE(escuro(x0 + 100, y0 + 40));  // the vertical line
    // The two points lie in the left and right halves, away from the outline and from the dividing
    // line, so a box that was filled instead of outlined would fail.
    EXPECT_FALSE(escuro(x0 + 50, y0 + 40));  // inside stays blank
    EXPECT_FALSE(escuro(x0 + 150, y0 + 40));
    // Fills: the grey box and a band's background across the printable width.
    EXPECT_NEAR(qGray(img.pixel(x0 + 50, y0 + 94)), 200, 8);
    // The second band starts 120 px below the margin; 18 px further down and 600 px to the right
    // is well away from its label, so the colour there shows that the background covers more than
    // the text.
    const QRgb fundo = img.pixel(static_cast<int>(std::lround(Mm_Para_Px(10))) + 600, y0 - 20 + 120 + 18);
    EXPECT_NEAR(qBlue(fundo), 255, 8);
    EXPECT_NEAR(qRed(fundo), 210, 8);
}

// Texts of several fonts and inks share a page with fills: each text keeps its ink and its
// place, a fill drawn after a text still covers it, and a text drawn after a fill lies on it.
TEST(Relatorio, TextosDoPdfGuardamTintaLugarEOQueOsCobre) {
    Relatorio rel(QStringLiteral("Tintas"), Papel::A4(10));
    Banda &t = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 140);
    // The order of these three calls is the test: the first text is drawn, then the fill over it,
    // then another text on the fill. Grouping texts by font or ink must not move the first above
    // the fill or the last below it.
    t.rotulo(QStringLiteral("coberto"), 20, 14, 150, QStringLiteral("ESCONDIDO"), FonteRelatorio::px(13, true));
    t.quadro(QStringLiteral("fundo"), 10, 10, 300, 24).corFundo = QColor(200, 200, 200);
    t.rotulo(QStringLiteral("sobre"), 200, 14, 100, QStringLiteral("SOBRE"), FonteRelatorio::px(13, true));
    // From here on red, black, blue and black again alternate, with a change of weight and size
    // between them, so an ink or font carried over from the text before would be seen.
    t.rotulo(QStringLiteral("vermelho"), 20, 60, 150, QStringLiteral("VERMELHO")).cor = QColor(220, 0, 0);
    t.rotulo(QStringLiteral("preto"), 200, 60, 150, QStringLiteral("PRETO"), FonteRelatorio::px(13, true));
    t.rotulo(QStringLiteral("azul"), 20, 90, 150, QStringLiteral("AZUL"), FonteRelatorio::px(15)).cor = QColor(0, 0, 220);
    t.rotulo(QStringLiteral("preto2"), 200, 90, 150, QStringLiteral("NEGRO"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("tintas.pdf"));
    ASSERT_EQ(Gerar_Pdf(rel, arquivo), ResultadoPdf::Gerado);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), arquivo, pasta.filePath(QStringLiteral("t"))});
    ASSERT_TRUE(p.waitForFinished(kPrazoTeste));
    const QImage img(pasta.filePath(QStringLiteral("t.png")));
    ASSERT_FALSE(img.isNull());
    QProcess caixas;
    // The bbox mode lists each word with its rectangle, including words that a fill covers, which
    // is how the hidden text can be located.
    caixas.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    ASSERT_TRUE(caixas.waitForFinished(kPrazoTeste));
    const QString html = QString::fromUtf8(caixas.readAllStandardOutput());
    // The word's box in the picture's pixels (points at 96 dpi).
    auto caixa = [&](const QString &palavra) {
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">%1</word>")
                                        .arg(palavra));
        const auto m = re.match(html);
        // An empty rectangle tells the caller that the word is not in the PDF.
        if (!m.hasMatch()) return QRect();
        // The tool reports points and the picture has 96 pixels per inch, so coordinates are
        // multiplied by 96 / 72, or 1.333.
        const double k = 96.0 / 72.0;
        return QRect(QPoint(static_cast<int>(m.captured(1).toDouble() * k), static_cast<int>(m.captured(2).toDouble() * k)),
                     QPoint(static_cast<int>(m.captured(3).toDouble() * k), static_cast<int>(m.captured(4).toDouble() * k)));
    };
    // Counts the pixels in a rectangle that satisfy a colour test. Both right() and bottom()
    // belong to the rectangle, so the loops include them.
    auto conta = [&](const QRect &r, const std::function<bool(QRgb)> &cor) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (cor(img.pixel(x, y))) ++n;
        return n;
    };
    // The three tests exclude one another: dark needs all channels below 90, red and blue each
    // need their own channel above 150. Pale edge pixels from smoothing match none of them and so
    // do not disturb the zero counts.
    const auto escuro = [](QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; };
    const auto vermelho = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; };
    const auto azul = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90; };
    const double margem = Mm_Para_Px(10);
    // The coordinates repeat those given to the labels above and must be changed together with
    // them.
    for (const auto &[palavra, x, y] : {std::tuple{QStringLiteral("ESCONDIDO"), 20, 14}, {QStringLiteral("SOBRE"), 200, 14},
                                        {QStringLiteral("VERMELHO"), 20, 60}, {QStringLiteral("PRETO"), 200, 60},
                                        {QStringLiteral("AZUL"), 20, 90}, {QStringLiteral("NEGRO"), 200, 90}}) {
        const QRect r = caixa(palavra);
        ASSERT_FALSE(r.isNull()) << palavra.toStdString();
        // A few pixels are allowed because the word's rectangle follows the font's measures and
        // not exactly the corner of the label.
        EXPECT_NEAR(r.left(), margem + x, 3) << palavra.toStdString();
        EXPECT_NEAR(r.top(), margem + y, 4) << palavra.toStdString();
    }
    // Under the grey fill nothing shows of the text it covers; the text on it shows.
    const QRect coberto = caixa(QStringLiteral("ESCONDIDO"));
    // The fill is grey 200, so any pixel below 170 would be ink of the covered text showing
    // through.
    EXPECT_EQ(conta(coberto, [](QRgb c) { return qGray(c) < 170; }), 0);
    // More than half of the rectangle must be the grey itself, which rules out passing because the
    // area was left white.
    EXPECT_GT(conta(coberto, [](QRgb c) { return std::abs(qGray(c) - 200) <= 8; }), coberto.width() * coberto.height() / 2);
    EXPECT_GT(conta(caixa(QStringLiteral("SOBRE")), escuro), 20);
    // Each text in its own ink, whatever was drawn before or after it.
    const QRect rv = caixa(QStringLiteral("VERMELHO")), rp = caixa(QStringLiteral("PRETO")), ra = caixa(QStringLiteral("AZUL")),
                rn = caixa(QStringLiteral("NEGRO"));
    EXPECT_GT(conta(rv, vermelho), 20);
    // A zero sum means that not a single pixel of the word has one of the other inks.
    EXPECT_EQ(conta(rv, escuro) + conta(rv, azul), 0);
    EXPECT_GT(conta(ra, azul), 20);
    EXPECT_EQ(conta(ra, escuro) + conta(ra, vermelho), 0);
    for (const QRect &r : {rp, rn}) {
        EXPECT_GT(conta(r, escuro), 20);
        EXPECT_EQ(conta(r, vermelho) + conta(r, azul), 0);
    }
}

// A roll has no fixed foot to hold a page footer, so the footer follows the last band of the
// receipt.
TEST(Relatorio, RodapeDaBobinaVemDepoisDoSumario) {
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    preencherTotais(r);
    r.rel->adicionarBanda(TipoBanda::RodapePagina, QStringLiteral("rodape"), 16)
        .rotulo(QStringLiteral("rodape"), 0, 0, 200, QStringLiteral("Página ") + kPaginaAtual);
    // Without the rules, so that the last line with content is text and the search below can look
    // at it directly.
    const QStringList linhas = Linhas_Texto(*r.rel, 40, false);
    ASSERT_FALSE(linhas.isEmpty());
    // Walks back over blank lines, stopping at the first line so that the index stays valid even
    // if all of them were blank.
    int ultima = static_cast<int>(linhas.size()) - 1;
    while (ultima > 0 && linhas[ultima].trimmed().isEmpty()) --ultima;
    EXPECT_EQ(linhas[ultima].trimmed(), QStringLiteral("Página 1"));
    EXPECT_TRUE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("Obrigado pela preferência!")));
}

// Checks the line breaking on its own, apart from a report: given breaks come first, and then
// whatever is still too wide is wrapped.
TEST(Relatorio, QuebraDeTextoDasMemos) {
    const FonteRelatorio f = FonteRelatorio::px(12);
    // \r\n counts as one break, while a lone \r or \n is a break of its own. The width of 200 px
    // is ample, so no further wrapping takes part.
    EXPECT_EQ(Quebrar_Texto(QStringLiteral("A\r\nB\rC\nD"), f, 200),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // Breaks at the end are kept as empty lines; the blank lines that a memo's text asks for
    // depend on this.
    EXPECT_EQ(Quebrar_Texto(QStringLiteral("texto\r\r"), f, 200),
              (QStringList{QStringLiteral("texto"), QString(), QString()}));
    // A word wider than the memo is broken between characters.
    const QStringList partes = Quebrar_Texto(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), f, 60);
    ASSERT_GT(partes.size(), 1);
    // Joining the parts with nothing between them must give back the word, so no character was
    // lost, repeated or replaced by a hyphen.
    EXPECT_EQ(partes.join(QString()), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
}

// A text keeps its font and its one line exactly when its shaped width fits, however the
// layout finds it out: kerned pairs (VA, r, F,) make a text far narrower than its letters'
// widths, so a text just inside or outside its element, well inside or outside by its letters
// alone, and one of another script each keep the answer of the shaped width. A line that does
// not wrap takes a smaller font when it does not fit; a memo wraps.
TEST(Relatorio, TextoCabeQuandoCabeNaLarguraMedida) {
    // A one-pixel picture serves as the device for the font measures. Its resolution is set to 96
    // dots per inch, 3780 per metre, so the reference does not depend on the screen of the machine
    // running the test.
    QImage referencia(1, 1, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(96.0 / 0.0254));
    referencia.setDotsPerMeterX(dpm);
    referencia.setDotsPerMeterY(dpm);
    // The texts cover pairs of letters that move closer together, ligatures such as fi and ffl,
    // accents, and one in Greek letters beside Latin ones.
    const QStringList textos = {QStringLiteral("VAVAVAVAVAVAVA"), QStringLiteral("AVENIDA TAVARES, 77 - FUNDOS"),
                                QStringLiteral("Tô à toa, r, F, Y."), QStringLiteral("José D'Ávila WAWA"),
                                QStringLiteral("fi ffl ffi LTDA. - YPÊ"), QStringLiteral("Ωμέγα AV")};
    FonteRelatorio serifa = FonteRelatorio::px(13);
    serifa.familia = FamiliaFonte::Serif;
    FonteRelatorio italica = FonteRelatorio::px(11);
    italica.italico = true;
    const FonteRelatorio fontes[] = {FonteRelatorio::px(12), FonteRelatorio::px(16, true), serifa, italica,
                                     FonteRelatorio::mono(10)};
    // Far from the edge first: a text measured once is answered by its kept width after.
    const double fatores[] = {1.05, 0.95, 1.03, 0.97, 1.006, 0.994, 1.0001, 0.9999};
    // Numbers the texts over all combinations: two modes, five fonts and six texts make 60, each
    // tried at eight widths.
    int caso = 0;
    for (const bool memo : {false, true})
        for (const FonteRelatorio &f : fontes)
            for (const QString &base : textos) {
                // A text of its own per case, so that no earlier measure answers for it.
                const QString texto = base + QStringLiteral(" %1").arg(++caso);
                // The reference is the width of the complete text as Qt shapes it, not a sum of
                // letter widths.
                const double medida = QFontMetricsF(Fonte_Qt(f), &referencia).horizontalAdvance(texto);
                for (const double fator : fatores) {
                    const bool cabe = fator >= 1;
                    SCOPED_TRACE(texto.toStdString() + " em " + std::to_string(f.tamanho_px) + " px, largura " +
                                 std::to_string(fator));
                    if (memo) {
                        // In a memo, fitting shows as a single line; one that does not fit is
                        // wrapped and gives more.
                        EXPECT_EQ(Quebrar_Texto(texto, f, medida * fator).size() == 1, cabe);
                        continue;
                    }
                    Relatorio rel(QStringLiteral("largura"), Papel::A4());
                    rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("titulo"), 40)
                        .rotulo(QStringLiteral("texto"), 0, 0, medida * fator, texto, f);
                    const Disposicao d = Dispor_Relatorio(rel);
                    const auto pecas = d.pecas(QStringLiteral("texto"));
                    ASSERT_EQ(pecas.size(), 1u);
                    // In a label, fitting shows as an unchanged font size. The comparison is
                    // exact, since a label that fits must not be scaled at all.
                    EXPECT_EQ(pecas[0]->fonte.tamanho_px == f.tamanho_px, cabe);
                }
            }
}

// The PDF and the text lines are both made from the same report and must agree line by line, in
// order, which also rules out a line printed twice or left out in one of them.
TEST(Relatorio, PdfTemAsMesmasLinhasQueOTexto) {
    ReciboExemplo r;
    r.item(QStringLiteral("2"), QStringLiteral("X-BURGER"), QStringLiteral("SEM CEBOLA"), QStringLiteral("37"));
    r.item(QStringLiteral("1"), QStringLiteral("SUCO DE LARANJA 500ML"), QString(), QStringLiteral("12.9"));
    preencherTotais(r);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("recibo.pdf"));
    QString erro;
    ASSERT_EQ(Gerar_Pdf(*r.rel, arquivo, &erro), ResultadoPdf::Gerado) << erro.toStdString();
    QStringList doPdf;
    // Empty lines are dropped on both sides and blanks collapsed, because the PDF reader and the
    // text output space their columns differently.
    for (const QString &l : Texto_Do_Pdf(arquivo, true).split(QLatin1Char('\n')))
        if (!normalizar(l).isEmpty()) doPdf << normalizar(l);
    QStringList doTexto;
    for (const QString &l : Linhas_Texto(*r.rel, 40, false))
        if (!normalizar(l).isEmpty()) doTexto << normalizar(l);
    EXPECT_EQ(doPdf, doTexto);

    QProcess fontes;
    fontes.start(QStringLiteral("pdffonts"), {arquivo});
    fontes.waitForFinished(kPrazoTeste);
    const QString listadas = QString::fromUtf8(fontes.readAllStandardOutput());
    EXPECT_TRUE(listadas.contains(QStringLiteral("LiberationSans-Bold")));
    // The blank at the end matters: without it the name would also match LiberationSans-Bold, and
    // a missing regular font would go unnoticed.
    EXPECT_TRUE(listadas.contains(QStringLiteral("LiberationSans ")));
}

// A folder that does not exist must come back as Falha, with the path in the message so that the
// user can see which file could not be written.
TEST(Relatorio, PdfEmArquivoInacessivelFalhaSemArquivo) {
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    QString erro;
    EXPECT_EQ(Gerar_Pdf(*r.rel, QStringLiteral("/nao/existe/recibo.pdf"), &erro), ResultadoPdf::Falha);
    EXPECT_TRUE(erro.contains(QStringLiteral("/nao/existe/recibo.pdf")));
}

// Covers reports in which a detail band has a dataset of its own. The main dataset decides whether
// there is anything to print, and the bands' own datasets supply the rows.
TEST(Relatorio, GrupoDeDoisSubRelatoriosSobUmaLinhaPrincipal) {
    // The bill's shape: one main row (the order) and, under it, the item lines and then the
    // pizza lines, each from a dataset of its own; title and summary read the main row.
    ConjuntoDados pedido({QStringLiteral("cd_pedido"), QStringLiteral("mesa")});
    ConjuntoDados itens({QStringLiteral("NOME")});
    ConjuntoDados pizzas({QStringLiteral("NOME")});
    itens.adicionarLinha({QStringLiteral("CAFE")});
    itens.adicionarLinha({QStringLiteral("AGUA")});
    pizzas.adicionarLinha({QStringLiteral("PIZZA CALABRESA")});
    Relatorio rel(QStringLiteral("conta"), Papel::Bobina58(6));
    rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 20).campo(QStringLiteral("mesa"), QStringLiteral("MESA"), 0, 0, 100);
    Banda &bp = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("pizzas"), 20);
    // Gives the band its own rows. Fields of this band are then looked up in pizzas, so both
    // detail bands can use a field called NOME without mixing them.
    bp.dados = &pizzas;
    bp.campo(QStringLiteral("pizza"), QStringLiteral("NOME"), 0, 0, 190);
    Banda &bi = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("itens"), 20);
    bi.dados = &itens;
    bi.campo(QStringLiteral("item"), QStringLiteral("NOME"), 0, 0, 190);
    // Bands of one kind print in the order they were described; kinds in their fixed order.
    rel.adicionarBanda(TipoBanda::Sumario, QStringLiteral("s"), 20).campo(QStringLiteral("pedido"), QStringLiteral("CD_PEDIDO"), 0, 0, 190);
    rel.definirDadosPrincipais(&pedido);

    // The items and pizzas already have rows here, so an empty result shows that the main dataset
    // alone decides.
    EXPECT_TRUE(Linhas_Texto(rel, 32).isEmpty());  // no order row: nothing, whatever the items
    // The row is added after the dataset was handed to the report, and the next layout sees it
    // because the report keeps a pointer and reads the rows when it is laid out.
    pedido.adicionarLinha({42, QStringLiteral("MESA 7")});
    // The pizzas come before the items because their band was added first, and the title and
    // summary enclose both.
    EXPECT_EQ(Linhas_Texto(rel, 32), (QStringList{QStringLiteral("MESA 7"), QStringLiteral("PIZZA CALABRESA"),
                                                   QStringLiteral("CAFE"), QStringLiteral("AGUA"), QStringLiteral("42")}));
    // Swapping the description order swaps the groups.
    Relatorio rel2(QStringLiteral("conta"), Papel::Bobina58(6));
    Banda &i2 = rel2.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("itens"), 20);
    i2.dados = &itens;
    i2.campo(QStringLiteral("item"), QStringLiteral("NOME"), 0, 0, 190);
    Banda &p2 = rel2.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("pizzas"), 20);
    p2.dados = &pizzas;
    p2.campo(QStringLiteral("pizza"), QStringLiteral("NOME"), 0, 0, 190);
    // The title is added last here and still has to print first, since the kind of a band decides
    // its place before the order of adding does.
    rel2.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 20).rotulo(QStringLiteral("x"), 0, 0, 100, QStringLiteral("TOPO"));
    rel2.definirDadosPrincipais(&pedido);
    EXPECT_EQ(Linhas_Texto(rel2, 32), (QStringList{QStringLiteral("TOPO"), QStringLiteral("CAFE"), QStringLiteral("AGUA"),
                                                    QStringLiteral("PIZZA CALABRESA")}));
}

TEST(Relatorio, TextoDeVariasLinhasNuncaPassaParaALinhaSeguinte) {
    // A data field whose value holds line breaks (a counter pizza's flavours under its size),
    // between single-line rows: a band that grows makes room for every line, a band of fixed
    // height keeps its height and leaves out the lines past its bottom. Either way each row's
    // text stays inside its band, and the single-line rows sit where they would without it.
    ConjuntoDados dados({QStringLiteral("NOME"), QStringLiteral("TOTAL")});
    dados.adicionarLinha({QStringLiteral("PIZZA GRANDE"), QStringLiteral("50")});
    // Three breaks of two kinds give four lines. The blank before one of them must not produce a
    // line of its own.
    dados.adicionarLinha({QStringLiteral("PIZZA MEDIA\rCALABRESA \rMUSSARELA\r\nPORTUGUESA"), QStringLiteral("35")});
    dados.adicionarLinha({QStringLiteral("PIZZA BROTO"), QStringLiteral("20")});
    // linhasDoMeio is the number of lines expected in the middle row: all four when the band
    // grows, the first alone when it stays at 20 px.
    struct Caso {
        const char *nome;
        bool cresce;
        size_t linhasDoMeio;
    };
    for (const Caso &c : {Caso{"cresce", true, 4}, Caso{"fixa", false, 1}}) {
        SCOPED_TRACE(c.nome);
        Relatorio rel(QStringLiteral("pizzas"), Papel::Bobina73(3));
        Banda &b = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("linha"), 20, c.cresce);
        b.campo(QStringLiteral("nome"), QStringLiteral("NOME"), 34, 2, 98);
        b.campo(QStringLiteral("total"), QStringLiteral("TOTAL"), 206, 2, 50, {}, Alinhamento::Direita, FormatoCampo::Moeda);
        // The last argument ties the rule to the bottom of the band, so it moves down when the
        // band grows; the y of 0 given here is not where it ends up.
        b.regua(QStringLiteral("regua"), 0, 0, 250, EstiloRegua::Pontilhada, true);
        rel.definirDadosPrincipais(&dados);
        const Disposicao d = Dispor_Relatorio(rel);
        const auto nomes = d.pecas(QStringLiteral("nome"));
        const auto totais = d.pecas(QStringLiteral("total"));
        const auto reguas = d.pecas(QStringLiteral("regua"));
        ASSERT_EQ(nomes.size(), 3u);
        ASSERT_EQ(reguas.size(), 3u);
        // The checks of the first and last line below need the right number of lines, so the test
        // stops here otherwise.
        ASSERT_EQ(nomes[1]->linhas.size(), c.linhasDoMeio);
        EXPECT_EQ(nomes[1]->linhas.front().texto, QStringLiteral("PIZZA MEDIA"));
        EXPECT_EQ(nomes[1]->linhas.back().texto, c.cresce ? QStringLiteral("PORTUGUESA") : QStringLiteral("PIZZA MEDIA"));
        // The first band starts at the top of the page, and topo then moves down to the end of
        // each row in turn.
        double topo = 0;
        for (size_t i = 0; i < 3; ++i) {
            // The rule is 1 px high and lies on the band's last pixel, so its y plus 1 is the
            // bottom of the row and the top of the next.
            const double fundo = reguas[i]->y + 1;
            for (const PecaPosta *p : {nomes[i], totais[i]}) {
                ASSERT_FALSE(p->linhas.empty());
                EXPECT_GE(p->linhas.front().y, topo) << i;
                // Uses the lower edge of the last line, not its start, so a line cut in two by the
                // band's bottom fails as well.
                EXPECT_LE(p->linhas.back().y + p->alturaLinha, fundo + 0.01) << i << " " << p->linhas.back().texto.toStdString();
            }
            topo = fundo;
        }
        // The single-line rows keep the band's design height.
        EXPECT_DOUBLE_EQ(reguas[0]->y + 1, 20);
        EXPECT_DOUBLE_EQ(reguas[2]->y - reguas[1]->y, 20);
        // Three extra lines make the growing row 20 + 3 x alturaLinha high; in the fixed band the
        // middle row is as high as its neighbours.
        EXPECT_NEAR(reguas[1]->y - reguas[0]->y, c.cresce ? 20 + 3 * nomes[1]->alturaLinha : 20, 0.01);

        // The PDF as printed: no word of one row overlaps a word of another.
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("pizzas.pdf"));
        ASSERT_EQ(Gerar_Pdf(rel, arquivo), ResultadoPdf::Gerado);
        QProcess pr;
        pr.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
        pr.waitForFinished(kPrazoTeste);
        const QString html = QString::fromUtf8(pr.readAllStandardOutput());
        // Captures the four sides of the word's box and then the word itself, so that an overlap
        // can be reported by name.
        const QRegularExpression re(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        std::vector<std::pair<QString, QRectF>> palavras;
        for (auto it = re.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            palavras.emplace_back(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
        }
        // The fixed band prints the fewest words, three rows of two name words and an amount,
        // which makes nine. Fewer would mean that the comparison below ran on an incomplete page.
        ASSERT_GE(palavras.size(), 9u);
        for (size_t i = 0; i < palavras.size(); ++i)
            for (size_t j = i + 1; j < palavras.size(); ++j) {
                const QRectF comum = palavras[i].second.intersected(palavras[j].second);
                // Two boxes overlap when they share more than half a point in both directions;
                // boxes that merely touch, or lie side by side on one line, are accepted.
                EXPECT_FALSE(comum.width() > 0.5 && comum.height() > 0.5)
                    << palavras[i].first.toStdString() << " sobre " << palavras[j].first.toStdString();
            }
        const QString texto = Texto_Do_Pdf(arquivo, true);
        // Lines left out of a fixed band must be missing from the PDF too, and the row after the
        // long one has to be printed in both cases.
        EXPECT_EQ(texto.contains(QStringLiteral("PORTUGUESA")), c.cresce);
        EXPECT_TRUE(texto.contains(QStringLiteral("PIZZA BROTO")));
    }
}
