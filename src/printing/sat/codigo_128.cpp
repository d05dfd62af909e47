#include "printing/sat/codigo_128.h"

#include <zint.h>

#include <memory>

QImage Gerar_Codigo_128(const QString &texto) {
    const QByteArray dados = texto.toLatin1();
    if (dados.isEmpty()) return {};
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) return {};
    s->symbology = BARCODE_CODE128;
    s->show_hrt = 0;
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(dados.constData()), static_cast<int>(dados.size()))
        >= ZINT_ERROR)
        return {};
    constexpr int kSilencio = 10;
    QImage img(s->width + 2 * kSilencio, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < s->width; ++x)
        if ((s->encoded_data[0][x >> 3] >> (x & 7)) & 1) img.setPixel(x + kSilencio, 0, qRgb(0, 0, 0));
    return img;
}
