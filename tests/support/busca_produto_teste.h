#pragma once
// The operator's pick in the product search an ordering screen opened: Down from the search box
// into the grid, Down again to each next row, then Enter or a double click on the row.

#include "catalogue/unit_procurar_produtos.h"

#include <QStringList>
#include <QTableView>
#include <QTest>

enum class EscolhaBusca { Enter, DuploClique };

// Picks row `linha` (1 or more) of the open search; what went wrong (empty: nothing). The search
// must close with the pick: one left open is closed here and reported.
inline QStringList Escolher_Na_Busca(Tform_procurar_produtos &p, int linha, EscolhaBusca escolha) {
    QStringList r;
    QTest::keyClick(p.focusWidget(), Qt::Key_Down);
    if (p.focusWidget() != p.DBGrid1) r << QStringLiteral("a seta não levou à grade");
    for (int i = 0; i < linha; ++i) QTest::keyClick(p.DBGrid1, Qt::Key_Down);
    if (p.Linha_Atual() != linha) r << QStringLiteral("linha %1 em vez de %2").arg(p.Linha_Atual()).arg(linha);
    if (escolha == EscolhaBusca::Enter) {
        QTest::keyClick(p.DBGrid1, Qt::Key_Return);
    } else {
        const QRect celula = p.DBGrid1->visualRect(p.Modelo->index(p.Linha_Atual(), 1));
        QTest::mouseDClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    }
    if (p.isVisible()) {
        r << QStringLiteral("a busca ficou aberta depois da escolha");
        p.reject();
    }
    return r;
}
