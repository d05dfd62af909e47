#pragma once
// Helpers of the print tests: a preview service that records what it was shown, what poppler's
// tools read of a PDF (its words and their places) and the QR codes found in its pages.

#include "printing/visualizacao.h"
#include "support/base/prazo_teste.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

// The picture as the bytes of an image file of the given format ("PNG", "BMP", "JPG"...).
inline QByteArray codificar(const QImage &img, const char *formato) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

class VisualizadorTeste final : public Visualizador {
public:
    VisualizadorTeste() { definirVisualizador(this); }
    ~VisualizadorTeste() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &pdf, const QString &titulo) override {
        pdfs.push_back(pdf);
        titulos << titulo;
    }
    std::vector<QByteArray> pdfs;
    QStringList titulos;
};

// What a tool (pdftotext, pdfinfo...) writes on its standard output.
inline QString Executar_Programa(const QString &programa, const QStringList &args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(kPrazoTeste);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The bytes as a file of the folder; its path.
inline QString Gravar_Arquivo(const QByteArray &bytes, const QTemporaryDir &pasta, const QString &nome) {
    const QString arquivo = pasta.filePath(nome);
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return arquivo;
}

// A word of a PDF as pdftotext -bbox reads it: its box (pt, from the page's top left) and page (from 1).
struct PalavraPdf {
    QString texto;
    double x0, y0, x1, y1;
    int pagina;
};

// The words of every page with their boxes, in the order of the pages and then down and across
// each: the order a text is written in the file is not what the reader sees.
inline std::vector<PalavraPdf> Palavras_Do_Pdf(const QString &pdf) {
    const QString html = Executar_Programa(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PalavraPdf> r;
    int pagina = 0;
    const QRegularExpression re(
        QStringLiteral("(<page )|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++pagina;
            continue;
        }
        r.push_back({m.captured(6), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                     m.captured(5).toDouble(), pagina});
    }
    std::sort(r.begin(), r.end(), [](const PalavraPdf &a, const PalavraPdf &b) {
        return std::tuple(a.pagina, std::lround(a.y0 * 10), a.x0, a.texto) < std::tuple(b.pagina, std::lround(b.y0 * 10), b.x0, b.texto);
    });
    return r;
}

// The raw bytes (no character set guessing) of every QR code zbarimg finds on the PDF's first page (rendered at 300 dpi).
inline QList<QByteArray> Qr_Codes_Do_Pdf(const QString &pdf) {
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("pagina"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    render.waitForFinished(60000);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                           QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"),
                                           QStringLiteral("-Sqrcode.binary"),
                                           base + QStringLiteral(".png")});
    zbar.waitForFinished(60000);
    QList<QByteArray> codigos;
    for (const QByteArray &l : zbar.readAllStandardOutput().split('\n'))
        if (!l.isEmpty()) codigos << l;
    return codigos;
}
