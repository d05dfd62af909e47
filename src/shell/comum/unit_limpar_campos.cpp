/*
 * Empties a form by walking all its descendants at any depth and choosing how to clear each one by
 * its class.
 */
#include "shell/comum/unit_limpar_campos.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void Limpar_Campos(QWidget *form) {
    if (!form) return;
    const auto filhos = form->findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            QWidget *dono = edit->parentWidget();
            // The recursive search also returns these inner edits; a combo box's text is emptied
            // in its own branch.
            if (qobject_cast<QAbstractSpinBox *>(dono) || qobject_cast<QComboBox *>(dono)) continue;
            edit->clear();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->setCurrentIndex(-1);
            // With the index already at -1, setCurrentIndex changes nothing and typed text would
            // stay.
            if (combo->isEditable()) combo->clearEditText();
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            memo->clear();
        } else if (auto *rico = qobject_cast<QTextEdit *>(w)) {
            rico->clear();
        }
    }
}
