#pragma once
// The product search's statements and the search it remembers between openings. Every statement
// selects the same columns (price 1 under the name VALOR_HOJE) and takes the typed text only as a
// bound value.

#include <QString>
#include <QVariantList>

#include <optional>

// A statement of the search with its bound values.
struct TSqlBusca {
    QString sql;
    QVariantList valores;
    bool vazio() const { return sql.trimmed().isEmpty(); }
};

// The last search of the product search window, kept for the whole run: its statement, the text
// of its box and the code of its current row. An opener that wants its operator's text searched
// afresh sets Busca_Produto_Texto and clears Busca_Produto_SQL before showing the window.
struct TBuscaProduto {
    TSqlBusca Busca_Produto_SQL;
    QString Busca_Produto_Texto;
    QString Busca_Produto_Posicao;  // code of the current row; empty: the first row

    void Preparar(const QString &texto) {
        Busca_Produto_Texto = texto;
        Busca_Produto_SQL = {};
    }
    void Limpar() { *this = TBuscaProduto{}; }
};

TBuscaProduto &Busca_Produto();

namespace Sql_Busca_Produto {
TSqlBusca Todos();
// Names beginning with the text (upper-cased); an empty text lists every product.
TSqlBusca Prefixo(const QString &texto);
// Names containing the text.
TSqlBusca Contem(const QString &texto);
// The code exactly as given (a number rewritten with six digits).
TSqlBusca Codigo_Exato(const QString &codigo);
// The code, upper-cased.
TSqlBusca Codigo(const QString &texto);
TSqlBusca Barra(const QString &texto);
} // namespace Sql_Busca_Produto

// What Enter does with the text of a search box: a whole or decimal number in the program's
// format becomes the six-digit code of its nearest whole number ("12" -> "000012", "12,6" ->
// "000013"). A text with a "." is no number here ("1.5", "2.000"): it is searched as text.
// No value when the text is not a number.
std::optional<QString> Codigo_Numero_Digitado(const QString &texto);
