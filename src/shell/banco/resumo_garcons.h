#pragma once
// The running sums of the archived table items (MESAS_DESCRICAO_MOV) that the waiter commission
// reports read instead of the items themselves. A year of table items is over half a million
// rows, each carrying wide texts: joining them to their tables and grouping them took seconds.
//
// Two sums, both narrow:
// - per order and waiter (GARCONS_PEDIDOS): the number of items and the sum of their totals, with
//   how many totals were not empty. The commission report dates the items by their table's date,
//   which the items do not carry: it joins the period's tables to these sums by the order key,
//   one row per order instead of one per item, so any table a header of either table holds, and
//   however often, counts as it did;
// - per day and per month of the items' business date (GARCONS_RESUMO), per key (waiter, product
//   code and name as written, kept once in GARCONS_CHAVES): the number of items and the sums of
//   quantity and total, with how many of each were not empty. A waiter's detailed report of a
//   year reads eleven months and the days at its ends.
//
// A trigger keeps both through every insert, change and delete of an archived item, so any writer
// (the day close, a cancellation of a closed order, the maintenance tool) leaves them right; each
// transaction adds to rows of its own, so two workstations never wait on one row. The day close
// archives a day's items in one statement and writes their sums in grouped statements beside it,
// in the same unit of work (the trigger stands aside for that insert).

#include <QString>
#include <QStringList>

// The statements that add the sums of every item of `origem` (the live table about to be
// archived, or the history itself when the sums are made again) to the current transaction.
// `refazer`: the sums and their keys were emptied in this transaction and are made whole from `origem`.
QStringList Comandos_Somar_Garcons(const QString &origem, bool refazer);

// The statements of the day close's archive of the table items with their sums, to run inside its
// unit of work in this order: the trigger stands aside between the first and the last.
QStringList Comandos_Arquivar_Itens_Mesa();

// The statements that fold the rows of sums that `onde` picks (see Sql_Dobrar_Resumo).
QStringList Comandos_Dobrar_Garcons(const QString &onde);

// Empties the sums and lets the trigger stand aside for the rest of the transaction: the
// maintenance tool's emptying of the history.
QStringList Comandos_Zerar_Resumo_Garcons();

// The trigger (the schema upgrade makes it and its tables). It stands aside in a transaction
// that writes the sums itself.
QString Gatilho_Resumo_Garcons();
