// Picture routines: rounding, the box-filter resize and the bitmap conversions.

#include "apoio_impressao.h"
#include "shell/comum/imagens.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The source rows (or columns) that target index i averages, worked out in single precision
// as the resize does, with the rounding rule written out independently.
std::pair<int, int> bloco(int i, int origem, int destino) {
    const float razao = static_cast<float>(origem) / static_cast<float>(destino);
    float fim = 0.0f, ini = 0.0f;
    for (int k = 0; k <= i; ++k) {
        ini = fim;
        fim = fim + razao;
        if (fim >= static_cast<float>(origem)) fim = static_cast<float>(origem - 1);
    }
    const auto arred = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    const int b = std::min(arred(fim), origem - 1);
    return {std::min(arred(ini), b), b};
}

} // namespace

TEST(Imagens, ArredondarInteiro) {
    const struct { double v; int esperado; } casos[] = {
        {0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {2.4999, 2}, {2.5, 3}, {7.0, 7},
        {-0.5, 0}, {-1.5, -1}, {-2.7, -2}, {-3.0, -3},
    };
    for (const auto &c : casos) EXPECT_EQ(Arredondar_Inteiro(c.v), c.esperado) << c.v;
}

TEST(Imagens, AmpliarCemParaQuatrocentosMediaUmOuDoisPixelsPorDirecao) {
    // Every source pixel a distinct colour: red carries x, green carries y.
    QImage origem(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) origem.setPixel(x, y, qRgb(x * 2, y * 2, 7));
    QImage destino;
    Redimensionar_Bitmap(origem, destino, 400, 400);
    ASSERT_EQ(destino.size(), QSize(400, 400));
    for (int t = 0; t < 400; ++t) {
        const auto [x0, x1] = bloco(t, 100, 400);
        ASSERT_GE(x1 - x0 + 1, 1);
        ASSERT_LE(x1 - x0 + 1, 2) << "coluna " << t;
        // Average of the block's red values, rounded half up.
        const double media = (x0 * 2 + x1 * 2) / 2.0;
        EXPECT_EQ(qRed(destino.pixel(t, 17)), static_cast<int>(std::floor(media + 0.5))) << "coluna " << t;
        EXPECT_EQ(qGreen(destino.pixel(17, t)), static_cast<int>(std::floor(media + 0.5))) << "linha " << t;
        EXPECT_EQ(qBlue(destino.pixel(t, t)), 7);
    }
    // First target pixels take source 0 alone; the second pair shares rows 0 and 1.
    EXPECT_EQ(qRed(destino.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(destino.pixel(1, 0)), 1);
    EXPECT_EQ(qRed(destino.pixel(2, 0)), 2);
    // Near the far edge the running end 99.5 rounds to column 100, past the picture, and the
    // last start (99.75) rounds past the held end 99: both still read the last source column.
    EXPECT_EQ(qRed(destino.pixel(399, 0)), 198);
    EXPECT_EQ(qGreen(destino.pixel(0, 399)), 198);
}

TEST(Imagens, ReduzirMediaOBlocoComBordasCompartilhadas) {
    // 4 x 1 row 0, 40, 80, 120 reduced to 2 x 1: ratio 2, blocks [0..2] and [2..3].
    QImage origem(4, 1, QImage::Format_RGB32);
    const int valores[] = {0, 40, 80, 120};
    for (int x = 0; x < 4; ++x) origem.setPixel(x, 0, qRgb(valores[x], valores[x], valores[x]));
    QImage destino;
    Redimensionar_Bitmap(origem, destino, 2, 1);
    ASSERT_EQ(destino.size(), QSize(2, 1));
    EXPECT_EQ(qRed(destino.pixel(0, 0)), 40);   // (0+40+80)/3
    EXPECT_EQ(qRed(destino.pixel(1, 0)), 100);  // (80+120)/2
}

TEST(Imagens, QrCodeAmpliadoContinuaNitido) {
    // A black-and-white picture enlarged 4x keeps pure black and white away from the edges
    // of its modules.
    QImage qr(29, 29, QImage::Format_RGB32);
    qr.fill(Qt::white);
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x) qr.setPixel(x, y, qRgb(0, 0, 0));
    QImage grande;
    Redimensionar_Bitmap(qr, grande, 400, 400);
    EXPECT_EQ(grande.pixel(60, 60), qRgb(0, 0, 0));
    EXPECT_EQ(grande.pixel(300, 300), qRgb(255, 255, 255));
}

TEST(Imagens, TamanhosInvalidosEOrigemVaziaNaoQuebram) {
    QImage origem(10, 10, QImage::Format_RGB32);
    origem.fill(Qt::black);
    QImage destino(5, 5, QImage::Format_RGB32);
    Redimensionar_Bitmap(origem, destino, 0, 10);
    EXPECT_TRUE(destino.isNull());
    Redimensionar_Bitmap(QImage(), destino, 3, 2);
    ASSERT_EQ(destino.size(), QSize(3, 2));
    EXPECT_EQ(destino.pixel(2, 1), qRgb(255, 255, 255));
    // A one-pixel source fills any target.
    QImage ponto(1, 1, QImage::Format_RGB32);
    ponto.setPixel(0, 0, qRgb(10, 20, 30));
    Redimensionar_Bitmap(ponto, destino, 4, 4);
    EXPECT_EQ(destino.pixel(3, 3), qRgb(10, 20, 30));
}

TEST(Imagens, ConversaoDeJpegEPngEmBitmap) {
    QImage figura(8, 6, QImage::Format_ARGB32);
    figura.fill(qRgba(0, 0, 0, 0));  // transparent
    figura.setPixel(2, 3, qRgba(255, 0, 0, 255));
    const QByteArray png = codificar(figura, "PNG");
    const auto bmp = Png_Para_Bitmap(png);
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->size(), QSize(8, 6));
    EXPECT_FALSE(bmp->hasAlphaChannel());
    EXPECT_EQ(bmp->pixel(0, 0), qRgb(255, 255, 255));  // transparency printed as paper
    EXPECT_EQ(bmp->pixel(2, 3), qRgb(255, 0, 0));

    QImage foto(16, 16, QImage::Format_RGB32);
    foto.fill(qRgb(0, 0, 200));
    const QByteArray jpeg = codificar(foto, "JPG");
    const auto deJpeg = Jpeg_Para_Bitmap(jpeg);
    ASSERT_TRUE(deJpeg.has_value());
    EXPECT_EQ(deJpeg->size(), QSize(16, 16));
    EXPECT_GT(qBlue(deJpeg->pixel(8, 8)), 180);

    // Each routine takes only its own format; anything else is no picture.
    EXPECT_FALSE(Png_Para_Bitmap(jpeg).has_value());
    EXPECT_FALSE(Jpeg_Para_Bitmap(png).has_value());
    EXPECT_FALSE(Png_Para_Bitmap(QByteArray("not a picture")).has_value());
    EXPECT_FALSE(Jpeg_Para_Bitmap(QByteArray()).has_value());
}
