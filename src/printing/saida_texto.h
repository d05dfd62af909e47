#pragma once
// The printed lines of a report on a 40- or 32-column grid, for tests and diagnostics. Each
// text line of the layout is put at the column its position maps to (left, centred or
// right-aligned as printed); pieces that share a printed line share a text line; solid rules
// become dashes and dotted rules dots. Lines keep their words as the printout breaks them, and
// a text longer than the grid is kept whole rather than cut. A memo's empty line is an empty
// text line; a hidden element leaves its space on paper but no text line. Pictures are left
// out (the layout tells where they went).

#include <QStringList>

class Relatorio;
struct Disposicao;

QStringList Linhas_Texto(const Disposicao &disposicao, int colunas, bool comReguas = true);
// Empty when there is nothing to print.
QStringList Linhas_Texto(const Relatorio &relatorio, int colunas, bool comReguas = true);
