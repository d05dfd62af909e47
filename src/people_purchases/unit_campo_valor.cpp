/*
 * Filters the keys typed into an amount box: returning false lets the key through and true
 * swallows it.
 */
#include "people_purchases/unit_campo_valor.h"

#include <QKeyEvent>
#include <QLineEdit>

void TFiltroValor::Instalar(QLineEdit *campo) { campo->installEventFilter(new TFiltroValor(campo)); }

bool TFiltroValor::eventFilter(QObject *alvo, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const QString t = k->text();
    // Keys with no text, such as the arrows, and Ctrl combinations such as Ctrl+C pass untouched.
    if (t.isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
        k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape || (k->modifiers() & Qt::ControlModifier))
        return false;
    auto *campo = qobject_cast<QLineEdit *>(alvo);
    if (!campo) return false;
    if (t == QLatin1String(".")) {
        campo->insert(QStringLiteral(","));
        return true;
    }
    // "7" passes, "x" is dropped.
    return !(t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char(',')));
}
