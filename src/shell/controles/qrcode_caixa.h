#pragma once
// The Pix QR code of a payment: the picture drawn from the copy-and-paste text, its 400 x 400
// copy saved as qrcode.bmp in the program folder, and the QRCODE_CAIXA row of this workstation's
// cash register that a customer-facing display reads.

#include <QImage>
#include <QString>

class TDM2;

// The QR code of the text at one pixel per module with a one-module quiet zone, and its copy
// resized to 400 x 400 with the shared box filter. Null pictures when the text cannot be encoded.
struct ImagensQrCode {
    QImage modulo;
    QImage grande;
};
ImagensQrCode Desenhar_Qr_Code(const QString &texto);

// Saves the 400 x 400 picture as qrcode.bmp in the program folder; false when it cannot.
bool Salvar_Qr_Code_Bmp(const QImage &grande);

// Updates the row of the cash register `caixa` (INI NOME_CAIXA) with today's date, the time, the
// payload and the amount (a Brazilian amount text, "1.234,56"); a database failure is thrown
// (ErroBanco). Then stores qrcode.bmp in the row's picture, where any failure is only reported
// by the false result: the display can live without the picture. With no row for the cash
// register nothing changes.
bool Gravar_QrCode_Caixa(TDM2 &dm, const QString &caixa, const QString &payload, const QString &valor);

// Makes sure the cash point `caixa` has its one row, as the settings save does: the row is
// deleted and inserted again with only its name, in one unit of work. A database failure is
// thrown (ErroBanco).
void Garantir_QrCode_Caixa(TDM2 &dm, const QString &caixa);

// INI NOME_CAIXA: this workstation's cash register name (empty by default).
QString Nome_Caixa();
