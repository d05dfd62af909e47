// The on-screen keyboard, offscreen: keys pressed with the mouse, Enter and Esc from the keyboard.

#include "shell/comum/canais_dialogos.h"
#include "shell/controles/unit_teclado_alfa.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void pressionar(Tform_teclado_alfa &t, const QString &c) {
    TTecla *tecla = t.Tecla(c);
    ASSERT_NE(tecla, nullptr) << c.toStdString();
    QTest::mousePress(tecla, Qt::LeftButton);
    QTest::mouseRelease(tecla, Qt::LeftButton);
}

void clicar(TTecla *botao) {
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
}

TEST(Teclado, LettersTypeOnThePressAndTheConfirmKeyAnswers) {
    Canais().Texto_Teclado = QStringLiteral("velho");
    Tform_teclado_alfa t;
    t.Hint = QStringLiteral("ALFA");
    t.show();
    EXPECT_EQ(t.size(), QSize(748, 512));
    EXPECT_TRUE(t.P_alfa->isVisible());
    EXPECT_FALSE(t.p_numerico->isVisible());
    TTecla *a = t.Tecla(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    QTest::mousePress(a, Qt::LeftButton);
    EXPECT_EQ(t.Edit1->text(), QStringLiteral("A")) << "a key acts on the press itself";
    QTest::mouseRelease(a, Qt::LeftButton);
    for (const char *c : {"N", "A", " ", "B"}) pressionar(t, QString::fromLatin1(c));
    EXPECT_EQ(t.Edit1->text(), QStringLiteral("ANA B"));
    EXPECT_EQ(t.Edit1->cursorPosition(), 5);
    clicar(t.Botao(QStringLiteral("Apagar"), false));
    EXPECT_EQ(t.Edit1->text(), QStringLiteral("ANA "));
    // With "ALFA" Enter does nothing.
    QTest::keyClick(t.Edit1, Qt::Key_Return);
    EXPECT_TRUE(t.isVisible());
    clicar(t.Botao(QStringLiteral("Confirmar"), false));
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Texto_Teclado, QStringLiteral("ANA "));
}

TEST(Teclado, AbcConfirmsWithEnterAndClearEmpties) {
    Tform_teclado_alfa t;
    t.Hint = QStringLiteral("ABC");
    t.show();
    pressionar(t, QStringLiteral("Q"));
    clicar(t.Botao(QStringLiteral("Limpar"), false));
    EXPECT_EQ(t.Edit1->text(), QString());
    pressionar(t, QStringLiteral("Z"));
    QTest::keyClick(t.Edit1, Qt::Key_Return);
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Texto_Teclado, QStringLiteral("Z"));
}

TEST(Teclado, NumericPadHidesLettersAndItsPanels) {
    Canais().Texto_Aux.clear();
    Tform_teclado_alfa t;
    t.Hint = QStringLiteral("NUMERICO");
    t.show();
    EXPECT_TRUE(t.p_numerico->isVisible());
    EXPECT_EQ(t.p_numerico->pos(), QPoint(176, 90));
    EXPECT_FALSE(t.P_alfa->isVisible());
    EXPECT_FALSE(t.pn_teclado_abc->isVisible());
    EXPECT_FALSE(t.pn_fechar->isVisible());
    for (const char *c : {"1", "2", ",", "5"}) pressionar(t, QString::fromLatin1(c));
    QTest::keyClick(t.Edit1, Qt::Key_Enter);
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Texto_Teclado, QStringLiteral("12,5"));
    EXPECT_EQ(Canais().Texto_Aux, QStringLiteral("NUMERICO"));
}

TEST(Teclado, EscKeepsTheTextWithoutAResult) {
    Tform_teclado_alfa t;
    t.Hint = QStringLiteral("NUMERICO");
    t.show();
    pressionar(t, QStringLiteral("4"));
    pressionar(t, QStringLiteral("2"));
    QTest::keyClick(&t, Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
    EXPECT_NE(t.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Texto_Teclado, QStringLiteral("42"));
}

TEST(Teclado, SwitchesBetweenLettersAndNumbersAndClosesFromEither) {
    Tform_teclado_alfa t;
    t.Hint = QStringLiteral("ALFA");
    t.show();
    clicar(t.Botao(QStringLiteral("123"), false));
    EXPECT_TRUE(t.p_numerico->isVisible());
    EXPECT_FALSE(t.P_alfa->isVisible());
    pressionar(t, QStringLiteral("9"));
    clicar(t.Botao(QStringLiteral("Teclado ABC"), true));
    EXPECT_TRUE(t.P_alfa->isVisible());
    pressionar(t, QStringLiteral("X"));
    clicar(t.Botao(QStringLiteral("Fechar"), false));
    EXPECT_NE(t.result(), QDialog::Accepted);
    EXPECT_EQ(Canais().Texto_Teclado, QStringLiteral("9X"));
}

TEST(Teclado, TypingIntoACallersLineEditThroughExec) {
    // What a screen does: open the keyboard modally and put the answer into its own box.
    QLineEdit caixa;
    Tform_teclado_alfa t;
    t.Hint = QStringLiteral("NUMERICO");
    QTimer::singleShot(0, &t, [&] {
        for (const char *c : {"3", "0"}) pressionar(t, QString::fromLatin1(c));
        clicar(t.Botao(QStringLiteral("OK"), true));
    });
    if (t.exec() == QDialog::Accepted) caixa.setText(Canais().Texto_Teclado);
    EXPECT_EQ(caixa.text(), QStringLiteral("30"));
}

}  // namespace
