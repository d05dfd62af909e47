/*
 * Decodes stored pictures onto a white ground, shrinks or enlarges pictures by averaging blocks of
 * pixels, and draws QR codes. For a Pix code, the text is encoded at one pixel per module and that
 * small picture is then enlarged by the same resize. Arredondar_Inteiro does the rounding for both
 * block borders and colour averages, so changing it alters every resized picture.
 */
#include "shell/comum/imagens.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::optional<QImage> paraBitmap(const QByteArray &dados, const char *formato) {
    QImage figura;
    if (dados.isEmpty() || !figura.loadFromData(dados, formato)) return std::nullopt;
    QImage bitmap(figura.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white must be laid before drawing; transparent
    // parts of figura let it show through.
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    p.drawImage(0, 0, figura);
    // The painter has to release bitmap before it is moved into the result.
    p.end();
    return bitmap;
}

} // namespace

std::optional<QImage> Jpeg_Para_Bitmap(const QByteArray &jpeg) { return paraBitmap(jpeg, "JPG"); }
std::optional<QImage> Png_Para_Bitmap(const QByteArray &png) { return paraBitmap(png, "PNG"); }

// The value must fit in an int, since the cast is undefined beyond it. Halves go up, so 2.5 gives
// 3.
int Arredondar_Inteiro(double valor) {
    const double truncado = std::trunc(valor);
    if (valor < 0) return static_cast<int>(truncado);
    return static_cast<int>(truncado) + (valor - truncado >= 0.5 ? 1 : 0);
}

void Redimensionar_Bitmap(const QImage &origem, QImage &destino, int largura, int altura) {
    if (largura <= 0 || altura <= 0) {
        destino = QImage();
        return;
    }
    // destino is replaced before origem is read, so the two must be different objects.
    destino = QImage(largura, altura, QImage::Format_RGB32);
    if (origem.isNull() || origem.width() <= 0 || origem.height() <= 0) {
        destino.fill(Qt::white);
        return;
    }
    // The loops below read each row as QRgb, which needs 32-bit pixels; palette or grey pictures
    // are converted first.
    const QImage fonte = origem.format() == QImage::Format_RGB32 ? origem
                                                                 : origem.convertToFormat(QImage::Format_RGB32);
    const int lo = fonte.width(), ao = fonte.height();
    const float razaoX = static_cast<float>(lo) / static_cast<float>(largura);
    const float razaoY = static_cast<float>(ao) / static_cast<float>(altura);

    // Source column block of every target column: the same for every row.
    std::vector<int> colIni(largura), colFim(largura);
    // Each block starts where the previous one ended. For 10 source columns on 4 targets the ratio
    // is 2.5 and the blocks are 0-3, 3-5, 5-8 and 8-9, the last end being held at column 9.
    float fimX = 0.0f;
    for (int tx = 0; tx < largura; ++tx) {
        const float ini = fimX;
        fimX = fimX + razaoX;
        if (fimX >= static_cast<float>(lo)) fimX = static_cast<float>(lo - 1);
        colFim[tx] = std::min(Arredondar_Inteiro(fimX), lo - 1);
        colIni[tx] = std::min(Arredondar_Inteiro(ini), colFim[tx]);
    }

    float fimY = 0.0f;
    for (int ty = 0; ty < altura; ++ty) {
        const float iniY = fimY;
        fimY = fimY + razaoY;
        if (fimY >= static_cast<float>(ao)) fimY = static_cast<float>(ao - 1);
        // Near the far edge of an enlargement a running end such as 99.5 rounds to a row past
        // the picture, and once the end is held at the last row the start can round past it:
        // blocks are kept inside the picture and never empty.
        const int y1 = std::min(Arredondar_Inteiro(fimY), ao - 1);
        const int y0 = std::min(Arredondar_Inteiro(iniY), y1);
        auto *linhaDestino = reinterpret_cast<QRgb *>(destino.scanLine(ty));
        for (int tx = 0; tx < largura; ++tx) {
            const int x0 = colIni[tx], x1 = colFim[tx];
            // One target pixel may cover a whole picture, and a 32-bit sum of 255s would overflow
            // after about 8.4 million pixels.
            long long r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                const auto *linhaFonte = reinterpret_cast<const QRgb *>(fonte.constScanLine(sy));
                for (int sx = x0; sx <= x1; ++sx) {
                    const QRgb c = linhaFonte[sx];
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                    ++n;
                }
            }
            linhaDestino[tx] = qRgb(Arredondar_Inteiro(static_cast<double>(r) / n),
                                    Arredondar_Inteiro(static_cast<double>(g) / n),
                                    Arredondar_Inteiro(static_cast<double>(b) / n));
        }
    }
}

QImage Gerar_Qr_Code(const QString &texto) {
    const QByteArray bytes = texto.toUtf8();
    if (bytes.isEmpty()) return {};
    // Version 0 lets the library choose the smallest symbol that holds the bytes. The length is
    // passed, so a zero byte does not end the data.
    QRcode *codigo = QRcode_encodeData(static_cast<int>(bytes.size()),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M);
    if (!codigo) return {};
    const int n = codigo->width;
    // The two extra pixels are the white border, which is why modules are drawn at x + 1 and y +
    // 1. A symbol of 21 modules gives a picture 23 pixels wide.
    QImage img(n + 2, n + 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (codigo->data[y * n + x] & 1) img.setPixel(x + 1, y + 1, qRgb(0, 0, 0));
    // The symbol belongs to the library's allocator and is released only after its last module has
    // been read.
    QRcode_free(codigo);
    return img;
}

QImage Qr_Code_Pix(const QString &copiaCola) {
    const QImage qr = Gerar_Qr_Code(copiaCola);
    // Without this return, a text that cannot be encoded would come out as a blank white square,
    // since the resize paints an empty source white.
    if (qr.isNull()) return {};
    QImage grande;
    // 400 is rarely a multiple of the code's width, so some target pixels straddle two modules:
    // one white and one black average 127.5, stored as 128, a grey edge.
    Redimensionar_Bitmap(qr, grande, 400, 400);
    return grande;
}
