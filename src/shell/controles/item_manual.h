#pragma once
// The rules of the manual item entry of the quote and sales-order grids: what an amount that is no
// number is told, how a unit price is rewritten when the box is left, and the item handed to the grid.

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

// What an amount box says of a text its keys let through that is no number ("1,2,3"), naming the
// box when the screen has several. Such a text is refused where it would be saved, never taken as
// 0,00.
QString Texto_Valor_Invalido(const QString &digitado, const QString &rotulo = {});

// A quantity some sale has: a number of at most five digits before the comma and three after it,
// the quantity boxes' own format ("##,##0.000", up to 99.999,999). A bar code read into a quantity
// box (8 to 14 digits) is none. An empty text is none either; each box gives it its own meaning.
inline constexpr int kDigitosInteirosQuantidade = 5;
inline constexpr int kDecimaisQuantidade = 3;
bool E_Quantidade(const QString &texto);
// A quantity box's text that is a number but no quantity (a bar code read into the box): the
// line's amount box shows nothing for it, never the code's digits times the price, since the box
// refuses it and no sale will charge it.
bool Quantidade_Sem_Total(const QString &texto);
// What a quantity box says of a text that is no quantity, naming the box.
// `dica_codigo_barras` follows the words when the text looks like a bar code: where the screen can
// launch what a scanner reads without passing by its quantity, it says how.
QString Texto_Quantidade_Invalida(const QString &digitado, const QString &rotulo = {}, const QString &dica_codigo_barras = {});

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
