#pragma once
// Orders on hold: an order being typed on the delivery screen parked under a hold number with
// its customer, its items and their flavour and option rows in the three hold tables (local
// only), the list of held orders with its filters, and the read-back that turns a held order into
// a new order of the screen, after which it is gone from the hold tables.

#include "base/currency.h"
#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "delivery/itens_entrega.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The on-hold customer dialog's answer.
struct TClienteEspera {
    QString nome;
    QString telefone;
    qint64 cd_cliente = 0;
};

// Puts the items (with the order's flavour and option lists) on hold in one unit and returns the
// hold number, drawn from the hold counter (an empty counter counts as 0). Throws ErroGravacao or
// ErroBanco; nothing is held then.
qint64 Gravar_Espera(const std::vector<TItemEntrega> &itens, const TVarEntrega &en, const TClienteEspera &cliente);

struct TEsperaLinha {
    qint64 cd_entrega = 0;
    QString nome, telefone;
    Currency total;
    QDate data;
    qint64 cd_cliente = 0;
};
// The list's filters: none lists every held order; each one given replaces the list.
struct TFiltroEspera {
    QString nome;                    // contained in the name, letter case ignored
    std::optional<qint64> numero;    // that hold number
    std::optional<QDate> de, ate;    // business dates, both ends included
};
// Newest hold number first.
std::vector<TEsperaLinha> Listar_Esperas(const TFiltroEspera &filtro = {});

// The held items in typing order, each with its detail rows ordered by code.
std::vector<TItemLido> Itens_Espera(qint64 numero);
// The grid text of a held item: the name and its note; a pizza's flavours after " --> " and its
// extras between "(+" and ")".
QString Texto_Item_Espera(const TItemLido &item);
// Removes the held order from the three hold tables.
void Excluir_Espera(qint64 numero);

// What the on-hold customer dialog registers for a new customer (values as typed).
struct TCadastroEspera {
    QString nome, telefone, endereco, numero, bairro, cidade, complemento, referencia, recebedor, categoria;
};
// Registers the customer (key: the customer counter, as every delivery dialog; code: the key with
// six digits)
// with its principal address, and returns the key. Throws ErroGravacao or ErroBanco.
qint64 Cadastrar_Cliente_Espera(const TCadastroEspera &c);
// The key of the customer with that name and phone (trimmed, letter case ignored); 0 when none.
qint64 Cliente_Espera(const QString &nome, const QString &telefone);
