#include "cash_finance/unit_tecla_valor.h"

#include "shell/comum/funcoes.h"
#include "shell/controles/item_manual.h"

#include <QKeyEvent>
#include <QLineEdit>

bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *k) {
    // Tab and Shift+Tab move on to the next or previous box, whatever text they carry.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
    if (k->text().isEmpty()) return false;
    const std::optional<QChar> tecla = Filtrar_Tecla_Valor(k->text().at(0));
    if (!tecla) return true;
    if (Tecla_Da_Caixa(*tecla)) return false;
    caixa->insert(QString(*tecla));
    return true;
}
