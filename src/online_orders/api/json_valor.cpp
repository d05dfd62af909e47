/*
 * Walks a dotted path through a JSON value and turns what it reaches into text. The overload
 * taking a text only parses it and hands the root to the overload taking a value, which finds the
 * member through No_JSON. A step that cannot be followed gives an undefined value, and the
 * conversion answers that with `padrao`.
 */
#include "online_orders/api/json_valor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

QJsonValue No_JSON(const QJsonValue &raiz, const QString &caminho) {
    QJsonValue v = raiz;
    if (caminho.isEmpty()) return v;
    // The kind of the current value decides how a step is read: "0" is an index on an array but a
    // member name on an object. A scalar with steps still left gives undefined.
    for (const QString &passo : caminho.split(QLatin1Char('.'))) {
        if (passo.isEmpty()) return QJsonValue(QJsonValue::Undefined);
        if (v.isArray()) {
            bool numero = false;
            const int i = passo.toInt(&numero);
            const QJsonArray a = v.toArray();
            if (!numero || i < 0 || i >= a.size()) return QJsonValue(QJsonValue::Undefined);
            v = a.at(i);
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            const auto it = o.constFind(passo);
            if (it == o.constEnd()) return QJsonValue(QJsonValue::Undefined);
            v = it.value();
        } else {
            return QJsonValue(QJsonValue::Undefined);
        }
    }
    return v;
}

QString Valor_JSON(const QJsonValue &raiz, const QString &caminho, const QString &padrao) {
    const QJsonValue v = No_JSON(raiz, caminho);
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        const qint64 inteiro = static_cast<qint64>(d);
        // Whole numbers keep all their digits: 1234567.0 gives "1234567", while 2.5 becomes 2 in
        // the cast, fails the comparison and goes to the 'g' form.
        if (static_cast<double>(inteiro) == d && d < 9.0e15 && d > -9.0e15) return QString::number(inteiro);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    // Null and undefined both end here.
    default: return padrao;
    }
}

QString Valor_JSON(const QString &json, const QString &caminho, const QString &padrao) {
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || doc.isNull()) return padrao;
    return Valor_JSON(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), caminho, padrao);
}
