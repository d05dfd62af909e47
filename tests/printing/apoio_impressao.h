#pragma once
// Helpers of the print tests: a preview service that records what it was shown, pictures of a
// PDF's pages and the QR codes found in them.

#include "printing/visualizacao.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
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
