#pragma once
// The two ways this folder's routines reach the local database: a select with its values bound,
// opened, and a statement with its values bound, run.

#include "shell/banco/dm2.h"

#include <QVariantList>

#include <memory>

inline std::unique_ptr<TConsulta> consultaAberta(const QString &sql, const QVariantList &parametros = {}) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    q->Open();
    return q;
}

inline void executarSql(const QString &sql, const QVariantList &parametros = {}) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    q->ExecSQL();
}
