#pragma once
// What a floor screen shows, reduced to a few figures that one query can read again: when the
// screen comes back to the front (another workstation may have launched, cancelled or closed
// meanwhile) it compares them and draws itself again only when they differ.

#include "base/currency.h"
#include "sales/mapa_mesas.h"
#include "floor/venda_comanda.h"

#include <QString>

// A table's open order as its grid shows it: the order key (0: none), the item count, the newest
// item key and the amounts.
struct TResumoMesa {
    qint64 cd_pedido = 0;
    int itens = 0;
    qint64 ultimoItem = 0;
    Currency sub;
    Currency taxa;
    bool operator==(const TResumoMesa &) const = default;
};
// The figures of what Ler_Totais_Mesa read.
TResumoMesa Resumo_Mesa(const TTotaisMesa &t);
// The same figures as the database holds them now for the table ("000" text), in one query.
TResumoMesa Ler_Resumo_Mesa(const QString &mesa);

// An order pad as its screen shows it: the open pad of the number (0: none), its item count,
// newest item key and total.
struct TResumoComanda {
    qint64 cd_pedido = 0;
    int itens = 0;
    qint64 ultimoItem = 0;
    Currency total;
    bool operator==(const TResumoComanda &) const = default;
};
TResumoComanda Resumo_Comanda(qint64 cd_pedido, const std::vector<TItemVenda> &itens);
// The open pad of the number ("000" form) as the database holds it now, in one query.
TResumoComanda Ler_Resumo_Comanda(const QString &numero);

// The pad the screen showed under that number was closed (on another workstation); `outraAberta`:
// another pad is open under the number now.
QString Mensagem_Comanda_Fechada_Outra_Estacao(const QString &numero, bool outraAberta);
