#pragma once
// "Novo (F2)" of the registers: empties the typing controls of a form, however deeply nested.

class QWidget;

// Every line edit (masked ones included) and plain or rich text box becomes empty, and every
// combo box shows an empty text (an editable one loses its typed text, a list-only one its
// selection). The line edits that spin boxes and combo boxes use inside them are theirs and
// left alone, as are all other controls.
void Limpar_Campos(QWidget *form);
