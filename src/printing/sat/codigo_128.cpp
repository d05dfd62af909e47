#include "printing/sat/codigo_128.h"

#include "printing/fiscal/codigo_barras.h"

#include <QPainter>

QImage Gerar_Codigo_128(const QString &texto) {
    const QImage barras = Gerar_Codigo_Barras_128(texto);
    if (barras.isNull()) return {};
    // The receipt stretches the picture across the roll: the quiet zone keeps the first and last
    // bars off the paper's edge, where a reader would not find them.
    constexpr int kSilencio = 10;
    QImage img(barras.width() + 2 * kSilencio, barras.height(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawImage(kSilencio, 0, barras);
    p.end();
    return img;
}
