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

// The keys of the rows of `origem` that have a date in `data`, drawn from `gerador` into
// `tabela` with the tables of sums empty: every distinct set of texts, each hashed once.
inline QString Sql_Chaves_Resumo(const QString &tabela, const QString &gerador,
                                 const QStringList &colunas,
                                 const QString &origem, const QString &data) {
  const QString lista = colunas.join(QStringLiteral(", "));
  QStringList posicoes;
  for (int i = 1; i <= colunas.size(); ++i)
    posicoes << QString::number(i);
  return QStringLiteral(
             "INSERT INTO %1 (CHAVE, HASH, %2) SELECT GEN_ID(%3, 1), %4, %2 "
             "FROM "
             "(SELECT %2 FROM %5 WHERE %6 IS NOT NULL GROUP BY %7)")
      .arg(tabela, lista, gerador, Sql_Hash_Chave_Resumo(colunas), origem, data,
           posicoes.join(QStringLiteral(", ")));
}

// Folds the rows of sums of `tabela` that `onde` picks into one row per level, date and
// `grupo`, in the current transaction: the sums of every row it sees, written as the
// transaction's own, then those rows deleted. Each writer adds rows of its own, so a month
// read by a year's report would otherwise keep one set per archive. A row another transaction
// commits meanwhile is seen by neither statement (the transaction is a snapshot) and stays as
// it is; two folds of the same rows meet on the delete.
inline QStringList Sql_Dobrar_Resumo(const QString &tabela, const QString &grupo,
                                     const QStringList &somas,
                                     const QString &onde) {
  QStringList somadas;
  for (const QString &s : somas)
    somadas << QStringLiteral("SUM(%1)").arg(s);
  return {
      QStringLiteral("INSERT INTO %1 (NIVEL, DATA, %2, %3, TRANSACAO) SELECT "
                     "NIVEL, DATA, %2, %4, CURRENT_TRANSACTION FROM %1 WHERE "
                     "%5 GROUP BY NIVEL, DATA, %2")
          .arg(tabela, grupo, somas.join(QStringLiteral(", ")),
               somadas.join(QStringLiteral(", ")), onde),
      QStringLiteral("DELETE FROM %1 WHERE (%2) AND TRANSACAO IS DISTINCT FROM "
                     "CURRENT_TRANSACTION")
          .arg(tabela, onde)};
}
