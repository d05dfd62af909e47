#pragma once
// Stock of the products as the sales areas sell and return them. Inside a save's unit of work a
// move is a row of ESTOQUE_PENDENTE, committed with the save and added to its product right after
// the commit (so two workstations selling one product never make each other's save wait or fail);
// outside a unit it changes the product at once. A combo ("Combo" in `tipo`)
// moves its components' stock with it, each by its own quantity per combo. With the cloud stock
// switch on, each change is copied to the cloud product as the absolute stock.

#include "base/currency.h"

#include <QString>

#include <stdexcept>

// A quantity text that is not an amount (the combo register's or the caller's).
class ErroEstoque : public std::runtime_error {
public:
    explicit ErroEstoque(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// Takes `quantidade` (Brazilian amount text, thousands points allowed) out of the product's stock
// and stamps today as its last sale. Throws ErroEstoque for a quantity that is not an amount
// (for a combo component, after the product and the earlier components were already moved),
// ErroBanco for a database failure. An unknown code changes nothing.
void Estoque_Saida(const QString &codigo, const QString &quantidade);
// Puts the quantity back into (or adds a purchase to) the product's stock, combos included.
void Estoque_Entrada(const QString &codigo, const QString &quantidade);
// The same with a quantity the caller holds as an amount: it moves as it is, to the gram of a
// weighed item (0,455 kg takes out 0,455), with no text on the way to round it.
void Estoque_Saida(const QString &codigo, Currency quantidade);
void Estoque_Entrada(const QString &codigo, Currency quantidade);
// Copies the product's local stock to the cloud copy when the configured mode mirrors and INI
// `SINCRONIZAR_ESTOQUE_NUVEM` is "1": through the outbox like every mirrored write, so a move made
// while the cloud is away reaches it with the replay. Errors are swallowed: the next change of
// the product corrects the copy.
void Sincronizar_Estoque_Nuvem(const QString &codigo);

// Adds to their products the stock moves still waiting (a workstation that went down between a
// save's commit and that step): run at start-up. Returns how many there were. A move whose
// product other workstations keep busy stays for the next run; ErroBanco on any other database
// failure (the moves not reached stay for the next run).
int Aplicar_Estoque_Pendente();
