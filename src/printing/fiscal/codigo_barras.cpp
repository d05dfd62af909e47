/*
 * Turns a text into a Code 128 picture through zint, first at one pixel per module and then, for a
 * given width, enlarged by a whole factor. A null image means failure all the way up.
 */
#include "printing/fiscal/codigo_barras.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

struct LiberarSimbolo {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
bool moduloPreto(const zint_symbol &s, int coluna) { return (s.encoded_data[0][coluna >> 3] >> (coluna & 7)) & 1; }

} // namespace

QImage Gerar_Codigo_Barras_128(const QString &texto, int altura) {
    const QByteArray dados = texto.toLatin1();
    if (dados.isEmpty() || altura < 1) return {};
    std::unique_ptr<zint_symbol, LiberarSimbolo> simbolo(ZBarcode_Create());
    if (!simbolo) return {};
    simbolo->symbology = BARCODE_CODE128;
    simbolo->input_mode = DATA_MODE;
    simbolo->show_hrt = 0;
    // Errors are 5 and above; below that zint only warns.
    if (ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char *>(dados.constData()),
                        static_cast<int>(dados.size())) >= ZINT_ERROR)
        return {};
    const int largura = simbolo->width;
    if (largura <= 0) return {};
    QImage linha(largura, 1, QImage::Format_RGB32);
    for (int x = 0; x < largura; ++x)
        linha.setPixel(x, 0, moduloPreto(*simbolo, x) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // Fast scaling repeats the single row without blending, so the bars stay pure black and white.
    return linha.scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage Codigo_Barras_128_Na_Largura(const QString &texto, double largura, int altura) {
    const QImage modulos = Gerar_Codigo_Barras_128(texto, std::max(1, altura));
    if (modulos.isNull()) return {};
    // Whole factors keep the bar proportions: 101 modules in 250 px give 2, so 202 px. If the
    // modules outnumber the pixels, the factor stays 1 and the picture is wider than asked.
    const int escala = std::max(1, static_cast<int>(largura) / modulos.width());
    return modulos.scaled(modulos.width() * escala, modulos.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
