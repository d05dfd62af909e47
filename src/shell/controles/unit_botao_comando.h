#pragma once
// The command buttons, the field order and the capitals-only filters of the document screens (purchase invoice, NF-e, sales
// order and their dialogs). A button is named for the key handlers and the tests, stays out of
// the focus chain so that typing goes on in the fields, and runs its click under the program's
// exception policy.

#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

enum class EstiloBotaoComando {
    Padrao,  // the system's look
    Escuro,  // dark blue panel that sinks under the mouse
};

QPushButton *Botao_Comando(QWidget *tela, QBoxLayout *linha, const QString &nome, const QString &texto, int altura,
                           EstiloBotaoComando estilo, std::function<void()> acao);

// From `de`, the focus goes to the next field of `ordem` the operator can type into (shown,
// enabled, taking the focus and not read-only: a box that only shows a value is passed over); a
// line edit gets its text selected. The order's last field, a Tab stop, is reached even when it only
// shows a value (Enter there finishes the screen). Nothing when `de` is not in `ordem` or is its last.
void Proximo_Campo(const std::vector<QWidget *> &ordem, QWidget *de);

// What is typed in `e` shows in capitals, the cursor staying where it was (the filters of the
// open-document dialogs and the searches compare with capitals).
void Digitar_Maiusculas(QLineEdit *e);
