/*
 * Holds one typed SQL value and turns it either into a bound parameter or into literal text for
 * Firebird or MySQL. The factories fix the type and fill the matching field; Parametro, the
 * comparison and the two Sql_ writers then switch on that type to pick the field back. The writers
 * differ only in text and dates, where the two servers' rules part. Two helpers at the end serve
 * statements built by hand: one checks a name, which cannot be bound as a parameter, and the other
 * escapes a LIKE pattern.
 */
#include "shell/banco/sql_texto.h"

#include "shell/banco/leitura.h"

#include <stdexcept>

TValorSql TValorSql::Texto(const QString &texto) {
    TValorSql v;
    v.tipo_ = TipoValorSql::Texto;
    v.texto_ = texto;
    return v;
}

TValorSql TValorSql::Inteiro(qint64 valor) {
    TValorSql v;
    v.tipo_ = TipoValorSql::Inteiro;
    v.inteiro_ = valor;
    return v;
}

// The raw integer shares inteiro_ with Inteiro, so only the type tells an amount from a plain
// number.
TValorSql TValorSql::Moeda(Currency valor) {
    TValorSql v;
    v.tipo_ = TipoValorSql::Moeda;
    v.inteiro_ = valor.raw();
    return v;
}

// An invalid date leaves the default-constructed value, so no malformed date reaches a statement;
// Hora does the same.
TValorSql TValorSql::Data(const QDate &data) {
    TValorSql v;
    if (!data.isValid()) return v;
    v.tipo_ = TipoValorSql::Data;
    v.data_ = data;
    return v;
}

TValorSql TValorSql::Hora(const QTime &hora) {
    TValorSql v;
    if (!hora.isValid()) return v;
    v.tipo_ = TipoValorSql::Hora;
    v.hora_ = hora;
    return v;
}

// Empty bytes also give the default value, whereas an empty text stays a text.
TValorSql TValorSql::Bytes(const QByteArray &bytes) {
    TValorSql v;
    if (bytes.isEmpty()) return v;
    v.tipo_ = TipoValorSql::Bytes;
    v.bytes_ = bytes;
    return v;
}

QVariant TValorSql::Parametro() const {
    switch (tipo_) {
    case TipoValorSql::Nulo: return QVariant();
    case TipoValorSql::Texto: return QVariant(texto_);
    case TipoValorSql::Inteiro: return QVariant(inteiro_);
    case TipoValorSql::Moeda: return Parametro_Moeda(moeda());
    case TipoValorSql::Data: return QVariant(data_);
    // Rebuilt without milliseconds, so the bound value matches the hh:mm:ss of the literal.
    case TipoValorSql::Hora: return QVariant(QTime(hora_.hour(), hora_.minute(), hora_.second()));
    case TipoValorSql::Bytes: return QVariant(bytes_);
    }
    return QVariant();
}

// Types are compared first: an Inteiro and a Moeda holding the same raw number are different.
bool TValorSql::operator==(const TValorSql &outro) const {
    if (tipo_ != outro.tipo_) return false;
    switch (tipo_) {
    case TipoValorSql::Nulo: return true;
    case TipoValorSql::Texto: return texto_ == outro.texto_;
    case TipoValorSql::Inteiro:
    case TipoValorSql::Moeda: return inteiro_ == outro.inteiro_;
    case TipoValorSql::Data: return data_ == outro.data_;
    case TipoValorSql::Hora: return hora_ == outro.hora_;
    case TipoValorSql::Bytes: return bytes_ == outro.bytes_;
    }
    return false;
}

QString Sql_Texto_Firebird(const QString &texto) {
    // Counted in UTF-16 units, before quotes are doubled or NULs expanded.
    if (texto.size() > kMaximoLiteralFirebird)
        throw std::length_error("texto longo demais para um literal do Firebird; use um parâmetro");
    auto literal = [](QString s) {
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    };
    if (!texto.contains(QChar(0))) return literal(texto);
    // The client library ends a statement's text at a NUL byte: the character goes in by its code.
    QStringList partes;
    // A NUL between a and b gives ('a' || ASCII_CHAR(0) || 'b'); the parentheses keep it one
    // operand inside a larger expression.
    for (const QString &p : texto.split(QChar(0))) partes << literal(p);
    return QLatin1Char('(') + partes.join(QStringLiteral(" || ASCII_CHAR(0) || ")) + QLatin1Char(')');
}

QString Sql_Texto_MySQL(const QString &texto) {
    // MySQL by default reads a backslash as an escape, so such text goes as hex of its UTF-8
    // bytes: a\b becomes _utf8mb4 X'615c62'. The introducer makes the server take it as
    // characters, not binary.
    if (!texto.contains(QLatin1Char('\\')) && !texto.contains(QChar(0))) {
        QString s = texto;
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(texto.toUtf8().toHex()) + QLatin1Char('\'');
}

namespace {

QString hora(const QTime &h) { return h.toString(QStringLiteral("hh:mm:ss")); }
// Only hex digits inside the quotes: nothing in the bytes can end the literal.
QString hexa(const QByteArray &b) { return QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + QLatin1Char('\''); }

} // namespace

QString Sql_Firebird(const TValorSql &valor) {
    switch (valor.tipo()) {
    case TipoValorSql::Nulo: return QStringLiteral("NULL");
    case TipoValorSql::Texto: return Sql_Texto_Firebird(valor.texto());
    case TipoValorSql::Inteiro: return QString::number(valor.inteiro());
    case TipoValorSql::Moeda: return valor.moeda().toSqlQ();
    case TipoValorSql::Data: return QLatin1Char('\'') + Data_Sql_Local(valor.data()) + QLatin1Char('\'');
    case TipoValorSql::Hora: return QLatin1Char('\'') + hora(valor.hora()) + QLatin1Char('\'');
    case TipoValorSql::Bytes: return hexa(valor.bytes());
    }
    return QStringLiteral("NULL");
}

QString Sql_MySQL(const TValorSql &valor) {
    switch (valor.tipo()) {
    case TipoValorSql::Nulo: return QStringLiteral("NULL");
    case TipoValorSql::Texto: return Sql_Texto_MySQL(valor.texto());
    case TipoValorSql::Inteiro: return QString::number(valor.inteiro());
    case TipoValorSql::Moeda: return valor.moeda().toSqlQ();
    case TipoValorSql::Data: return QLatin1Char('\'') + Data_Sql_Nuvem(valor.data()) + QLatin1Char('\'');
    case TipoValorSql::Hora: return QLatin1Char('\'') + hora(valor.hora()) + QLatin1Char('\'');
    case TipoValorSql::Bytes: return hexa(valor.bytes());
    }
    return QStringLiteral("NULL");
}

// Accepts 1 to 63 ASCII characters, with digits and $ barred from first place: A$1 passes, 1A and
// accented names fail.
bool Identificador_Sql_Valido(const QString &nome) {
    if (nome.isEmpty() || nome.size() > 63) return false;
    for (int i = 0; i < nome.size(); ++i) {
        const QChar c = nome.at(i);
        const bool letra = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           c == QLatin1Char('_');
        const bool outro = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
        if (!(letra || (i > 0 && outro))) return false;
    }
    return true;
}

QString Escapar_Like(const QString &texto) {
    QString r = texto;
    // The backslash goes first, or those added before % and _ would be doubled too: 50%_a becomes
    // 50\%\_a. The result is not yet quoted, and Firebird needs ESCAPE '\' in the statement to
    // honour it.
    r.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("%"), QLatin1String("\\%")).replace(QLatin1String("_"), QLatin1String("\\_"));
    return r;
}
