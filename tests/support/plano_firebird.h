#pragma once
// The access plan Firebird chooses for a statement, read from the engine after preparing it on a
// connection (nothing is executed): for tests that must fail when a statement of the main road
// reads a growing table from end to end.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TPlanoFirebird {
    QString plano;       // the short form: "PLAN (MESAS INDEX (IDX_MESAS_STATUS))"
    QString detalhado;   // the engine's explained form, one access per line
    // Tables read without an index ("Full Scan" / NATURAL), upper-case as the engine names them,
    // each once, whatever alias the statement gave them.
    QStringList tabelasSemIndice;
};

// Prepares `sql` on `db` (a connection of the QIBASE driver) and reads its plan. Throws
// std::runtime_error when the statement does not prepare or the driver gives no statement handle.
TPlanoFirebird Plano_Firebird(QSqlDatabase &db, const QString &sql);

// The tables of an explained plan that are read without an index.
QStringList Tabelas_Sem_Indice(const QString &detalhado);
