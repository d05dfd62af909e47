#pragma once
// Picture routines shared by the receipts, the payment screens and the product registers:
// decoding of stored JPEG and PNG pictures into plain bitmaps, and the box-filter resize that
// brings the Pix QR code to its printed size.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A new bitmap (32-bit RGB, no alpha) with the picture drawn into it over white, so that a
// transparent logo prints on paper as it looks on screen. No value when the bytes are not a
// picture of that format.
std::optional<QImage> Jpeg_Para_Bitmap(const QByteArray &jpeg);
std::optional<QImage> Png_Para_Bitmap(const QByteArray &png);

// The value truncated, plus one when its fraction is 0.5 or more; negative values are only
// truncated towards zero (-2.5 gives -2).
int Arredondar_Inteiro(double valor);

// Resizes origem into destino (width x height) with a box filter: every target pixel is the
// channel average of the block of source pixels it covers, blocks sharing their border row and
// column. Ratios and running ends are single precision, as the printed QR codes were always
// produced. A size of zero or less gives a null target; an empty source a white target.
void Redimensionar_Bitmap(const QImage &origem, QImage &destino, int largura, int altura);

// A QR code of the text's UTF-8 bytes (no byte-order mark, so a bank app checks the CRC over
// exactly the payload): one pixel per module and a quiet zone of one module. Null when the
// text cannot be encoded.
QImage Gerar_Qr_Code(const QString &texto);
// The Pix QR code at its printed size: the code scaled to 400 x 400 pixels.
QImage Qr_Code_Pix(const QString &copiaCola);
