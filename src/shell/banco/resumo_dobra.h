#pragma once
// The folding of the running sums of the history (products sold, waiters). Every archive adds a
// set of rows of its own to the day and to the month it archives (two workstations never wait on
// one row), so a month that was archived thirty times reads as thirty sets: a year's report then
// reads the days' worth of rows its months were meant to spare. A fold makes of a day's or a
// month's sets one set again, once they are more than a few. It runs after the archive has committed, in a transaction of its
// own that waits for nothing: when another workstation folds the same rows at that moment, it
// gives up with nothing changed and the next archive folds them.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// A day or a month is folded once it holds more sets than this (4). A fold rewrites all of the
// month's rows, which at every archive cost the day's close more than its sums; a month of a few
// sets costs a year's report little. Tests set 1 to fold at every archive.
int &Conjuntos_Sem_Dobrar();

// The groups of rows of sums of the days `dias`: each day's and its month's (dated its first day),
// one condition each. A group is checked and folded on its own, on its range of the index: asked
// for two days and a month at once (a close past midnight archives two dates), the engine grouped
// them walking the whole index in order, a year of rows.
QStringList Ondes_Grupos_Resumos(const std::vector<QDate> &dias);

// How many sets the rows `onde` picks of `tabela` hold.
QString Sql_Conjuntos_Grupo(const QString &tabela, const QString &onde);

// The folds of both sums for the rows `onde` picks, to run inside one transaction.
QStringList Comandos_Dobrar_Resumos(const QString &onde);

// Folds the sums of the days `dias` and of their months where more than Conjuntos_Sem_Dobrar()
// sets stand (every set of the day or month into one): true when
// they are folded (or had nothing to fold), false when another workstation was folding them or a
// block of the shared transaction is open (the fold is left to a later archive).
bool Dobrar_Resumos(const std::vector<QDate> &dias);
