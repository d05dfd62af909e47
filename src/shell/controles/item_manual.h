#pragma once
// The rules of the manual item entry of the quote and sales-order grids: what the amount boxes
// accept, how a unit price is rewritten when the box is left, and the item handed to the grid.

#include <QChar>
#include <QString>

#include <optional>

// The item fields of the target screen, as the grid's own item routine reads them.
struct ItemManual {
    QString codigo;     // "MANUAL"
    QString descricao;
    QString quantidade; // as typed
    QString unitario;   // "##,##0.00"
    QString desconto;   // "0"
    QString total;      // quantity x unit price, "##,##0.00"
};

// What a key typed in the quantity or unit-price box becomes: "." turns into ","; digits, ","
// pass; backspace and Tab pass too, for the box to handle as usual (Tab moves to the next box);
// anything else is dropped (no value).
std::optional<QChar> Filtrar_Tecla_Valor(QChar tecla);
// Whether the filtered key is one the box handles itself rather than a character to insert.
inline bool Tecla_Da_Caixa(QChar tecla) { return tecla == QChar(8) || tecla == QLatin1Char('\t'); }

// The unit price when its box is left: a number is rewritten "##,##0.00", anything else "0,00".
QString Formatar_Unitario(const QString &texto);

// The item built from the three boxes, or the message for the operator (and the box to focus:
// 0 description, 2 unit price) when something is missing.
struct ResultadoItemManual {
    std::optional<ItemManual> item;
    QString mensagem;
    int campo = -1;
};
ResultadoItemManual Montar_Item_Manual(const QString &descricao, const QString &quantidade, const QString &unitario);
