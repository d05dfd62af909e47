#pragma once
// Code 128 bar codes of the printed fiscal keys.

#include <QImage>
#include <QString>

// One pixel per module, one pixel high, with a quiet zone of ten modules each side: the report
// stretches it to its box. An even run of digits is coded in subset C. Null when the text
// cannot be coded.
QImage Gerar_Codigo_128(const QString &texto);
