#pragma once
// Stock entries without an invoice (table ENTRADA_ESTOQUE, local only), below their windows.
//
// A save adds each line's quantity × package quantity to the product's stored stock in the
// database itself (never an absolute value worked out on this workstation, which would write
// over the sales other workstations made meanwhile), keeps every decimal, and then mirrors the
// product's resulting stock (and the new average cost, when asked) to the cloud copy. A cancel
// takes back exactly what the entry added. Neither touches combo components or the last-sale
// date: an entry is no sale.

#include "base/currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TLinhaEntrada {
    QString codigo, descricao;
    Currency quant, quant_embalagem = Currency::fromUnits(1), unitario, custo_medio;
    Currency quant_total() const { return quant * quant_embalagem; }
};

struct TProdutoEntrada {
    QString codigo, nome;
    Currency estoque, custo;
};

// The product by code (a number rewritten as six digits), compared in upper case.
std::optional<TProdutoEntrada> Produto_Entrada(const QString &codigo);
// True when a product has exactly that name (compared in upper case).
bool Existe_Produto_Com_Nome(const QString &nome);

// (S × C + Q × U) / (S + Q) at four decimals; none when S + Q is 0.
std::optional<Currency> Custo_Medio(Currency estoque, Currency custo, Currency quantidade, Currency unitario);
// The average as shown: "##,##0.0000" without its last two characters (cut, not rounded).
QString Texto_Custo_Medio(Currency media);

// Saves the lines as one entry in one unit of work; `atualizarCusto` also sets each product's
// cost to the line's average when that is above 0. Each line's average is worked out from the
// product's row inside the unit (the line's own `custo_medio` is what the screen showed). Returns
// the entry number (0 when there were no lines or the writer refused).
qint64 Gravar_Entrada(const std::vector<TLinhaEntrada> &linhas, bool atualizarCusto);

// "<000000> - <operator> - <date> - <time>", newest first.
QStringList Lista_Entradas();
// The entry number of a list item (its first six characters); 0 when there is none.
qint64 Numero_Da_Entrada(const QString &item);
// Takes the entry's quantities out of stock and deletes its lines, in one unit of work.
bool Cancelar_Entrada(qint64 numero);
// Previews the entry's A4 report (company block, logo of the settings row, title `titulo`).
// False when the entry has no lines or the logo could not be read (the operator was told).
bool Imprimir_Entrada(qint64 numero, const QString &titulo);
