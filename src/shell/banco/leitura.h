#pragma once
// Reading values of the local database and writing them into SQL text. Money and quantities are
// `Currency`; dates and times travel as QDate/QTime, and as text in the forms the local database
// ('dd.mm.yyyy', 'hh:mm:ss') and the cloud copy ('yyyy-mm-dd') take.
//
// Qt's Firebird driver hands NUMERIC(18,4) values over as a double, even as text under
// QSql::HighPrecision ("0.29000000000000004"). Rounding that to four decimals gives back the
// stored value exactly while its magnitude stays under 10^11 (a hundred billion reais), far
// beyond any amount of a store; Ler_Moeda does that rounding on the decimal text.

#include "base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// A numeric column as money. Null, empty or unreadable values give zero.
Currency Ler_Moeda(const QVariant &valor);
// A text column without the blank padding of CHAR columns (D_STRING).
QString Ler_Texto(const QVariant &valor);
// Integer columns (a numeric with decimals is rounded half away from zero); null or
// unreadable gives the default.
qint64 Ler_Inteiro(const QVariant &valor, qint64 padrao = 0);
// DATE, TIME and TIMESTAMP columns; null gives an invalid value. Text in 'dd.mm.yyyy',
// 'dd/mm/yyyy' or 'yyyy-mm-dd' (dates kept in text columns) is read as well.
QDate Ler_Data(const QVariant &valor);
QTime Ler_Hora(const QVariant &valor);
QDateTime Ler_Data_Hora(const QVariant &valor);

// Money bound as a query parameter: its decimal text, which the driver scales to the column's
// four decimals (exact in the same range as the reading).
QVariant Parametro_Moeda(Currency valor);

// SQL text of the local database: 'dd.mm.yyyy' and 'hh:mm:ss' (without the quotes).
QString Data_Sql_Local(const QDate &data);
QString Hora_Sql_Local(const QTime &hora);
// SQL text of the cloud copy: 'yyyy-mm-dd'.
QString Data_Sql_Nuvem(const QDate &data);
