#pragma once
// Cancelling all or part of an item of an open table: the cancellation record (ITENS_EXCLUIDOS,
// one per item, rewritten by a later cancellation), the item reduced with its reservation and
// production-monitor row or removed with its extras, and a table left without items removed with
// its partial payments. All of it in one unit; the ticket is the caller's, after the commit.

#include "base/currency.h"

#include <QString>

#include <optional>

struct TItemCancelavel {
    qint64 cd_desc = 0;
    qint64 cd_pedido = 0;
    QString codigo;
    QString nome;
    Currency qtd;
};

// The item as the grid shows it; empty when it is gone (another workstation took it away).
std::optional<TItemCancelavel> Item_Mesa(qint64 cd_desc);

struct TCancelamentoMesa {
    qint64 cd_desc = 0;
    Currency quantidade;  // above the item's quantity, or 0 and less: the whole item
    QString motivo;
    QString mesa;         // the table text of the number box
};

struct TResultadoCancelamento {
    bool feito = false;
    Currency cancelada;    // the quantity taken off
    bool itemRemovido = false;
    bool mesaRemovida = false;  // the table lost its last item and is gone
    qint64 cd_pedido = 0;
};

// Runs the cancellation in one unit. Nothing happens (feito false) when the item no longer exists.
TResultadoCancelamento Cancelar_Item_Mesa(const TCancelamentoMesa &c);
