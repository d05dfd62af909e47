// Centring routines, the resize rule and the digit keys of the main window.
#include "shell/principal/navegacao.h"

#include <gtest/gtest.h>

namespace {

TEST(Navegacao, CentroArredondaMetadesParaLongeDoZero) {
    EXPECT_EQ(top_centro(1080, 446), 317);
    EXPECT_EQ(top_centro(768, 446), 161);
    EXPECT_EQ(left_centro(101, 0), 51);
    EXPECT_EQ(left_centro(0, 101), -51);
    EXPECT_EQ(left_centro(100, 100), 0);
}

TEST(Navegacao, RedimensionarPainelEFaixas) {
    struct Caso { int largura, altura, top; std::optional<bool> velkaro, pequena; };
    const Caso casos[] = {
        {1920, 1080, 317, true, false},
        {1366, 768, 255, true, false},    // 161 is below 200
        {1024, 768, 255, false, true},
        {800, 600, 255, std::nullopt, std::nullopt},
    };
    for (const Caso &c : casos) {
        const TLayoutPrincipal l = Layout_Redimensionar(c.largura, c.altura, 875, 446, 300, 900, 700);
        EXPECT_EQ(l.painel_top, c.top) << c.largura;
        EXPECT_EQ(l.painel_left, left_centro(c.largura, 875));
        EXPECT_EQ(l.img_velkaro_top, -500);
        EXPECT_EQ(l.img_1024_top, 29);
        EXPECT_EQ(l.img_velkaro_visivel, c.velkaro) << c.largura;
        EXPECT_EQ(l.img_1024_visivel, c.pequena) << c.largura;
    }
    EXPECT_EQ(Layout_Redimensionar(1024, 768, 875, 446, 300, 900, 700).img_1024_left, 162);
}

TEST(Navegacao, TeclasDosBotoes) {
    for (char c : std::string("12456789")) {
        const auto b = Botao_Por_Tecla(QChar::fromLatin1(c));
        ASSERT_TRUE(b) << c;
        EXPECT_TRUE(Legenda_Botao(*b).contains(QLatin1Char('(') + QChar::fromLatin1(c) + QLatin1Char(')')));
    }
    for (char c : std::string("30a ")) EXPECT_FALSE(Botao_Por_Tecla(QChar::fromLatin1(c))) << c;
}

}  // namespace
