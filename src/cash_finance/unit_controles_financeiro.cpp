/*
 * Creates finance command buttons as children of the given widget, so a caller need not delete
 * them.
 */
#include "cash_finance/unit_controles_financeiro.h"

#include <QPushButton>

QPushButton *Botao_Financeiro(QWidget *pai, const QString &nome, const QString &texto, const QRect &area, bool semFoco) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(area);
    b->setAutoDefault(false);
    if (semFoco) b->setFocusPolicy(Qt::NoFocus);
    return b;
}
