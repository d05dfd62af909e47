#pragma once
// The amount boxes of the cash screens: "." becomes ",", digits, "," and backspace pass, Tab and
// Shift+Tab move between the boxes, anything else is dropped.

#include <QString>

class QKeyEvent;
class QLineEdit;

// Handles a key typed into the amount box; true when the key was consumed (inserted or dropped),
// false when the box should take it as usual.
bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *tecla);
