#pragma once
// The one price rule of every sale road (tables map, order pad, counter and till of both
// editions, delivery and its single-product dialog): a line is never launched at a unit price
// that is not above 0. Where the price comes from the product register, the refusal names the
// product and says why, so that the operator fixes the register instead of selling it for
// nothing; where the operator may type the price, the price box is where the refusal sends him.
// Pizzas (priced by their size and flavours), extras and combo components are not lines priced
// by their product and do not pass through here.

#include "base/currency.h"

#include <QString>

// What the sale roads say of a product without a sale price (the name when known).
QString Mensagem_Produto_Sem_Preco(const QString &nome = {});

struct TRecusaPreco {
    bool recusada = false;
    // The price box takes the focus: the operator may type the price there. No message then.
    bool digitarPreco = false;
    QString mensagem;  // the refusal's text when the price cannot be typed
    explicit operator bool() const { return recusada; }
};

// The rule on one line: `unitario` as the road will launch it, `precoDigitavel` when the road's
// price box is open for typing, `nome` the product's name for the message.
TRecusaPreco Recusar_Preco_Venda(const QString &nome, Currency unitario, bool precoDigitavel);
