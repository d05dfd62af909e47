#pragma once
// Answering a modal window the code under test opens with exec().

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `acao` on the modal window of type Tela once it shows; a window the action leaves open is
// closed without an answer.
template <class Tela>
inline void aoAbrir(std::function<void(Tela &)> acao, int tentativas = 200) {
    QTimer::singleShot(5, [acao = std::move(acao), tentativas]() mutable {
        auto *t = qobject_cast<Tela *>(QApplication::activeModalWidget());
        if (!t) {
            if (tentativas > 0) aoAbrir<Tela>(std::move(acao), tentativas - 1);
            return;
        }
        acao(*t);
        if (t->isVisible()) t->reject();
    });
}
