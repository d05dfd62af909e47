#pragma once
// Code 128 bar codes of the fiscal prints (the access key of the DANFE, the event print and the
// SAT receipt). A text of digits only, of even length, is encoded in code set C throughout.

#include <QImage>
#include <QString>

// One pixel per module, no quiet zone, bars black on white, `altura` pixels high. A null image
// when the text cannot be encoded (empty, or a character Code 128 has no place for).
QImage Gerar_Codigo_Barras_128(const QString &texto, int altura = 1);

// The same bars stretched by whole modules to at most `largura` pixels (at least one pixel per
// module) so that a reader still finds every bar after the report scales the picture.
QImage Codigo_Barras_128_Na_Largura(const QString &texto, double largura, int altura);
