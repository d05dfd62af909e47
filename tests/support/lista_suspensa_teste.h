#pragma once
// A drop-down's open list driven as the operator drives it: opened, an entry clicked on the list's
// viewport (one whole click, or the press and the release a real mouse sends), an entry reached
// with the arrows and taken with Enter, or the list closed with Escape. Each answers what went
// wrong, empty when the box ended as the operator meant.

#include <QString>

class QComboBox;

enum class CliqueLista {
    Inteiro,           // QTest's click: press and release together
    PressionarSoltar,  // a press, then a release at the same place
};

// The list is up and is the popup that takes the keys and the mouse.
bool Abrir_Lista(QComboBox *c);

// Opens the list and clicks entry `linha`; the list closes and the box shows that entry.
QString Clicar_Na_Lista(QComboBox *c, int linha, CliqueLista modo);

// Opens the list, walks to entry `linha` with the arrows and takes it with Enter.
QString Teclar_Na_Lista(QComboBox *c, int linha);

// Opens the list and closes it with Escape: only the list closes, the box keeps its entry and
// its window stays.
QString Escapar_Da_Lista(QComboBox *c);
