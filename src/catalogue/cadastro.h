#pragma once
// Rules every register of the catalogue shares, apart from its window: codes typed as whole
// numbers, money and quantity texts, and the picture folder's settings.

#include "base/currency.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class TConsulta;

// A code typed as a whole number becomes six digits with leading zeros ("123" -> "000123");
// any other text comes back trimmed and unchanged.
QString Codigo_Seis_Digitos(const QString &codigo);

// "##,##0.00" of the amount a money box holds; `padrao` when it is empty. A text that is no number
// ("12,0012,00") is kept as typed, for the save to refuse it by name rather than store 0,00.
QString Formatar_Valor(const QString &texto, const QString &padrao = QStringLiteral("0,00"));
// The amount a money box holds (thousands dots allowed); no value when it is not a number.
std::optional<Currency> Valor_Campo(const QString &texto);
// The amount, or zero when the box holds no number.
Currency Valor_Ou_Zero(const QString &texto);

// A product code that can name a picture file (here and on the FTP server): letters, digits,
// "_", "-" and "." without "..". Other codes are never used as file names.
bool Codigo_Nome_Arquivo(const QString &codigo);

// The settings of the product pictures (ini_configuracoes.ini, read at each use).
QString Pasta_Imagens();          // `pasta_imagens`, relative to the program folder
bool Forcar_Img115();             // `FORCAR_IMG115` = "1"
int Tam_Img_X();                  // `tam_img_x`, 400
int Tam_Img_Y();                  // `tam_img_y`, 400
