#pragma once
// The calculated item texts of the receipt and ticket forms: the item name with its note, its
// options (or pizza flavours) and its paid extras, one per memo line. The pieces are trimmed
// before they are joined; CR LF starts the note, a single CR every option and extra line.

#include "base/currency.h"

#include <QString>
#include <QVariant>

#include <vector>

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

// ---- Delivery order forms

// The product's description for an item code; a numeric code is looked up with six digits
// ("42" -> "000042"). Empty when there is no such product.
QString Descricao_Produto(TDM2 &dm, const QString &codigo);

// Kitchen ticket: name (and " - " + the product's description when given), the note under the
// prefix, the options (the name alone on pizzas, "<QUANT> - <nome>" otherwise) looked up in the
// table orders' table and then the delivery table, and "+Adicional: <nome>" per extra.
QString Texto_Comanda_Entrega(TDM2 &dm, const QString &nome, const QString &descricaoProduto, const QString &complemento,
                              const QString &codigo, const QVariant &cd_desc, const QString &prefixoObs);
// Receipt item: name (and the product's description when given), the note, one line
// "<QUANT> - <nome>" per option and, on the same line, " +R$<preco> <nome>" per extra, from the
// delivery table.
QString Texto_Descricao_Entrega(TDM2 &dm, const QString &nome, const QString &descricaoProduto, const QString &complemento,
                                const QVariant &cd_desc);
// Receipt item on 32 columns: name, the product's description and the options joined on the
// item's line (" BACON | OVO"), then the note; extras are not printed.
QString Texto_Descricao_Entrega_32(TDM2 &dm, const QString &nome, const QString &descricaoProduto, const QString &complemento,
                                   const QVariant &cd_desc);
// Receipt pizza: name, note, one line per flavour and one "+R$<preco> <nome>" per extra, from the
// delivery table.
QString Texto_Pizza_Entrega(TDM2 &dm, const QString &nome, const QString &complemento, const QVariant &cd_desc);

// The delivery detail rows (pedidos_descricao_adicion) of every line of one order, read in one
// query. While it lives, the receipt and ticket lookups of those lines on the same data container
// are answered from it, so a long order costs two queries instead of one per line. `linhas` is
// a select of the lines' cd_desc with the bound parameter :chave.
class TDetalhesPedidoLidos {
public:
    TDetalhesPedidoLidos(TDM2 &dm, const QString &linhas, const QVariant &chave);
    ~TDetalhesPedidoLidos();
    TDetalhesPedidoLidos(const TDetalhesPedidoLidos &) = delete;
    TDetalhesPedidoLidos &operator=(const TDetalhesPedidoLidos &) = delete;
};

// App order item (options and extras of the cloud copy, read by the caller).
struct AdicionalApp {
    QString codigo;
    QString nome;
    Currency preco;
};
QString Texto_Item_App(const QString &nome, const QString &descricaoProduto, const QString &obs,
                       const std::vector<AdicionalApp> &adicionais);
