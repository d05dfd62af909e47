#pragma once
// The operator's pick in the product search an ordering screen opened: the arrows from the search
// box into the grid and down to the row, then Enter or a double click on it.

#include "catalogue/unit_procurar_produtos.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QTableView>
#include <QTest>

enum class EscolhaBusca { Enter, DuploClique };

// Picks the row of product `codigo` in the open search: from the box into the grid, to the
// first row, down to the product's; what went wrong (empty: nothing). The search must close with
// the pick: one left open is closed here and reported.
inline QStringList Escolher_Na_Busca(Tform_procurar_produtos &p, const QString &codigo, EscolhaBusca escolha) {
    QStringList r;
    QTest::keyClick(p.focusWidget(), Qt::Key_Down);
    if (p.focusWidget() != p.DBGrid1) r << QStringLiteral("a seta não levou à grade");
    QTest::keyClick(p.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < p.Modelo->rowCount() && p.Campo_Atual(QStringLiteral("CODIGO")) != codigo; ++i)
        QTest::keyClick(p.DBGrid1, Qt::Key_Down);
    if (p.Campo_Atual(QStringLiteral("CODIGO")) != codigo) r << QStringLiteral("%1 não listado").arg(codigo);
    if (escolha == EscolhaBusca::Enter) {
        QTest::keyClick(p.DBGrid1, Qt::Key_Return);
    } else {
        // The events of a double click, straight to the grid's viewport (the window system's
        // path of QTest's double click reaches no row of a modal window offscreen).
        const QPoint ponto = p.DBGrid1->visualRect(p.Modelo->index(p.Linha_Atual(), 1)).center();
        const QPoint global = p.DBGrid1->viewport()->mapToGlobal(ponto);
        for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                        QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons botoes = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(tipo, QPointF(ponto), QPointF(global), Qt::LeftButton, botoes, Qt::NoModifier);
            QApplication::sendEvent(p.DBGrid1->viewport(), &e);
            if (!p.isVisible()) break;
        }
    }
    if (p.isVisible()) {
        r << QStringLiteral("a busca ficou aberta depois da escolha");
        p.reject();
    }
    return r;
}
