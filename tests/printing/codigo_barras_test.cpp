// The Code 128 pictures of the fiscal prints, read back by zbarimg.

#include "apoio_codigos.h"
#include "printing/fiscal/codigo_barras.h"

#include <gtest/gtest.h>

TEST(CodigoBarras128, ChaveDeAcessoLidaDeVoltaEmCodeSetC) {
    const QString chave = QStringLiteral("35240112345678000199550010000012341000012345");
    const QImage img = Gerar_Codigo_Barras_128(chave, 50);
    ASSERT_FALSE(img.isNull());
    // Start C, 22 digit pairs, check symbol and stop: nothing of sets A or B in between.
    EXPECT_EQ(img.width(), 11 + 22 * 11 + 11 + 13);
    EXPECT_EQ(img.height(), 50);
    // Bars start and end black, with no quiet zone of their own.
    EXPECT_EQ(qGray(img.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(img.pixel(img.width() - 1, 0)), 0);
    const QImage largo = Codigo_Barras_128_Na_Largura(chave, 600, 40);
    EXPECT_EQ(largo.width(), img.width() * 2);
    for (const QImage &i : {img, largo}) {
        const auto lidos = Ler_Codigos_Imagem(i, QStringLiteral("code128"));
        ASSERT_EQ(lidos.size(), 1);
        EXPECT_EQ(QString::fromLatin1(lidos.first()), chave);
    }
}

TEST(CodigoBarras128, TextoVazioOuImpossivelDaImagemNula) {
    EXPECT_TRUE(Gerar_Codigo_Barras_128(QString()).isNull());
    EXPECT_TRUE(Gerar_Codigo_Barras_128(QStringLiteral("123"), 0).isNull());
    // Narrower than one pixel per module: the picture keeps one pixel per module.
    EXPECT_EQ(Codigo_Barras_128_Na_Largura(QStringLiteral("1234"), 5, 10).width(),
              Gerar_Codigo_Barras_128(QStringLiteral("1234")).width());
    // Odd digits and letters still encode (a SAT receipt's texts).
    EXPECT_FALSE(Gerar_Codigo_Barras_128(QStringLiteral("ABC-123")).isNull());
}
