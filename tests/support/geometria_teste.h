#pragma once
// What a store's screen shows of a grid and a dialog, checked on the live widgets: the grid's
// titles whole, no shown column without a title, text readable on its background. The checks
// measure in the program's own font, which main() sets for the whole run and the test main
// leaves at Qt's default.

#include "shell/controles/unit_grade_itens.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's font (Liberation Sans 10, as main() sets it) for as long as the object lives.
// Made before the screen, so that the screen lays itself out in it.
class FonteDoPrograma {
public:
    FonteDoPrograma() : antes_(QApplication::font()) { QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 10)); }
    ~FonteDoPrograma() { QApplication::setFont(antes_); }
    FonteDoPrograma(const FonteDoPrograma &) = delete;
    FonteDoPrograma &operator=(const FonteDoPrograma &) = delete;

private:
    QFont antes_;
};

// A list of faults as one text, a line each, for a readable failure.
inline std::string Juntar(const QStringList &falhas) { return falhas.join(QLatin1Char('\n')).toStdString(); }

// A grid's shown columns (not hidden, wider than nothing).
inline bool Coluna_Mostrada(const QTableView &grade, int coluna) {
    return !grade.isColumnHidden(coluna) && grade.columnWidth(coluna) > 0;
}

inline QString Titulo_Coluna(const QTableView &grade, int coluna) {
    return grade.model()->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Titles the grid's header cuts: a shown column narrower than its title needs in the header's
// font and style, or a header row lower than a line of its font.
inline QStringList Titulos_Cortados(const QTableView &grade) {
    QStringList r;
    const QHeaderView *cabecalho = grade.horizontalHeader();
    for (int c = 0; c < grade.model()->columnCount(); ++c) {
        if (!Coluna_Mostrada(grade, c) || Titulo_Coluna(grade, c).isEmpty()) continue;
        const int precisa = cabecalho->sectionSizeHint(c);
        if (precisa > cabecalho->sectionSize(c))
            r << QStringLiteral("%1: título \"%2\" precisa de %3 px, tem %4")
                     .arg(grade.objectName(), Titulo_Coluna(grade, c))
                     .arg(precisa)
                     .arg(cabecalho->sectionSize(c));
    }
    if (cabecalho->isVisible() && cabecalho->height() < cabecalho->fontMetrics().height())
        r << QStringLiteral("%1: linha de títulos de %2 px para letras de %3 px")
                 .arg(grade.objectName())
                 .arg(cabecalho->height())
                 .arg(cabecalho->fontMetrics().height());
    return r;
}

// Shown columns that have no title.
inline QStringList Colunas_Sem_Titulo(const QTableView &grade) {
    QStringList r;
    for (int c = 0; c < grade.model()->columnCount(); ++c)
        if (Coluna_Mostrada(grade, c) && Titulo_Coluna(grade, c).trimmed().isEmpty())
            r << QStringLiteral("%1: coluna %2 sem título, %3 px").arg(grade.objectName()).arg(c).arg(grade.columnWidth(c));
    return r;
}

// Titled columns standing (partly) past the grid's visible width, the grid scrolled to its left.
inline QStringList Colunas_Fora_Da_Vista(const QTableView &grade) {
    QStringList r;
    int x = 0;
    for (int c = 0; c < grade.model()->columnCount(); ++c) {
        if (grade.isColumnHidden(c)) continue;
        x += grade.columnWidth(c);
        if (Coluna_Mostrada(grade, c) && !Titulo_Coluna(grade, c).isEmpty() && x > grade.viewport()->width())
            r << QStringLiteral("%1: \"%2\" termina em %3 px, a vista tem %4")
                     .arg(grade.objectName(), Titulo_Coluna(grade, c))
                     .arg(x)
                     .arg(grade.viewport()->width());
    }
    return r;
}

// A column narrower than `amostra` needs in the grid's font, `oQue` naming what the sample is.
inline QStringList Coluna_Estreita_Para(const QTableView &grade, int coluna, const QString &amostra, const QString &oQue) {
    const int precisa = grade.fontMetrics().horizontalAdvance(amostra) + 6;
    if (grade.columnWidth(coluna) >= precisa) return {};
    return {QStringLiteral("%1: \"%2\" com %3 px, %4 precisa de %5")
                .arg(grade.objectName(), Titulo_Coluna(grade, coluna))
                .arg(grade.columnWidth(coluna))
                .arg(oQue)
                .arg(precisa)};
}
// A column narrower than a usual product name needs ("QUEIJO …" said nothing of the line).
inline QStringList Coluna_Estreita_Para_Nome(const QTableView &grade, int coluna) {
    return Coluna_Estreita_Para(grade, coluna, QStringLiteral("QUEIJO MUSSARELA KG"), QStringLiteral("um nome de produto"));
}
// A code column narrower than a 13-digit bar code needs ("78912345678…" said nothing of the
// product).
inline QStringList Coluna_Estreita_Para_Codigo(const QTableView &grade, int coluna) {
    return Coluna_Estreita_Para(grade, coluna, QStringLiteral("7891234567895"), QStringLiteral("um código de 13 dígitos"));
}

// The entry boxes of a grid typed line by line, open over a row, each over its column: as far
// from the grid's left edge and one pixel wider (the grid scrolled to its left edge).
inline QStringList Caixas_Fora_Das_Colunas(const TGradeItens &g, const std::vector<QWidget *> &caixas) {
    QStringList r;
    for (int c = 0; c < static_cast<int>(caixas.size()); ++c) {
        const QWidget *w = caixas[static_cast<size_t>(c)];
        if (!w) continue;
        if (w->x() != g.columnViewportPosition(c) || w->width() != g.columnWidth(c) + 1)
            r << QStringLiteral("%1 em x %2, %3 px; a coluna %4 em x %5, %6 px")
                     .arg(w->objectName())
                     .arg(w->x())
                     .arg(w->width())
                     .arg(c)
                     .arg(g.columnViewportPosition(c))
                     .arg(g.columnWidth(c));
    }
    return r;
}

// The item grid new and grown past its last free row (the growth changes the widths): its titles
// whole, with `semTitulo` no shown column without a title, and the entry boxes over their columns.
// With `naVista` every titled column of the new grid within its visible width (a grown grid may
// widen a column past it, as the screen asks); the description (column 1) always wide enough for
// a product's name, the code (column 0) for a 13-digit bar code.
inline void Conferir_Grade_Nova_E_Crescida(TGradeItens &g, const std::vector<QWidget *> &caixas, bool semTitulo, bool naVista = false) {
    for (bool crescida : {false, true}) {
        SCOPED_TRACE(crescida ? "grade crescida" : "grade nova");
        if (crescida)
            for (const int linhas = g.rowCount(); g.rowCount() == linhas;) g.Definir_Celula(g.Proxima_Linha(), 1, QStringLiteral("X"));
        EXPECT_EQ(Juntar(Titulos_Cortados(g)), "");
        if (naVista && !crescida) EXPECT_EQ(Juntar(Colunas_Fora_Da_Vista(g)), "");
        EXPECT_EQ(Juntar(Coluna_Estreita_Para_Nome(g, 1)), "");
        EXPECT_EQ(Juntar(Coluna_Estreita_Para_Codigo(g, 0)), "");
        if (semTitulo) EXPECT_EQ(Juntar(Colunas_Sem_Titulo(g)), "");
        g.Abrir_Editor(0);
        EXPECT_EQ(Juntar(Caixas_Fora_Das_Colunas(g, caixas)), "");
        g.Fechar_Editor();
    }
}

// The contrast ratio of two colours as the web's accessibility rules reckon it (1 to 21).
inline double Contraste(const QColor &a, const QColor &b) {
    const auto luz = [](const QColor &c) {
        const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double la = luz(a), lb = luz(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well a label's text stands out where it is drawn: in a picture of `janela`, the contrast
// between the label's background (its top left pixel) and the pixel of the label that stands out
// most from it (the core of a letter).
inline double Contraste_Rotulo(const QImage &foto, const QWidget &janela, const QLabel &rotulo) {
    const double escala = foto.devicePixelRatio();
    const QRect area(rotulo.mapTo(&janela, QPoint(0, 0)) * escala, rotulo.size() * escala);
    const QColor fundo = foto.pixelColor(area.topLeft());
    double melhor = 1;
    for (int y = area.top(); y <= area.bottom() && y < foto.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < foto.width(); ++x) melhor = std::max(melhor, Contraste(fundo, foto.pixelColor(x, y)));
    return melhor;
}
