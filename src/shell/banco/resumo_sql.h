#pragma once
// Pieces of SQL the running sums of the history share (products sold, waiters):
// the key's hash, the test that a key row is the one of a row's texts, and the
// flag by which a statement that sums a whole batch itself keeps the row-by-row
// trigger aside for the rest of its transaction.

#include <QString>
#include <QStringList>

// The hash of the key's texts as the engine works it out, an empty text as ''.
// Only a lookup aid: the key is found by its texts, and texts hashed apart only
// make a second key, which the reports join back by its texts.
inline QString Sql_Hash_Chave_Resumo(const QStringList &textos) {
  QStringList partes;
  for (const QString &t : textos)
    partes << QStringLiteral("COALESCE(%1, '')").arg(t);
  return QStringLiteral("HASH(%1)")
      .arg(partes.join(QStringLiteral(" || '|' || ")));
}

// The key row K holds the texts `colunas` of the row named `alias`.
inline QString Sql_Mesma_Chave_Resumo(const QStringList &colunas,
                                      const QString &alias) {
  QStringList partes;
  for (const QString &c : colunas)
    partes << QStringLiteral("K.%1 IS NOT DISTINCT FROM %2.%1").arg(c, alias);
  return partes.join(QStringLiteral(" AND "));
}

// Sets (or clears) the transaction's batch flag `contexto`, which the trigger
// reads.
inline QString Sql_Resumo_Em_Lote(const QString &contexto, bool ligar) {
  return QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', '%1', %2) "
                        "FROM RDB$DATABASE")
      .arg(contexto, ligar ? QStringLiteral("'LOTE'") : QStringLiteral("NULL"));
}
