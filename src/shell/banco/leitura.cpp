/*
 * Converts column values into money, text, integers, dates and times, and formats dates and times
 * back into SQL text. The readers of money, integers, dates and times of day settle nulls first,
 * then try the native type, and parse the text as a last resort. Unreadable input yields zero, the
 * caller's default or an invalid value instead of an error. The functions keep no state and do not
 * depend on each other.
 */
#include "shell/banco/leitura.h"

#include <cmath>
#include <cstring>

Currency Ler_Moeda(const QVariant &valor) {
    if (valor.isNull() || !valor.isValid()) return {};
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Currency::fromUnits(valor.toLongLong());
    case QMetaType::Double: {
        const double d = valor.toDouble();
        // NaN and infinity have no money value and read as zero.
        return std::isfinite(d) ? Currency::fromDouble(d) : Currency{};
    }
    default:
        break;
    }
    const QByteArray texto = valor.toString().trimmed().toLatin1();
    if (auto c = Currency::parseSql(std::string_view(texto.constData(), static_cast<size_t>(texto.size())))) return *c;
    // Exponent forms ("-1e-04") come from the driver's double for tiny values.
    bool ok = false;
    const double d = valor.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? Currency::fromDouble(d) : Currency{};
}

QString Ler_Texto(const QVariant &valor) {
    if (valor.isNull()) return {};
    QString s = valor.toString();
    // Only trailing blanks are cut; trimmed() would also remove leading ones, which belong to the
    // value.
    int fim = s.size();
    while (fim > 0 && s.at(fim - 1) == QLatin1Char(' ')) --fim;
    s.truncate(fim);
    return s;
}

qint64 Ler_Inteiro(const QVariant &valor, qint64 padrao) {
    if (valor.isNull() || !valor.isValid()) return padrao;
    bool ok = false;
    const qint64 v = valor.toLongLong(&ok);
    if (ok) return v;
    const qint64 t = valor.toString().trimmed().toLongLong(&ok);
    if (ok) return t;
    // A numeric with decimals ("2.5000"): rounded, half away from zero.
    const QByteArray texto = valor.toString().trimmed().toLatin1();
    // "2.5000" becomes 3. After rounded(0) the raw value is a whole multiple of Scale, so the
    // division loses nothing.
    if (auto c = Currency::parseSql(std::string_view(texto.constData(), static_cast<size_t>(texto.size()))))
        return c->rounded(0).raw() / Currency::Scale;
    return padrao;
}

QDate Ler_Data(const QVariant &valor) {
    if (valor.isNull() || !valor.isValid()) return {};
    if (valor.typeId() == QMetaType::QDate) return valor.toDate();
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime().date();
    const QString t = valor.toString().trimmed();
    // Four-digit years must be tried first: cut to eight characters, "05.03.2024" would pass as
    // "05.03.20". Cutting to the format's length also drops a time that follows the date.
    for (const char *formato : {"dd.MM.yyyy", "dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(t.left(static_cast<int>(std::strlen(formato))), QLatin1String(formato));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx, so "24" arrives as 1924 and becomes 2024, while
            // "75" stays 1975. A year written with four digits is left as it is.
            if (d.year() < 1950 && std::strlen(formato) == 8) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QTime Ler_Hora(const QVariant &valor) {
    if (valor.isNull() || !valor.isValid()) return {};
    if (valor.typeId() == QMetaType::QTime) return valor.toTime();
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime().time();
    const QString t = valor.toString().trimmed();
    // Eight characters leave out fractions of a second; "14:05" fails here and is read by the
    // shorter form.
    QTime h = QTime::fromString(t.left(8), QStringLiteral("hh:mm:ss"));
    if (!h.isValid()) h = QTime::fromString(t.left(5), QStringLiteral("hh:mm"));
    return h;
}

QDateTime Ler_Data_Hora(const QVariant &valor) {
    if (valor.isNull() || !valor.isValid()) return {};
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime();
    if (valor.typeId() == QMetaType::QDate) return QDateTime(valor.toDate(), QTime(0, 0));
    // Text is not parsed here, unlike in Ler_Data and Ler_Hora: a string gives an invalid value.
    return {};
}

QVariant Parametro_Moeda(Currency valor) { return QVariant(valor.toSqlQ()); }

QString Data_Sql_Local(const QDate &data) { return data.toString(QStringLiteral("dd.MM.yyyy")); }
QString Hora_Sql_Local(const QTime &hora) { return hora.toString(QStringLiteral("hh:mm:ss")); }
QString Data_Sql_Nuvem(const QDate &data) { return data.toString(QStringLiteral("yyyy-MM-dd")); }
