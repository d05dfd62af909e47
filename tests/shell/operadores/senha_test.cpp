// The permission prompt driven with QTest on a real database.
#include "shell/comum/canais_dialogos.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Tests the password prompt that lets another operator authorise an action. SetUp saves Ana, who
// is logged in and holds no code, and Gerente, who holds "98.". A test names the wanted code with
// SetHint, shows the form, types a password and presses Enter, then reads the form's result, the
// global operator and the recorded messages. Acceptance needs a known password and the code, and
// leaves the logged operator in place.
class Senha : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        banco_->executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
        Modo_Nuvem() = TModoNuvem{};
        Reiniciar_Operador();
        dialogosTeste().limpar();
        // The order fixes the codes: Ana is saved first and becomes operator 1, the code set as
        // logged in below.
        for (auto [nome, senha, codigo] : {std::tuple{"Ana", "11", ""}, std::tuple{"Gerente", "99", "98."}}) {
            TDadosOperador d;
            d.nome = QString::fromUtf8(nome);
            d.senha = QString::fromUtf8(senha);
            if (*codigo) d.codigos << QString::fromUtf8(codigo);
            ASSERT_TRUE(Gravar_Operador(d).has_value());
        }
        Operador().Usuario_Nome = QStringLiteral("Ana");
        Operador().Usuario_Codigo = QStringLiteral("1");
    }
    std::unique_ptr<BancoTeste> banco_;
};

TEST_F(Senha, RecusaSenhaSemOCodigoEDesconhecida) {
    // "11" is Ana's valid password but lacks the code, and "55" belongs to nobody; both get the
    // same message.
    for (const char *s : {"11", "55"}) {
        Tform_senha f;
        f.SetHint(QStringLiteral("98."));
        f.show();
        QTest::keyClicks(f.edit_senha, QString::fromLatin1(s));
        QTest::keyClick(f.edit_senha, Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Rejected) << s;
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(dialogosTeste().textos().count(QStringLiteral("Senha inválida")), 2);
}

TEST_F(Senha, AceitaQuemTemOCodigoComCadeadoAbertoUmSegundo) {
    Tform_senha f;
    f.SetHint(QStringLiteral("98."));
    f.show();
    // The padlock is a picture, no character that needs an emoji font.
    EXPECT_TRUE(f.img_cadeado->text().isEmpty());
    // Taken before typing, because the same label shows the open padlock afterwards.
    const QImage fechado = f.img_cadeado->pixmap().toImage();
    ASSERT_FALSE(fechado.isNull());
    EXPECT_NE(fechado.pixelColor(32, 48).alpha(), 0);  // the body is drawn
    EXPECT_NE(fechado, Desenhar_Cadeado(true, 64).toImage());
    QTest::keyClicks(f.edit_senha, QStringLiteral("99"));
    QElapsedTimer t;
    // The key click returns only after the form has handled Enter, so the measured time includes
    // the second during which the open padlock stays in view.
    t.start();
    QTest::keyClick(f.edit_senha, Qt::Key_Return);
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.cadeado_aberto);
    EXPECT_EQ(f.img_cadeado->pixmap().toImage(), Desenhar_Cadeado(true, 64).toImage());
    // The authoriser is stored apart from the logged operator, who is still Ana.
    EXPECT_EQ(Operador().Autorizador_Nome, QStringLiteral("Gerente"));
    EXPECT_EQ(Operador().Usuario_Nome, QStringLiteral("Ana"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(Senha, EscFechaENadaDevolveOTexto) {
    {
        Tform_senha f;
        f.SetHint(QStringLiteral("98."));
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_FALSE(f.isVisible());
    }
    Tform_senha f;
    // With this hint no password is checked: the typed text, quote included, goes to
    // Canais().Texto_Aux. The result is still Rejected, so a caller has to read the text and not
    // the result.
    f.SetHint(QStringLiteral("NADA"));
    f.show();
    QTest::keyClicks(f.edit_senha, QStringLiteral("x'1"));
    QTest::keyClick(f.edit_senha, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(Canais().Texto_Aux, QStringLiteral("x'1"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// Drawn whole over any screen: every pixel of the prompt painted, its edges framed in the header's
// blue, its body white.
TEST_F(Senha, DesenhadaInteiraComMoldura) {
    Tform_senha f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage img = f.grab().toImage();
    // The grabbed image is in device pixels, so the points below are taken from its size and not
    // from the form's.
    ASSERT_EQ(img.size(), f.size() * f.devicePixelRatio());
    const QColor azul(0x0b, 0x2a, 0x5b);
    const int w = img.width(), h = img.height();
    // Middle of the left, right and bottom edges, then two points on the bottom edge five pixels
    // in from its corners.
    for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(5, h - 1), QPoint(w - 6, h - 1)})
        EXPECT_EQ(img.pixelColor(p).rgb(), azul.rgb()) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(w / 2, h - 20), QPoint(20, 60), QPoint(w - 20, h - 20)}) {
        EXPECT_EQ(img.pixelColor(p).rgb(), QColor(Qt::white).rgb()) << p.x() << "," << p.y();
        // White alone would not do: a see-through pixel would let the screen behind show.
        EXPECT_EQ(img.pixelColor(p).alpha(), 255);
    }
}

}  // namespace
