#pragma once
// The base schema of a new local database: the domains, the base tables of the sales, cash and
// register records with their history twins, the tables the schema upgrade would create (already
// at their final columns), the settings row of `parametros`, the key generator `CH_PRIMARIA` and
// the outbox generator. The schema upgrade runs over it at every start as over any database.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

struct TabelaBase {
    const char *nome;
    const char *gemea;    // history twin with the same columns in the same order, or nullptr
    const char *colunas;  // "NAME TYPE, NAME TYPE, ..." in creation order
};

// Every table of a new database, in creation order.
const std::vector<TabelaBase> &Tabelas_Base();

// The statements that build the schema on an empty database, in stages committed one after the
// other, and all of them in order.
std::vector<QStringList> Etapas_Esquema_Base();
QStringList Comandos_Esquema_Base();

// Runs them on an open connection, stage by stage (data definition must be committed before it
// is used); throws ErroBanco at the first failure.
void Criar_Esquema_Base(QSqlDatabase &db);

// The generator of `SQL_PENDENTE.ID`: unique across workstations, drawn with NEXT VALUE FOR.
inline const QString kGeradorSqlPendente = QStringLiteral("GEN_SQL_PENDENTE_ID");
