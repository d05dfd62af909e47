#pragma once
// Values of SQL statements and their text in each dialect. Outside input (typed names, notes,
// answers of web services) never reaches a statement as raw text: it travels as a typed value
// and is either bound as a parameter (local database) or written by the quoting routine of the
// statement's dialect, which keeps every character of the value inside its literal:
//  - Firebird: '...' with inner quotes doubled; Firebird gives the backslash no meaning; a NUL
//    character is joined in as ASCII_CHAR(0);
//  - MySQL/MariaDB: '...' with inner quotes doubled when the text holds no backslash and no NUL;
//    otherwise the UTF-8 bytes as a hex literal with its character-set introducer
//    (_utf8mb4 X'...'), which reads the same whether or not the server's mode treats the
//    backslash as an escape.
// Dates are 'dd.mm.yyyy' on the local database and 'yyyy-mm-dd' on the cloud copy; times
// 'hh:mm:ss'; money with a point and four decimals; a null value is NULL. Bytes (pictures) are
// bound as a blob locally and written as a hex literal X'...' in both dialects, so a picture
// mirrors and waits in the outbox like any other value.

#include "base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

enum class TipoValorSql { Nulo, Texto, Inteiro, Moeda, Data, Hora, Bytes };

class TValorSql {
public:
    TValorSql() = default;  // NULL
    // The callers' values as they come: text, integers, money, dates and times.
    TValorSql(const QString &texto) { *this = Texto(texto); }
    TValorSql(const char *texto) { *this = Texto(QString::fromUtf8(texto)); }
    TValorSql(int valor) { *this = Inteiro(valor); }
    TValorSql(qint64 valor) { *this = Inteiro(valor); }
    TValorSql(Currency valor) { *this = Moeda(valor); }
    TValorSql(const QDate &data) { *this = Data(data); }
    TValorSql(const QTime &hora) { *this = Hora(hora); }

    static TValorSql Nulo() { return {}; }
    static TValorSql Texto(const QString &texto);
    static TValorSql Inteiro(qint64 valor);
    static TValorSql Moeda(Currency valor);
    // An invalid date or time is NULL.
    static TValorSql Data(const QDate &data);
    static TValorSql Hora(const QTime &hora);
    // Binary content (a picture file's bytes). An empty array is NULL.
    static TValorSql Bytes(const QByteArray &bytes);

    TipoValorSql tipo() const { return tipo_; }
    bool nulo() const { return tipo_ == TipoValorSql::Nulo; }
    const QString &texto() const { return texto_; }
    qint64 inteiro() const { return inteiro_; }
    Currency moeda() const { return Currency::fromRaw(inteiro_); }
    QDate data() const { return data_; }
    QTime hora() const { return hora_; }
    const QByteArray &bytes() const { return bytes_; }

    // The value bound as a parameter of a local statement.
    QVariant Parametro() const;

    bool operator==(const TValorSql &outro) const;

private:
    TipoValorSql tipo_ = TipoValorSql::Nulo;
    QString texto_;
    qint64 inteiro_ = 0;
    QDate data_;
    QTime hora_;
    QByteArray bytes_;
};

// Quoted text literals. Firebird takes at most kMaximoLiteralFirebird characters in one literal
// (UTF-8 connection); a longer text throws std::length_error and must be bound as a parameter,
// as the record writer does.
inline constexpr int kMaximoLiteralFirebird = 16383;
QString Sql_Texto_Firebird(const QString &texto);
QString Sql_Texto_MySQL(const QString &texto);

// A value as SQL text of each dialect.
QString Sql_Firebird(const TValorSql &valor);
QString Sql_MySQL(const TValorSql &valor);

// A table or column name the statements may carry: a letter or "_" followed by letters, digits,
// "_" or "$" (at most 63 characters). Names come from the program's own constants; this check
// keeps anything else out of a statement.
bool Identificador_Sql_Valido(const QString &nome);

// The text inside a LIKE pattern with escape character "\" (the statement says escape '\'):
// "\", "%" and "_" typed by the operator match themselves.
QString Escapar_Like(const QString &texto);
