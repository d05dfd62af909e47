#pragma once
// How a text box is entered, for every window of the program at once: a box reached by the
// keyboard (Enter, Tab, Shift+Tab, a shortcut) or given the focus by the program holds its whole
// text selected, so that what the operator types replaces it; a click into a box holding an amount
// the program put there (a default "1", "0,00", a prefilled price) selects it too, since the
// operator clicked it to type a new amount. A masked box (a date, a CPF) holding a value is taken
// whole by a click unless the operator is typing in it; else the click never leaves the cursor
// past its first blank, so what is typed lands whole. Anywhere else a click places the cursor.
//
// One application-wide filter, installed once by the program's start-up (and by the tests' main),
// so no window has to ask for it box by box.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLineEdit;

class TSelecaoAoEntrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    bool entrarPeloTeclado(QObject *alvo, QEvent *evento, QLineEdit *caixa);
    // A click into a box with an input mask (dates, CPF, hours), on the button's release;
    // `entrando`: nothing was typed into the box since it got the focus.
    static void entrarPeloCliqueComMascara(QLineEdit *caixa, bool entrando);
    void anotarDigitacao(QObject *alvo, const QKeyEvent *tecla);

    // The box a mouse press has just landed in, selected on that press's release (the box's own
    // press handler places the cursor after the focus arrives).
    QPointer<QLineEdit> clicada_;
    // The masked box the operator has typed into since it got the focus.
    QPointer<QLineEdit> digitada_;
    // The box that had the keyboard when its window lost it to another window.
    QPointer<QWidget> interrompida_;
    // The object whose focus event the filter is handing on itself, so it is not taken twice.
    QObject *entregando_ = nullptr;
};

// Installs the rule on the running application (once; a second call does nothing).
void instalarSelecaoAoEntrar();

// Whether the box is the one its window is handing the keyboard back to after a question or a
// message, with what the operator typed there kept as it was (the cursor where it stood): asked
// while the box's focus-in event is being delivered. A window that selects a box's text when the
// box is entered leaves that one alone, or the next key wipes what was typed.
bool Caixa_Devolvida(const QObject *caixa);

// Whether a focus-out event (`evento`) is the operator leaving the box (Tab, Enter, a click
// elsewhere), not a question, a search or a list taking the focus for a moment: a box's exit rule
// (a code filled out, a number looked up, an amount reformatted) runs only then, so the box comes
// back as it was typed.
bool Saida_Pelo_Operador(const QEvent &evento);

// Whether a click into the box selects its text: an amount set by the program, not typed.
bool valorPreenchidoPeloPrograma(const QLineEdit *caixa);
