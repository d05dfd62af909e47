#pragma once
// The whole-table commands of the tables map that write: the bill request and its undo, what the
// closing screen is prepared with, what a confirmed closing writes (sold products with their
// stock, the order's closing columns, the clean-up of the table's work rows, the production
// rows, the table released from the electronic pads in the cloud) and what a refused closing
// removes. Each write runs in one unit; the bill is printed by the caller after the commit.
//
// Several workstations close tables of one database. A closing claims its table's order before
// its screen opens (Limpar_Tentativa_Fechamento) and keeps the claim until the table is closed or
// the closing given up; each of its saves checks inside its own unit that the order is still
// open and still its own, and that the items still give the bill the screen showed. A second
// workstation is refused while the claim's connection lives; a claim whose workstation died is
// taken over, and what its attempt left (payments, receipts, sold products, receivables, employee
// entries) is removed first. Every removal of a mirrored row goes through the record writer, so
// the cloud loses it too.

#include "base/currency.h"
#include "sales/reserva_fechamento.h"

#include <QByteArray>
#include <QString>

#include <vector>

// F1: the order waits for its bill ("CONTA"); F2: launches are taken again ("ABERTO").
void Pedir_Conta_Mesa(qint64 cd_pedido);
void Reativar_Mesa(qint64 cd_pedido);

// The bill of a table as its item rows give it.
struct TContaMesa {
    Currency subtotal;       // the items' totals, the cover item included
    Currency taxa;           // the items' service charges
    int itens = 0;
    QByteArray assinatura;   // of the rows' keys, quantities and amounts: equal only for the same rows
    bool lida() const { return !assinatura.isEmpty(); }
};
TContaMesa Ler_Conta_Mesa(qint64 cd_pedido);

// What the closing screen shows: the bill read once the closing holds the table, the partial
// payments and the cover charge.
struct TPreparoFechamento {
    Currency parciais;  // partial payments already received
    Currency couvert;   // the cover-charge item's total (the first one)
    TContaMesa conta;
};
TPreparoFechamento Preparar_Fechamento_Mesa(qint64 cd_pedido);

// The start of a closing, in one unit: the order claimed for this workstation and what an earlier
// attempt left removed (its payments, receipts and sold products, also from the cloud, its
// receivables and employee entries). Empty when the closing may go on; otherwise why not: the
// order is being closed on another workstation, or it is no longer open.
QString Limpar_Tentativa_Fechamento(qint64 cd_pedido);

// Inside the caller's unit: the order must be open and not another workstation's closing; it
// becomes this workstation's. With `conta` read, its items must still give that bill. Returns the
// bill of the items as they are; throws ErroFechamento with the operator's message otherwise.
TContaMesa Assumir_Fechamento_Mesa(qint64 cd_pedido, const TContaMesa *conta = nullptr);

// Inside the caller's unit: whether this workstation may remove what a closing of the order wrote
// (the order still open, its row taken, and not another workstation's closing).
bool Pode_Desfazer_Fechamento_Mesa(qint64 cd_pedido);
// Inside the caller's unit: what a closing attempt of the order wrote goes: its payment rows
// (local), receipts and sold products (also from the cloud) and, with `tudo`, its receivables
// (also from the cloud) and the employee entries of the table's closings.
void Remover_Tentativa_Mesa(qint64 cd_pedido, bool tudo);

// The closings that workstations left half-way (their connection gone): the payments, receipts,
// sold products, receivables and employee entries of the open orders they held are removed and
// the claims dropped; the same for open tables left with payment rows and no claim. Run at every
// start. Returns the number of orders cleaned.
int Limpar_Fechamentos_Abandonados();

// The texts of the refusals.
QString Mensagem_Conta_Mudou(const TContaMesa &conta);

struct TFechamentoPedido {
    qint64 cd_pedido = 0;
    QString mesa;          // Mesa_Fechamento, "000"
    Currency subtotal;     // the sub-total the closing screen showed (cover item included)
    Currency taxa;         // Valor_Taxa_Servico as the closing screen leaves it
    Currency total;        // Valor_Total_Pagar as the closing screen leaves it
    Currency troco;        // the closing screen's lb_troco.Hint
    TContaMesa conta;      // the bill the closing screen showed (Preparar_Fechamento_Mesa); when
                           // not read, the items must still add up to `subtotal`
};

// DESCONTO and ACRESCIMO of the closed order: S = sub-total + charge, T = amount paid now; the
// partial payments thus count as discount (T starts at the total less them).
struct TAjusteFechamento {
    Currency desconto;
    Currency acrescimo;
};
TAjusteFechamento Ajuste_Fechamento(Currency subtotal, Currency taxa, Currency total);

// After the closing screen returned OK: everything the closing writes, in one unit (the cloud
// statements follow its commit). The sub-total and the service charge stored are those of the
// rows closed; the unit refuses (ErroFechamento, nothing written) when the order is no longer
// open, is another workstation's closing, or its items no longer give the bill the screen showed.
// Throws on a database error, with nothing written.
void Gravar_Pedido_Fechado(const TFechamentoPedido &f);

// Gravar_Pedido_Fechado, and when it fails what the closing screen wrote goes too (payments,
// receipts, receivables and the employee entries `lancamentosFuncionario`): the table stays open
// with nothing of the closing but the record of a document already issued, which the next
// closing uses. Empty when the table closed; otherwise the message to show.
QString Concluir_Pedido_Fechado(const TFechamentoPedido &f, const std::vector<qint64> &lancamentosFuncionario);

// After the closing screen returned anything else: what the attempt wrote (payments, receipts,
// sold products, receivables, employee entries) is removed and the claim given back. Nothing is
// removed when the order is no longer open or another workstation is closing it.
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
