#pragma once
// The amount boxes of the cash screens: "." becomes ",", digits, "," and backspace pass, Tab and
// Shift+Tab move between the boxes, anything else is dropped.

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QKeyEvent;
class QLineEdit;

// Handles a key typed into the amount box; true when the key was consumed (inserted or dropped),
// false when the box should take it as usual.
bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *tecla);

// The first box whose text the keys let through but that is no number ("50,250,00"): the operator
// is told, naming the box by its caption when one is given, and the box takes the focus back with
// its text selected, so the amount is typed again instead of being saved as nothing. An empty box
// passes (each screen gives it its own meaning). The refused box, or nullptr when every box holds
// a number.
QLineEdit *Recusar_Valor_Invalido(std::initializer_list<std::pair<QLineEdit *, QString>> caixas,
                                  const std::function<bool(const QString &)> &e_valor = {});
