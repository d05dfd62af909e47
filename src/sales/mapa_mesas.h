#pragma once
// What the tables map reads from the database, without the screen: the states of the 270 tables
// (one query for all of them) and the totals and item rows of one table. The benchmarks and the
// tests call these directly.

#include "base/currency.h"

#include <QString>

#include <array>
#include <vector>

class TConsulta;

inline constexpr int kTotalMesas = 270;

enum class TEstadoMesa { Livre, Aberta, Conta, Eletronica };

// "|007ABERTO|012CONTA|031ELETRONICO|": one entry per open order (status "ABERTO" or "CONTA"), the
// word "ELETRONICO" for an open order that the electronic pads feed. `q` is the caller's work
// query, left closed.
QString Ler_Texto_Mesas_Abertas(TConsulta &q);

// The tile's state from that text, tested in the map's order: the bill asked, then open, then
// electronic; free otherwise.
TEstadoMesa Estado_Mesa(const QString &texto, const QString &legenda);

// Every table's state, index 0 being table 001.
std::array<TEstadoMesa, kTotalMesas> Estados_Mesas(const QString &texto);

// A table number as the map shows it: "5" -> "005". The text must be a number (E_Numero).
QString Numero_Mesa_000(const QString &numero);
// The number box on leaving it: a text that is no number becomes "000"; thousands points go.
QString Normalizar_Numero_Mesa(const QString &texto);

// The open order of a table ("ABERTO" or "CONTA"), 0 when the table is not open.
qint64 Pedido_Aberto_Mesa(const QString &mesa);

struct TItemGradeMesa {
    qint64 cd_desc = 0;
    QString codigo;
    QString autoNome;    // name, and " - Obs: " + the note when there is one
    QString produto;     // what the grid's product column shows: autoNome with flavours, options, additions
    QString autoGarcom;  // waiter, after the launch time when there is one
    Currency qtd;
    Currency autoUnitario;  // unit price with the extras per unit
    Currency tx_servico;
    Currency total;
};

struct TTotaisMesa {
    qint64 cd_pedido = 0;
    Currency sub;
    Currency taxa;
    Currency total;
    std::vector<TItemGradeMesa> itens;  // newest first
    bool linhasAltas = false;           // a pizza or an extras row: the grid's rows grow to 40 px
};

// The table's totals and item rows ("000" text of the number box). A table without an open order
// has zero amounts, no rows and key 0.
TTotaisMesa Ler_Totais_Mesa(const QString &mesa);

// One row of an item's detail (flavour, option or paid addition "ADICIONAL").
struct TDetalheItem {
    QString codigo;
    QString nome;
    Currency quant;
    Currency preco;
};
// The grid's product text: a pizza ("PIZZA" in the name) reads name, first flavour, " | " and
// each further flavour, then " +R$price name" per addition; any other item reads name, then
// " | quant - option" per option and " | +R$price name" per addition.
QString Texto_Produto_Grade(const QString &autoNome, const std::vector<TDetalheItem> &detalhes);

// "##,##0.00", the form amounts travel in between screens.
QString Texto_Valor(Currency valor);
// A quantity without its trailing zeros: "1", "1,5", "0,250".
QString Texto_Quantidade(Currency quantidade);
