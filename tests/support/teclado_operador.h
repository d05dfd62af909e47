#pragma once
// An operator at the keyboard: every key goes to the widget that holds the focus at that moment,
// as a real keyboard's do, so a test walks a window by its own focus moves (Enter, Tab, a
// screen's setFocus) and never types into a box the operator could not be in.

#include "support/base/prazo_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

inline QWidget *Focado() { return QApplication::focusWidget(); }

// The whole of `passos` typed in order. "<Tab>", "<S-Tab>", "<Enter>", "<Esc>", "<F2>" ... "<F12>"
// and "<Del>" are keys; anything else is text typed key by key.
inline void Teclar(const QStringList &passos) {
    static const std::pair<const char *, Qt::Key> kTeclas[] = {
        {"<Tab>", Qt::Key_Tab},     {"<S-Tab>", Qt::Key_Backtab}, {"<Enter>", Qt::Key_Return}, {"<Esc>", Qt::Key_Escape},
        {"<Del>", Qt::Key_Delete},  {"<F2>", Qt::Key_F2},         {"<F3>", Qt::Key_F3},        {"<F4>", Qt::Key_F4},
        {"<F5>", Qt::Key_F5},       {"<F6>", Qt::Key_F6},         {"<F7>", Qt::Key_F7},        {"<F8>", Qt::Key_F8},
        {"<F9>", Qt::Key_F9},       {"<F10>", Qt::Key_F10},       {"<F11>", Qt::Key_F11},      {"<F12>", Qt::Key_F12}};
    for (const QString &passo : passos) {
        QWidget *alvo = Focado();
        ASSERT_NE(alvo, nullptr) << "nenhum widget com o foco para " << passo.toStdString();
        bool tecla = false;
        for (const auto &[nome, k] : kTeclas) {
            if (passo != QLatin1String(nome)) continue;
            QTest::keyClick(alvo, k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            tecla = true;
            break;
        }
        if (!tecla) QTest::keyClicks(alvo, passo);
    }
}

// A click into a box as the operator aims it: at its left end or past its text (right end).
inline void Clicar_Caixa(QWidget *caixa, bool noFim = false) {
    ASSERT_NE(caixa, nullptr);
    const QPoint ponto(noFim ? caixa->width() - 4 : 4, caixa->height() / 2);
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, ponto);
}

// The window shown and active, so that the focus is where the operator's keys go.
inline void Mostrar_Ativa(QWidget *janela) {
    janela->show();
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela, kPrazoTeste));
}
