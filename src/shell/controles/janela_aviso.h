#pragma once
// The small window of a busy notice (a report being made, a device or service awaited): its text
// in bold over "Aguarde...", framed, centred on the screen and above every window, the screens'
// shades included (they are laid over the screen without the window manager, and a window it
// manages would be drawn under them). One look for every wait of the program.

#include <QString>

class QFrame;

// Shown at once; `nome` names the window and, after "lb_", its text's label. The window deletes
// itself when it is closed.
QFrame *Mostrar_Janela_Aviso(const QString &texto, const QString &nome);
