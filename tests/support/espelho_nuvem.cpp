/*
 * Compares the store's tables with their cloud copies by turning each row into one text and
 * counting equal texts on both sides. The column names come from the cloud's information_schema
 * and from an empty local select; the columns both have then form a single select run on both
 * connections, so values line up by position. Row order plays no part in the comparison.
 * canonico() writes the values for both public functions, so a listed row and a reported
 * difference read alike.
 */
#include "support/espelho_nuvem.h"

#include "shell/banco/dm2.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <gtest/gtest.h>

namespace {

// NULL goes out bare and other plain values in quotes, so a missing value, an empty text and the
// text "NULL" give three different results. Times are cut to whole seconds.
QString canonico(const QVariant &v) {
    if (v.isNull()) return QStringLiteral("NULL");
    // Dates and times as text: a driver may hand either side's column over as a string.
    const auto q = [](const QString &t) { return QLatin1Char('\'') + t + QLatin1Char('\''); };
    switch (v.typeId()) {
    case QMetaType::QDate: return q(v.toDate().toString(Qt::ISODate));
    case QMetaType::QTime: return q(v.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QDateTime: return q(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray: return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    default: break;
    }
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    // A number with decimals, as either side writes it: "10.5000" and "10.50" are one amount.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    // Only texts with a decimal point lose zeros: "10.00" becomes "10." and then "10", while "100"
    // stays whole. "-0.00" ends as "-0", which is made "0" so that the sign makes no difference.
    if (decimal.match(s).hasMatch()) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        if (s == QLatin1String("-0")) s = QStringLiteral("0");
    }
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// An empty list means the cloud has no such table, which Diferencas_Espelho() takes as a reason to
// pass over it. A failed query gives an empty list too, but also fails the test.
QStringList colunasNuvem(QSqlDatabase nuvem, const QString &tabela) {
    QSqlQuery q(nuvem);
    q.prepare(QStringLiteral("select column_name from information_schema.columns where table_schema = database() and "
                             "lower(table_name) = ? order by ordinal_position"));
    q.addBindValue(tabela.toLower());
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
}

// Takes a query already executed and not yet read, and reads it to its end.
QStringList linhas(QSqlQuery &q) {
    QStringList r;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i) c << canonico(q.value(i));
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

} // namespace

QStringList Diferencas_Espelho(QSqlDatabase nuvem, const QStringList &tabelas, bool pularVazias, QStringList *comparadas) {
    QStringList saida;
    for (const QString &tabela : tabelas) {
        const QString t = tabela.toLower();
        const QStringList daNuvem = colunasNuvem(nuvem, t);
        if (daNuvem.isEmpty()) continue;
        QSqlQuery ql(DM2->banco.conexao());
        // Set before the select runs, so that decimals arrive as text with all their digits
        // instead of being rounded to a double.
        ql.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The condition is never true: the select brings the column names and no rows.
        if (!ql.exec(QStringLiteral("select * from %1 where 1 = 0").arg(t))) continue;  // no local table of that name
        QHash<QString, QString> nomes;
        for (const QString &c : daNuvem) nomes.insert(c.toLower(), c);
        QStringList comuns;
        for (int i = 0; i < ql.record().count(); ++i) {
            const QString n = ql.record().fieldName(i).trimmed().toLower();
            if (n != QLatin1String("id") && nomes.contains(n)) comuns << n;
        }
        if (comuns.isEmpty()) continue;
        const QString sql = QStringLiteral("select %1 from %2").arg(comuns.join(QLatin1Char(',')), t);
        QSqlQuery qn(nuvem);
        qn.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // When the local select fails, the cloud's is not run, so only the local error text is
        // filled.
        if (!ql.exec(sql) || !qn.exec(sql)) {
            saida << t + QStringLiteral(": ") + ql.lastError().text() + qn.lastError().text();
            continue;
        }
        QStringList loja = linhas(ql), naNuvem = linhas(qn);
        if (pularVazias && naNuvem.isEmpty()) continue;
        if (comparadas) *comparadas << t;
        // Store rows count up and cloud rows count down. A row held twice by the store and once by
        // the cloud ends at +1 and is listed once under the store; equal counts end at 0 and list
        // nothing.
        QMap<QString, int> saldo;
        for (const QString &l : loja) ++saldo[l];
        for (const QString &l : naNuvem) --saldo[l];
        QStringList soLoja, soNuvem;
        for (auto it = saldo.cbegin(); it != saldo.cend(); ++it) {
            for (int i = 0; i < it.value(); ++i) soLoja << it.key();
            for (int i = 0; i < -it.value(); ++i) soNuvem << it.key();
        }
        if (soLoja.isEmpty() && soNuvem.isEmpty()) continue;
        saida << QStringLiteral("%1 (%2)\n  só na loja:\n    %3\n  só na nuvem:\n    %4")
                     .arg(t, comuns.join(QLatin1Char('|')), soLoja.mid(0, 4).join(QStringLiteral("\n    ")),
                          soNuvem.mid(0, 4).join(QStringLiteral("\n    ")));
    }
    return saida;
}

QStringList Linhas_Nuvem(QSqlDatabase nuvem, const QString &tabela, const QString &onde, const QStringList &excluir) {
    QStringList colunas;
    for (const QString &c : colunasNuvem(nuvem, tabela))
        if (!excluir.contains(c.toLower())) colunas << c;
    QSqlQuery q(nuvem);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString sql = QStringLiteral("select %1 from %2 where %3 order by 1").arg(colunas.join(QLatin1Char(',')), tabela, onde);
    // A failing select fails the test and yields an empty list. Rows equal in the first listed
    // column come in no fixed order among themselves.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList r;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < colunas.size(); ++i) c << colunas[i].toLower() + QLatin1Char('=') + canonico(q.value(i));
        r << c.join(QLatin1Char('|'));
    }
    return r;
}
