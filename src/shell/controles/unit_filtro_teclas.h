#pragma once
// The one key rule of every box that filters what is typed (amounts, quantities, codes), on every
// window: the box drops only the characters its rule does not take; the keys that edit or move
// (arrows, Home, End, Delete, Backspace, Tab, Shift+Tab, Enter, Esc, the function keys and every
// Ctrl or Alt shortcut: Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z...) always reach the box or its
// window as they would without a filter.
//
// Tab and Shift+Tab themselves are the shell's entry rule (unit_selecao_caixas): they move to the
// next or previous box that takes typing before any window's filter or grid sees them.

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

// What a filtered box takes besides the editing keys.
enum class RegraTeclas {
    Valor,    // an amount or a quantity: digits and the decimal comma; a '.' typed becomes ','
    Digitos,  // a code, a count or a term in days: digits only
};

// Whether the key edits or moves rather than types a character: it is never filtered.
bool Tecla_De_Edicao(const QKeyEvent *tecla);

// Whether the rule takes the character as it is typed (a '.' in an amount is taken as ',').
bool Caractere_Aceito(QChar c, RegraTeclas regra);

// Handles a key typed into the box under its rule; true when the key was consumed (a ',' put in
// for a '.', or a character dropped), false when the box should take it as usual.
bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *tecla, RegraTeclas regra = RegraTeclas::Valor);

// The rule installed on the box as a filter of its own (it belongs to the box), for windows that
// have no key handling of their own for it.
void Filtrar_Teclas(QLineEdit *caixa, RegraTeclas regra = RegraTeclas::Valor);

// Whether the operator can type into the widget now: shown, enabled and not a read-only box. The
// Enter order and Tab pass over the others.
bool Aceita_Digitacao(const QWidget *w);

// The widget Tab (or Shift+Tab, `proxima` false) leads to from `de`: the next one of its window's
// focus chain that takes typing and is reached by Tab, whatever grid or read-only box lies between
// (a grid is never a stop); null when there is none other.
QWidget *Caixa_Vizinha(QWidget *de, bool proxima);

// The shell's Tab rule, run by its application-wide entry filter before the key reaches the
// focused widget: Tab or Shift+Tab typed in a box goes to the box Caixa_Vizinha names, and is
// taken (true). A text area that takes Tab as a character, a grid that moves between its own
// cells with Tab (and the cell editors it opens), and popups keep the key.
bool Tab_Entre_Caixas(QObject *alvo, QKeyEvent *tecla);
