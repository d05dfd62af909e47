#pragma once
// Keys typed through the X server itself, as a keyboard or a bar code scanner types them (the
// XTEST extension, which is how such input reaches the server): each key goes to the window the
// server gives the keyboard at that instant, under the window manager's focus rules, never to a
// widget chosen by the test. Only on the xcb platform; elsewhere `disponivel()` is false.
//
// The requests go on the program's own connection to the server, so they reach it after
// everything the program has asked of the server so far (a window it has just hidden is already
// unmapped for them) and before anything it asks later.

#include <QPoint>
#include <QStringList>

#include <chrono>
#include <thread>

class TecladoX11 {
public:
    TecladoX11();
    bool disponivel() const { return conexao_ != nullptr; }

    // The pointer, where the operator's hand left the mouse, in screen coordinates.
    void Mover_Ponteiro(QPoint ponto);

    // The whole of `passos`, key after key, without waiting for the program: "<Enter>", "<Esc>",
    // "<Tab>" and "<F1>" ... "<F12>" are keys; anything else is digits and small letters typed one by one.
    void Digitar(const QStringList &passos);

    // The same keys typed from a keyboard of their own (a connection and a thread apart), `intervalo`
    // between one key and the next, as a scanner types a code while the program goes on with its
    // work: the keys reach the server while the program's windows come and go. Join the thread.
    static std::thread Digitar_Aos_Poucos(const QStringList &passos, std::chrono::microseconds intervalo);

private:
    void *conexao_ = nullptr;
    unsigned raiz_ = 0;
};
