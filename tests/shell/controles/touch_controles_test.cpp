// The table tile and the touch product button, offscreen.

#include "shell/comum/pasta_programa.h"
#include "shell/controles/unit_botao_touch.h"
#include "shell/controles/unit_image_quenzo.h"
#include "support/pasta_teste.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void gravarPng(const QString &caminho, const QColor &cor) {
    QImage img(57, 25, QImage::Format_RGB32);
    img.fill(cor);
    ASSERT_TRUE(img.save(caminho, "PNG"));
}

QColor corDoCentro(const QLabel *l) { return l->pixmap().toImage().pixelColor(10, 10); }

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        gravarPng(pasta.arquivo(QStringLiteral("vm.dll")), QColor(250, 0, 0));
        gravarPng(pasta.arquivo(QStringLiteral("vd.dll")), QColor(0, 250, 0));
        gravarPng(pasta.arquivo(QStringLiteral("az.dll")), QColor(0, 0, 250));
    }
    PastaTeste pasta;
};

TEST_F(TouchTest, TileStartsRedWithoutStateAndTakesItsPicturesFromTheProgramFolder) {
    TImage_Quenzo tile;
    EXPECT_EQ(tile.size(), QSize(57, 25));
    EXPECT_EQ(tile.Estado(), QString());
    EXPECT_EQ(tile.Imagem_Atual(), 'r');
    EXPECT_FALSE(tile.Piscando());
    EXPECT_EQ(corDoCentro(tile.Image1), QColor(250, 0, 0));
    tile.setMesa_Aberta(true);
    EXPECT_EQ(corDoCentro(tile.Image1), QColor(0, 250, 0));
    tile.setPediu_Conta(true);
    EXPECT_EQ(corDoCentro(tile.Image1), QColor(0, 0, 250));
    tile.setNumero_Mesa(QStringLiteral("007"));
    EXPECT_EQ(tile.Label_Codigo->text(), QStringLiteral("007"));
}

TEST_F(TouchTest, MissingTilePictureGivesAPlainTileOfItsColour) {
    QFile::remove(pasta.arquivo(QStringLiteral("vd.dll")));
    TImage_Quenzo tile;
    tile.setMesa_Aberta(true);
    EXPECT_EQ(corDoCentro(tile.Image1), QColor(30, 150, 50));
}

TEST_F(TouchTest, TileStates) {
    TImage_Quenzo tile;
    // Bill asked, then opened: blinking stops, green with a black number.
    tile.setPediu_Conta(true);
    EXPECT_EQ(tile.Estado(), QStringLiteral("3"));
    EXPECT_EQ(tile.Imagem_Atual(), 'b');
    EXPECT_TRUE(tile.Piscando());
    tile.setMesa_Aberta(true);
    EXPECT_EQ(tile.Estado(), QStringLiteral("1"));
    EXPECT_EQ(tile.Imagem_Atual(), 'g');
    EXPECT_EQ(tile.Cor_Numero(), QColor(Qt::black));
    EXPECT_FALSE(tile.Piscando());

    // Closed: red with a white number; closing again repaints nothing.
    tile.setMesa_Fechada(true);
    EXPECT_EQ(tile.Estado(), QStringLiteral("2"));
    EXPECT_EQ(tile.Imagem_Atual(), 'r');
    EXPECT_EQ(tile.Cor_Numero(), QColor(Qt::white));
    tile.Piscar();
    const QColor depoisDoPisca = tile.Cor_Numero();
    tile.setMesa_Fechada(true);
    EXPECT_EQ(tile.Cor_Numero(), depoisDoPisca);

    // Bill no longer asked on a red tile: green, not red.
    TImage_Quenzo vermelha;
    vermelha.setMesa_Fechada(true);
    vermelha.setPediu_Conta(false);
    EXPECT_EQ(vermelha.Imagem_Atual(), 'g');
    EXPECT_EQ(vermelha.Cor_Numero(), QColor(Qt::black));
    EXPECT_EQ(vermelha.Estado(), QStringLiteral("3"));
    EXPECT_FALSE(vermelha.Piscando());
    // Opening a tile whose mark is already "1" changes nothing, not even a stopped blink's colour.
    vermelha.setMesa_Aberta(true);
    vermelha.Piscar();
    const QColor cor = vermelha.Cor_Numero();
    vermelha.setMesa_Aberta(true);
    EXPECT_EQ(vermelha.Cor_Numero(), cor);
}

TEST_F(TouchTest, TilesAskingForTheBillAtDifferentMomentsBlinkInStep) {
    QTime agora(20, 0, 1, 0);
    const auto relogioReal = TImage_Quenzo::Relogio_Piscar;
    TImage_Quenzo::Relogio_Piscar = [&] { return agora; };
    TImage_Quenzo a, b;
    a.setPediu_Conta(true);
    agora = agora.addMSecs(370);
    b.setPediu_Conta(true);
    EXPECT_TRUE(a.Piscando());
    EXPECT_TRUE(b.Piscando());
    // Each tile ticks on its own timer; whenever each ticks within a second, both show that
    // second's colour, and the colour changes with the second.
    QSet<QRgb> vistas;
    for (int i = 0; i < 24; ++i) {
        agora = agora.addMSecs(110);
        a.Piscar();
        b.Piscar();
        EXPECT_EQ(a.Cor_Numero(), b.Cor_Numero()) << agora.toString().toStdString();
        EXPECT_EQ(a.Cor_Numero(), agora.second() % 2 ? QColor(Qt::black) : QColor(Qt::white));
        vistas.insert(a.Cor_Numero().rgb());
    }
    TImage_Quenzo::Relogio_Piscar = relogioReal;
    EXPECT_EQ(vistas.size(), 2) << "the number alternates black and white";
}

TEST_F(TouchTest, TileClicksReachTheHandlerWithThePartClicked) {
    TImage_Quenzo tile;
    tile.show();
    QObject *remetente = nullptr;
    tile.setOnClick([&](QObject *s) { remetente = s; });
    QTest::mouseClick(tile.Label_Codigo, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(remetente, tile.Label_Codigo);
    QTest::mouseClick(tile.Image1, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(remetente, tile.Image1);
    int avisos = 0;
    tile.set_OnAlterou_Quantidade([&](QObject *s) { avisos += s == &tile; });
    tile.setDispararEvento(true);
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(tile.DispararEvento());
}

TEST_F(TouchTest, ProductButtonTexts) {
    TBotaoTouch botao;
    EXPECT_EQ(botao.size(), QSize(321, 189));
    botao.setADescricao(QStringLiteral("X-Salada"));
    botao.setACodigo(QStringLiteral("15"));
    botao.setAValor(QStringLiteral("22,00"));
    botao.setAValorPromocao(QStringLiteral("  25,00"));
    botao.setAInformacaoProduto(QStringLiteral("Pão, hambúrguer, alface"));
    EXPECT_EQ(botao.LabelX->text(), QStringLiteral("X-Salada"));
    EXPECT_EQ(botao.Label_Codigo->text(), QStringLiteral("Cód.: 15"));
    EXPECT_EQ(botao.Label_Valor->text(), QStringLiteral("22,00"));
    EXPECT_EQ(botao.Label_Promocao->text(), QStringLiteral("De   25,00"));
    EXPECT_EQ(botao.Memo->toPlainText(), QStringLiteral("Pão, hambúrguer, alface"));

    botao.setACodigo(QStringLiteral("  "));
    EXPECT_EQ(botao.Label_Codigo->text(), QStringLiteral("Cód.: 15")) << "an empty code keeps the label";
    EXPECT_EQ(botao.ACodigo(), QStringLiteral("  "));
    botao.setAValorPromocao(QString());
    EXPECT_EQ(botao.Label_Promocao->text(), QString());

    botao.Limpar();
    for (QLabel *l : {botao.LabelX, botao.Label_Codigo, botao.Label_Valor, botao.Label_Promocao}) EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(botao.Memo->toPlainText().isEmpty());
    EXPECT_EQ(botao.ADescricao(), QStringLiteral("X-Salada")) << "stored values stay";
}

TEST_F(TouchTest, ProductButtonPictures) {
    QImage fundo(20, 20, QImage::Format_RGB32);
    fundo.fill(QColor(10, 20, 30));
    ASSERT_TRUE(fundo.save(pasta.arquivo(QStringLiteral("img_fundo_touch.png"))));
    {
        TBotaoTouch semImagens;  // no img_sem.png: the picture stays empty, no failure
        EXPECT_TRUE(semImagens.Imagem->pixmap().isNull());
        semImagens.setACodigo(QStringLiteral("1"));
        EXPECT_EQ(semImagens.Imagem_Valor->pixmap().toImage().pixelColor(1, 1), QColor(10, 20, 30));
    }
    QImage sem(20, 20, QImage::Format_RGB32);
    sem.fill(QColor(200, 200, 200));
    ASSERT_TRUE(sem.save(pasta.arquivo(QStringLiteral("img_sem.png"))));
    TBotaoTouch botao;
    EXPECT_EQ(botao.Imagem->pixmap().toImage().pixelColor(1, 1), QColor(200, 200, 200));
    QLabel produto;
    QPixmap foto(30, 30);
    foto.fill(QColor(1, 2, 3));
    produto.setPixmap(foto);
    botao.setAEnviarImagem(&produto);
    EXPECT_EQ(botao.Imagem->pixmap().toImage().pixelColor(1, 1), QColor(1, 2, 3));
    EXPECT_EQ(botao.AEnviarImagem(), &produto);
    botao.Limpar();
    EXPECT_EQ(botao.Imagem->pixmap().toImage().pixelColor(1, 1), QColor(200, 200, 200));
}

TEST_F(TouchTest, ProductButtonClicksReachTheHandler) {
    TBotaoTouch botao;
    botao.show();
    QObject *remetente = nullptr;
    int cliques = 0;
    botao.set_OnClick([&](QObject *s) {
        remetente = s;
        ++cliques;
    });
    QTest::mouseClick(&botao, Qt::LeftButton, {}, QPoint(200, 80));
    EXPECT_EQ(remetente, &botao);
    QTest::mouseClick(botao.LabelX, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(remetente, botao.LabelX);
    QTest::mouseClick(botao.Memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(remetente, botao.Memo);
    QTest::mouseClick(botao.Imagem, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(remetente, botao.Imagem);
    EXPECT_EQ(cliques, 4);
}

}  // namespace
