#pragma once
// The store's mirrored tables against their cloud copies, row by row and column by column: the
// rows of a local table and of its cloud table (the columns both have; the cloud's own key `Id`
// is no part of the store's row) as two bags of values, a NULL told from an empty text, amounts
// read to their last decimal, fixed-width texts without their padding.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The tables (lower case) of `tabelas` that differ, each with the rows only the store holds and
// the rows only the cloud holds (a few of each), one text per table. A table of which the cloud
// holds no row is skipped when `pularVazias` (the store keeps it to itself); `comparadas` gets
// the tables compared.
QStringList Diferencas_Espelho(QSqlDatabase nuvem, const QStringList &tabelas, bool pularVazias = true,
                               QStringList *comparadas = nullptr);

// The rows of one cloud table picked by `onde` (a condition of the test's own), the columns in
// the table's order without `excluir` (lower case), one text per row, "coluna=valor" joined by
// '|', values written as Diferencas_Espelho compares them.
QStringList Linhas_Nuvem(QSqlDatabase nuvem, const QString &tabela, const QString &onde, const QStringList &excluir = {});
