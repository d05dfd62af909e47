#pragma once
// Laid-out pages written as PDF by the program itself: texts as runs of glyphs of their embedded
// TrueType fonts, rules, frames, fills and pictures, as the painter's PDF writer draws them.
// That writer puts out every glyph as a text operator of its own with its place written out,
// which for a year's list on the roll was most of the time spent saving it.

#include <QByteArray>
#include <QString>

#include <optional>

struct Disposicao;

// The PDF's bytes; none when a page holds what it does not write (an underlined text, a font
// without TrueType outlines), for the painter's writer to write instead.
std::optional<QByteArray> Escrever_Pdf_Proprio(const Disposicao &disposicao, const QString &titulo);
