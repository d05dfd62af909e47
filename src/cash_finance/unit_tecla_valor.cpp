#include "cash_finance/unit_tecla_valor.h"

#include "shell/controles/item_manual.h"

#include <QKeyEvent>
#include <QLineEdit>

bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *k) {
    if (k->text().isEmpty()) return false;
    const std::optional<QChar> tecla = Filtrar_Tecla_Valor(k->text().at(0));
    if (!tecla) return true;
    if (*tecla == QChar(8)) return false;
    caixa->insert(QString(*tecla));
    return true;
}
