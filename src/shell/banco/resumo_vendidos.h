#pragma once
// The running sums of the archived sold items (PRODUTOS_VENDIDOS_MOV) that the products-sold
// reports read instead of the items themselves. A year of items is about one and a half million
// rows, each carrying three wide texts: reading and grouping them took most of half a minute.
// The sums are narrow: per day and per month, per product key (code, name and operator as
// written, kept once in PRODUTOS_VENDIDOS_CHAVES; a report for one operator compares the few
// keys' operators in upper case, not every item's) and per stock value, the number of rows and
// the sums of quantity, total and cost, with how many of each were not empty. A year's report
// reads eleven months and the days at its ends.
//
// A trigger keeps the sums through every insert, change and delete of an archived item, so any
// writer (the day close, a cancellation of a closed order, the maintenance tool) leaves them
// right; each transaction adds to rows of its own, so two workstations never wait on one row.
// The day close archives a day's items in one statement and writes their sums in one grouped
// statement beside it, in the same unit of work (the trigger stands aside for that insert).

#include <QDate>
#include <QString>
#include <QStringList>

// The statements that add the sums of every item of `origem` (the live table about to be
// archived, or the history itself when the sums are made again) to the current transaction.
// `refazer`: the sums and their keys were emptied in this transaction and are made whole from `origem`.
QStringList Comandos_Somar_Vendidos(const QString &origem, bool refazer);

// The day close's archive of the sold items with their sums, to run inside its unit of work.
void Arquivar_Produtos_Vendidos();

// The statements that fold the rows of sums that `onde` picks (see Sql_Dobrar_Resumo).
QStringList Comandos_Dobrar_Vendidos(const QString &onde);

// Empties the sums and lets the trigger stand aside for the rest of the transaction: the
// maintenance tool's emptying of the history, which would otherwise add a row of sums for every
// item it deletes.
QStringList Comandos_Zerar_Resumo_Vendidos();

// The trigger (the schema upgrade makes it and its tables). It stands aside in a transaction
// that writes the sums itself.
QString Gatilho_Resumo_Vendidos();

// The parts of a period the sums are read by: whole months, and the days before and after them.
struct TPartesPeriodo {
    QDate mes_inicio, mes_fim;        // first days of the first and last whole month (fim < inicio: none)
    QDate dias1_inicio, dias1_fim;    // days before the first whole month
    QDate dias2_inicio, dias2_fim;    // days after the last whole month
};
TPartesPeriodo Partes_Do_Periodo(const QDate &inicio, const QDate &fim);
