#pragma once
// Printed lines compared with the ones kept under tests/cash_finance/golden/; with
// VELKARO_GRAVAR_GOLDEN=1 in the environment the file is written from the lines instead (after a
// deliberate change of what a report prints, then read by eye).

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

inline void Comparar_Guardado(const QStringList &linhas, const QString &nome) {
    QFile f(QStringLiteral(VELKARO_SOURCE_DIR "/tests/cash_finance/golden/") + nome);
    if (qEnvironmentVariableIntValue("VELKARO_GRAVAR_GOLDEN") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "falta " << nome.toStdString();
    QStringList guardadas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!guardadas.isEmpty() && guardadas.last().isEmpty()) guardadas.removeLast();
    EXPECT_EQ(linhas, guardadas) << nome.toStdString() << "\n" << linhas.join(QLatin1Char('\n')).toStdString();
}
