#pragma once
// The whole-table commands of the tables map that write: the bill request and its undo, what the
// closing screen is prepared with, what a confirmed closing writes (sold products with their
// stock, the order's closing columns, the clean-up of the table's work rows, the production
// rows, the table released from the electronic pads in the cloud) and what a refused closing
// removes. Each write runs in one unit; the bill is printed by the caller after the commit.

#include "base/currency.h"

#include <QString>

#include <vector>

// F1: the order waits for its bill ("CONTA"); F2: launches are taken again ("ABERTO").
void Pedir_Conta_Mesa(qint64 cd_pedido);
void Reativar_Mesa(qint64 cd_pedido);

// What the closing screen shows besides the map's totals.
struct TPreparoFechamento {
    Currency parciais;  // partial payments already received
    Currency couvert;   // the cover-charge item's total (the first one)
};
TPreparoFechamento Preparar_Fechamento_Mesa(qint64 cd_pedido);

// Leftovers of an earlier closing attempt of the order: its payment and receipt rows.
void Limpar_Tentativa_Fechamento(qint64 cd_pedido);

struct TFechamentoPedido {
    qint64 cd_pedido = 0;
    QString mesa;          // Mesa_Fechamento, "000"
    Currency subtotal;     // the map's sub-total (cover item included)
    Currency taxa;         // Valor_Taxa_Servico as the closing screen leaves it
    Currency total;        // Valor_Total_Pagar as the closing screen leaves it
    Currency troco;        // the closing screen's lb_troco.Hint
};

// DESCONTO and ACRESCIMO of the closed order: S = sub-total + charge, T = amount paid now; the
// partial payments thus count as discount (T starts at the total less them).
struct TAjusteFechamento {
    Currency desconto;
    Currency acrescimo;
};
TAjusteFechamento Ajuste_Fechamento(Currency subtotal, Currency taxa, Currency total);

// After the closing screen returned OK: everything the closing writes, in one unit (the cloud
// statements follow its commit). Throws on a database error, with nothing written.
void Gravar_Pedido_Fechado(const TFechamentoPedido &f);

// Gravar_Pedido_Fechado, and when it fails what the closing screen wrote goes too (payments,
// receipts, receivables and the employee entries `lancamentosFuncionario`): the table stays open
// with nothing of the closing but the record of a document already issued, which the next
// closing uses. Empty when the table closed; otherwise the message to show.
QString Concluir_Pedido_Fechado(const TFechamentoPedido &f, const std::vector<qint64> &lancamentosFuncionario);

// After the closing screen returned anything else: the pending-note receivables of the order.
void Desfazer_Fechamento_Recusado(qint64 cd_pedido);

// The consumption view of a table: items summed by code, name and unit price, partial payments.
struct TLinhaConsumo {
    QString codigo, nome;
    Currency qtd, unitario, total;
};
struct TLinhaParcial {
    QString forma;
    Currency valor;
};
struct TConsumoMesa {
    std::vector<TLinhaConsumo> itens;
    std::vector<TLinhaParcial> parciais;
    Currency sub, taxa, parcial;
    Currency aPagar() const { return sub + taxa - parcial; }
};
TConsumoMesa Consumo_Mesa(qint64 cd_pedido);
