#pragma once
// Paths of the repository that tests read (fixtures, the official fiscal schemas).

#include <QString>

inline QString Pasta_Fonte() {
    const QByteArray env = qgetenv("VELKARO_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(VELKARO_SOURCE_DIR) : QString::fromLocal8Bit(env);
}
