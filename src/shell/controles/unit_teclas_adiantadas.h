#pragma once
// Keys typed ahead of a closing. While a closing still issues its fiscal document and prints, the
// operator types on (the confirming Enter, the next pad or table number): the window system
// queues those keys for the window that holds the keyboard, the closing screen, and the program
// takes them only when the closing is back in its event loop. Then they are handed out one after
// the other, the later ones still to the closing screen after the first has closed it: a hidden
// window, which does nothing with them. So were the digits of the next pad lost.
//
// A guard of this class, alive from before the closing screen shows until the screen under it has
// put the focus on its next box, keeps every key the program hands to a window already hidden
// (the closing screen, or a window it opened and closed) and then gives them, whole and in their
// order, to that box's window once it has the keyboard back: each key to the widget that holds the
// focus when its turn comes (an Enter that moves the focus on takes the following keys with it).
// Keys typed meanwhile wait behind them. A window still on screen (the closing itself, a message
// or a printer choice the operator must answer) gets its keys as always.
//
// The front's own window is kept from too, until the box has the keyboard: once the closing's
// window is gone the window system may hand the next keys to the front before the program has
// activated it (no window has the keyboard for a moment, and the key goes to the window under it),
// while the front still finishes the sale and empties its boxes for the next one: a scanner's first
// digit went into the box about to be emptied, or was replaced by the next, and a cut code is
// another product's. While the closing is open the front is blocked under it and gets no key.
//
// The pattern of every front that opens a closing:
//     TTeclasAdiantadas adiantadas(this);    // before the closing screen is shown
//     ... show the closing, finish it, focus the next box ...
//     adiantadas.Entregar(caixa);           // the last step of every way out

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

class TTeclasAdiantadas : public QObject {
public:
    // `frente`: the window that opens the closing and gets the keys back.
    explicit TTeclasAdiantadas(QWidget *frente);
    ~TTeclasAdiantadas() override;
    TTeclasAdiantadas(const TTeclasAdiantadas &) = delete;
    TTeclasAdiantadas &operator=(const TTeclasAdiantadas &) = delete;

    // Stops keeping keys here and hands those kept to the box's window (its focused widget, the
    // box when none), as soon as that window has the keyboard.
    void Entregar(QWidget *caixa);

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    std::vector<std::unique_ptr<QKeyEvent>> teclas_;
    QPointer<QWidget> frente_;
    bool ativo_ = true;
};

// A key the program reads only after the window it was typed into has closed (a question answered
// with Enter and the next keys typed at once reach the program together): typed again into
// `janela`'s focused box once that window has the keyboard, behind any such key before it and
// ahead of the keys typed after it.
void Entregar_Tecla_Depois(QWidget *janela, const QKeyEvent &tecla);
