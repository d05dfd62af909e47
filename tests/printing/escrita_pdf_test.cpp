// The PDF the program writes of laid-out pages, read back with poppler's tools beside the PDF
// Qt's painter writes of the same pages: the same pages, every word at the same place, its fonts
// embedded with their characters, and the same picture.

#include "apoio_impressao.h"
#include "printing/pintura.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "recibo_exemplo.h"
#include "support/base/prazo_teste.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// The same pages through Qt's painter on its PDF writer.
QByteArray pdfDoPintor(const Disposicao &d) {
    // The buffer points at this array and the writer at the buffer, so the order of these
    // declarations matters: locals are destroyed in reverse, the writer going first and the array
    // last.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    EXPECT_TRUE(Pintar_Disposicao(d, pdf));
    return bytes;
}

// Draws page n, counted from 1, in grey at 96 dpi and loads the result. The output name joins the
// PDF's base name and the page number, so nosso1 and pintor1 can share the folder without
// overwriting each other. With -singlefile, pdftoppm adds no page number of its own, and the file
// is exactly base plus .pgm; if the program writes nothing, the image comes back null.
QImage pagina(const QString &pdf, int n, QTemporaryDir &pasta) {
    const QString base = pasta.filePath(QFileInfo(pdf).baseName() + QString::number(n));
    Executar_Programa(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"), QStringLiteral("-f"),
                                       QString::number(n), QStringLiteral("-l"), QString::number(n), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".pgm"));
}

// Writes the layout both ways and compares the two files from the outside in: page sizes, fonts,
// words, then pixels. It returns void because the ASSERT macros need that. A failed ASSERT leaves
// only this function, not the calling test, so callers keep it as their last statement.
void compararComOPintor(const Disposicao &d, const QString &titulo) {
    QTemporaryDir pasta;
    const QByteArray nosso = Pdf_Da_Disposicao(d, titulo);
    ASSERT_FALSE(nosso.isEmpty());
    const QString arquivo = Gravar_Arquivo(nosso, pasta, QStringLiteral("nosso.pdf"));
    const QString referencia = Gravar_Arquivo(pdfDoPintor(d), pasta, QStringLiteral("pintor.pdf"));

    // A valid file with the pages of the layout, each of its size, under its title.
    const QString info = Executar_Programa(QStringLiteral("pdfinfo"), {QStringLiteral("-l"), QStringLiteral("999"), arquivo});
    // The line break closes the pattern, so that an expected 1 is not satisfied by a count of 12.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(d.paginas.size())))) << info.toStdString();
    // The blanks are the padding pdfinfo puts after the label; the match fails if they are
    // changed.
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           ") + titulo)) << info.toStdString();
    // Written by the program, not handed to the painter's writer (which names itself).
    EXPECT_FALSE(info.contains(QStringLiteral("Producer:"))) << info.toStdString();
    const QString infoRef = Executar_Programa(QStringLiteral("pdfinfo"), {QStringLiteral("-l"), QStringLiteral("999"), referencia});
    // With -l, pdfinfo prints one size line for each page instead of a single one for the
    // document, and 999 is simply above any page count used here.
    const QRegularExpression tamanho(QStringLiteral("Page\\s+\\d+ size:[^\\n]*"));
    QStringList nossos, deles;
    for (auto it = tamanho.globalMatch(info); it.hasNext();) nossos << it.next().captured(0);
    for (auto it = tamanho.globalMatch(infoRef); it.hasNext();) deles << it.next().captured(0);
    EXPECT_EQ(nossos, deles);
    // Two empty lists would be equal too, so the count is also held against the layout.
    EXPECT_EQ(nossos.size(), static_cast<int>(d.paginas.size()));

    // The fonts embedded as subsets, with the map back to their characters.
    const QString fontes = Executar_Programa(QStringLiteral("pdffonts"), {arquivo});
    int listadas = 0;
    // The first two lines of pdffonts are the column titles and the dashes under them.
    for (const QString &l : fontes.split(QLatin1Char('\n')).mid(2)) {
        if (l.trimmed().isEmpty()) continue;
        ++listadas;
        // The three yes columns are, in order: embedded, subset, and with a map to Unicode.
        EXPECT_TRUE(l.contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")))) << l.toStdString();
    }
    // Without this, an empty font list would pass, since the loop would check nothing.
    EXPECT_GT(listadas, 0);

    // Every word where the painter put it.
    const std::vector<PalavraPdf> a = Palavras_Do_Pdf(arquivo), b = Palavras_Do_Pdf(referencia);
    // Words are paired by index, so both lists must have the same length before b is indexed with
    // a's range.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].texto, b[i].texto) << i;
        EXPECT_EQ(a[i].pagina, b[i].pagina) << a[i].texto.toStdString();
        // The coordinates are in points, so the tolerance is far below one pixel at 96 dpi (0.75
        // point).
        EXPECT_NEAR(a[i].x0, b[i].x0, 0.005) << a[i].texto.toStdString();
        EXPECT_NEAR(a[i].y0, b[i].y0, 0.005) << a[i].texto.toStdString();
        EXPECT_NEAR(a[i].x1, b[i].x1, 0.005) << a[i].texto.toStdString();
        EXPECT_NEAR(a[i].y1, b[i].y1, 0.005) << a[i].texto.toStdString();
    }

    // The same picture, but for the edges that smoothing draws a shade apart.
    for (int n = 1; n <= static_cast<int>(d.paginas.size()); ++n) {
        const QImage x = pagina(arquivo, n, pasta), y = pagina(referencia, n, pasta);
        ASSERT_FALSE(x.isNull());
        // The loops take their bounds from x alone, so y must have the same size.
        ASSERT_EQ(x.size(), y.size());
        long tinta = 0, diferentes = 0;
        for (int yy = 0; yy < x.height(); ++yy)
            for (int xx = 0; xx < x.width(); ++xx) {
                const int p = qGray(x.pixel(xx, yy)), q = qGray(y.pixel(xx, yy));
                // Ink is counted on the painter's page only, which makes it the measure for the
                // differences below.
                if (q < 200) ++tinta;
                if (std::abs(p - q) > 96) ++diferentes;
            }
        EXPECT_GT(tinta, 100) << "página " << n;
        // The limit grows with the ink: 5000 ink pixels allow up to 100 that differ, since 5000 /
        // 50 + 1 is 101 and the comparison is strict. The check above it keeps two blank pages
        // from passing as equal.
        EXPECT_LT(diferentes, tinta / 50 + 1) << "página " << n;
    }
}

} // namespace

TEST(EscritaPdf, FolhasA4ComFundosCoresRegrasQuadrosFiguraETextoJustificado) {
    ConjuntoDados linhas({QStringLiteral("N"), QStringLiteral("V")});
    // Ninety detail bands of height 20 come to 1800, more than one page holds, so the column
    // header and the page break are compared too. Values run from 7,50 to 630,50, giving
    // right-aligned texts of different widths.
    for (int i = 1; i <= 90; ++i)
        linhas.adicionarLinha({QStringLiteral("Linha %1 ação çãé ÁÉÍÓÚ").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("%1,50").arg(i * 7)});
    Relatorio rel(QStringLiteral("Relatório de teste"), Papel::A4(10));
    Banda &t = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 110);
    t.rotulo(QStringLiteral("titulo"), 0, 0, 700, QStringLiteral("RELATÓRIO DE TESTE"), FonteRelatorio::px(19, true), Alinhamento::Centro);
    QImage logo(40, 30, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, hence the fill. The opaque 30 by 20 block inside a clear
    // border puts transparency through both writers.
    logo.fill(Qt::transparent);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 35; ++x) logo.setPixel(x, y, qRgba(20, 20, 20, 255));
    t.imagem(QStringLiteral("logo"), 0, 30, 80, 60).imagem = logo;
    t.imagem(QStringLiteral("logo2"), 100, 30, 80, 60, false, true).imagem = logo;
    t.memo(QStringLiteral("justificado"), 200, 30, 300, 70,
           QStringLiteral("Um texto comprido que quebra em várias linhas e se estende entre as margens do quadro, palavra a palavra."),
           FonteRelatorio::px(12), Alinhamento::Justificado);
    Banda &c = rel.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("c"), 22);
    c.corFundo = QColor(210, 230, 255);
    c.rotulo(QStringLiteral("cabecalho"), 0, 2, 300, QStringLiteral("Descrição"), FonteRelatorio::px(13, true));
    c.rotulo(QStringLiteral("valor"), 400, 2, 300, QStringLiteral("Valor R$"), FonteRelatorio::px(13, true), Alinhamento::Direita).cor =
        QColor(200, 0, 0);
    c.quadro(QStringLiteral("caixa"), 320, 3, 60, 16);
    Banda &d = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("d"), 20);
    d.campo(QStringLiteral("n"), QStringLiteral("N"), 0, 0, 300);
    d.campo(QStringLiteral("v"), QStringLiteral("V"), 400, 0, 300, FonteRelatorio::px(13, true), Alinhamento::Direita);
    d.regua(QStringLiteral("pontos"), 0, 18, 700, EstiloRegua::Pontilhada);
    Banda &s = rel.adicionarBanda(TipoBanda::Sumario, QStringLiteral("s"), 40);
    s.regua(QStringLiteral("traco"), 0, 0, 700);
    s.rotulo(QStringLiteral("fim"), 0, 4, 300, QStringLiteral("Total de linhas: 90"), FonteRelatorio::mono(13));
    s.quadro(QStringLiteral("cinza"), 400, 4, 100, 20).corFundo = QColor(200, 200, 200);
    // The report receives the address of linhas, which must stay alive until the layout is done.
    rel.definirDadosPrincipais(&linhas);
    const Disposicao disp = Dispor_Relatorio(rel);
    ASSERT_GE(disp.paginas.size(), 2u);
    compararComOPintor(disp, rel.nome);
}

// The second item leaves its third text empty and the third has accents, so both cases go through
// the comparison on the roll.
TEST(EscritaPdf, BobinaDeUmReciboComoOPintor) {
    ReciboExemplo r;
    r.item(QStringLiteral("2"), QStringLiteral("X-BURGER"), QStringLiteral("SEM CEBOLA"), QStringLiteral("37"));
    r.item(QStringLiteral("1"), QStringLiteral("SUCO DE LARANJA 500ML"), QString(), QStringLiteral("12.9"));
    r.item(QStringLiteral("3"), QStringLiteral("PÃO DE QUEIJO"), QStringLiteral("BEM ASSADO"), QStringLiteral("18"));
    compararComOPintor(Dispor_Relatorio(*r.rel), r.rel->nome);
}

// An underlined text is written by the painter's writer, with its line.
TEST(EscritaPdf, TextoSublinhadoAindaSaiNoPdf) {
    Relatorio rel(QStringLiteral("Sublinhado"), Papel::A4(10));
    rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 40)
        .rotulo(QStringLiteral("s"), 0, 0, 300, QStringLiteral("SUBLINHADO"), FonteRelatorio::px(15).comSublinhado());
    QTemporaryDir pasta;
    const QString arquivo = Gravar_Arquivo(Pdf_Em_Memoria(rel), pasta, QStringLiteral("s.pdf"));
    const std::vector<PalavraPdf> p = Palavras_Do_Pdf(arquivo);
    // Exactly one word must come back, as its box is what locates the line below.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].texto, QStringLiteral("SUBLINHADO"));
    // The line under the word: dark pixels below its letters across its width.
    const QImage img = pagina(arquivo, 1, pasta);
    ASSERT_FALSE(img.isNull());
    // Word boxes are in points and the image is at 96 dpi: 72 points become 96 pixels.
    const double k = 96.0 / 72.0;
    int escuros = 0;
    // One pixel is cut from each end, where smoothing may leave the line too light.
    const int x0 = static_cast<int>(p[0].x0 * k) + 1, x1 = static_cast<int>(p[0].x1 * k) - 1;
    // Each column is searched over six rows, from 3 pixels above the bottom of the word's box to 2
    // below it, and counts once at most because of the break.
    for (int x = x0; x <= x1; ++x)
        for (int y = static_cast<int>(p[0].y1 * k) - 3; y <= static_cast<int>(p[0].y1 * k) + 2; ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                ++escuros;
                break;
            }
    // A line must cover the width: if x1 - x0 is 100, at least 91 of the 101 columns must be dark.
    EXPECT_GT(escuros, (x1 - x0) * 9 / 10);
}
