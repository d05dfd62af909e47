#pragma once
// The two small settings dialogs without their windows: the counter sale's two workstation
// settings, and the body of the e-mail that carries an NF-e to the customer.

#include <QString>

class TDM2;

// ---- counter-sale settings (INI MODO_PDV and SOLICITAR_VENDEDOR)

struct TConfigPdv {
    bool modo_pdv = false;
    bool solicitar_vendedor = false;
};
// Each is on exactly when its key is "1" (default "0").
TConfigPdv Ler_Config_Pdv();
// SOLICITAR_VENDEDOR, then MODO_PDV, "1" or "0".
void Gravar_Config_Pdv(const TConfigPdv &c);

// ---- e-mail body (parametros.corpo_email)

// The built-in body, nine lines, the last one the trade name after five blanks.
QString Corpo_Email_Padrao(const QString &fantasia);
// The stored body, trimmed; the built-in one while the column is empty.
QString Carregar_Corpo_Email(TDM2 &dm, const QString &fantasia);
