#pragma once
// The product search's statements and the search it remembers between openings. Every statement
// selects the same columns (price 1 under the name VALOR_HOJE) and takes the typed text only as a
// bound value.

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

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

class TConsulta;

// A search's rows read a batch at a time on a connection of its own (read as committed at each
// statement), so that a long list shows its first rows without reading the rest: the grid asks
// for more as it scrolls. Failures are thrown as ErroBanco.
class TLeituraBusca {
public:
    TLeituraBusca();
    ~TLeituraBusca();
    TLeituraBusca(const TLeituraBusca &) = delete;
    TLeituraBusca &operator=(const TLeituraBusca &) = delete;

    void Abrir(const TSqlBusca &sql, int primeiras = 100);
    int Lidas() const { return static_cast<int>(linhas_.size()); }
    bool Ha_Mais() const { return !fim_; }
    // Reads up to n more rows; Ler_Ate reads until the row exists (or the rows end).
    void Ler_Mais(int n);
    void Ler_Ate(int linha);
    void Ler_Todas();
    int Coluna(const QString &campo) const { return campos_.indexOf(campo.toUpper()); }
    // The value as read (texts without the blank padding of fixed-width columns); null outside.
    QVariant Valor(int linha, int coluna) const;

private:
    QString nome_;
    std::unique_ptr<TConsulta> q_;
    std::vector<QVariantList> linhas_;
    QStringList campos_;
    bool fim_ = true;
};
