#pragma once
// The calculated item texts of the receipt and ticket forms: the item name with its note, its
// options (or pizza flavours) and its paid extras, one per memo line. The pieces are trimmed
// before they are joined; CR LF starts the note, a single CR every option and extra line.

#include "base/currency.h"

#include <QString>
#include <QVariant>

class TDM2;

// The tables of options and extras, by the area whose items they belong to.
enum class TabelaAdicionais { Mesas, Comanda, Pedidos };

// Name alone, or name + CR LF + prefix + note when the note is not empty.
QString Texto_Item_Simples(const QString &nome, const QString &obs, const QString &prefixo = QStringLiteral("Obs: "));

// The item text with its options ("<QUANT> - <nome>") and extras ("+R$<preco> <nome>"). Options
// and extras are looked up by the item's key in the area's own table first and, when that has
// none, in the delivery table. A key that is not a number finds nothing.
QString Texto_Item_Com_Opcoes(TDM2 &dm, const QString &nome, const QString &obs, const QVariant &cd_desc,
                              TabelaAdicionais primeiraTabela);

// The pizza text: name and note, one line per flavour (name only) and one per extra, all from
// the table orders' table (no second table).
QString Texto_Pizza(TDM2 &dm, const QString &nome, const QString &obs, const QVariant &cd_desc);

// A quantity as its plain number: decimal comma, no grouping, no trailing zeros (1, 0,5, 1,25).
QString Quantidade_Simples(Currency quantidade);
