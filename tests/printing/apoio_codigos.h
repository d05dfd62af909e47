#pragma once
// Bar codes read back with zbarimg: from a picture, or from the pages of a PDF rendered by
// pdftoppm.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

inline QList<QByteArray> Ler_Codigos_Png(const QString &png, const QString &simbologia) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-S%1.enable").arg(simbologia), png});
    zbar.waitForFinished(60000);
    QList<QByteArray> codigos;
    for (const QByteArray &l : zbar.readAllStandardOutput().split('\n'))
        if (!l.isEmpty()) codigos << l;
    return codigos;
}

// The picture on a white margin (the quiet zone a reader needs), read as the given symbology
// ("code128", "qrcode").
inline QList<QByteArray> Ler_Codigos_Imagem(const QImage &img, const QString &simbologia) {
    QTemporaryDir pasta;
    QImage folha(img.width() + 40, img.height() + 40, QImage::Format_RGB32);
    folha.fill(Qt::white);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) folha.setPixel(x + 20, y + 20, img.pixel(x, y));
    const QString arquivo = pasta.filePath(QStringLiteral("codigo.png"));
    folha.save(arquivo);
    return Ler_Codigos_Png(arquivo, simbologia);
}

// Every code of that symbology on one page of a PDF rendered at 300 dpi.
inline QList<QByteArray> Ler_Codigos_Pdf(const QString &pdf, int pagina, const QString &simbologia) {
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("pagina"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                              QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                              QString::number(pagina), QStringLiteral("-singlefile"), pdf, base});
    render.waitForFinished(60000);
    return Ler_Codigos_Png(base + QStringLiteral(".png"), simbologia);
}
