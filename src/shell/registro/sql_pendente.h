#pragma once
// The outbox of the cloud copy: the local table SQL_PENDENTE holds, one row each, the MySQL
// statements that the cloud has still to run. The record writer puts a save's statements there
// inside the save's own transaction, so they are committed with its rows or not at all, and sends
// them once the save is committed; the outbox job sends what is left (the cloud was away, a
// workstation went down between its commit and the sending).
//
// Ids come from the sequence GEN_SQL_PENDENTE_ID, which never goes back: the rows run in id
// order, and two workstations queueing at the same moment never share one. The statement
// columns are text blobs of any length. A row may carry statements to run before and after its
// own (the update and the insert-if-absent that make a record whole in the cloud); the three run
// in one cloud transaction.
//
// Each row has a mark of its own (MARCA). The cloud keeps the marks of the rows it has run, in
// the same transaction as their statements, in its table sql_pendente_aplicado: a row whose
// statements ran but whose local removal was lost (the workstation went down in between) is
// recognised and removed without running again.
//
// Sending takes each row first (deletes it in a block of its own on the data container's second
// connection), so a row that another workstation is sending is left to it and runs only once;
// the deletion is undone when the cloud refuses the statement, and the row stays for the next
// time, its statement saved as SQL_PENDENTE.txt in the program folder for diagnosis.

#include <QString>

#include <limits>

class TConexaoDireta;

// Appends one statement (with the ones to run before and after it, may be empty) on the shared
// transaction, joining its open block; returns its id. Throws ErroBanco.
qint64 Enfileirar_SQL_Pendente(const QString &sql, const QString &antes = {}, const QString &depois = {});

struct TResultadoReplay {
    bool conectado = false;  // the cloud connection was open: the rows were tried
    int executados = 0;      // rows run (or found already run) and removed
    int falhas = 0;          // rows that failed and stay queued
    QString ultimoErro;      // the cloud's message for the last failure
    bool nuvemPerdida = false;  // the cloud stopped answering (or went away) while they were sent
};

// Runs the queued rows, in id order, up to `ateId`, on the cloud connection of Modo_Nuvem().
// Nothing happens when the cloud is not connected. A failure of the local database other than a
// lost connection is counted as a failure and leaves the row; a lost connection reaches the
// caller as ErroBanco.
TResultadoReplay Replicar_SQL_Pendente(qint64 ateId = std::numeric_limits<qint64>::max());
// The same on the given connections: `lateral` a connection to the local database of its own
// (the rows are taken there, each commit its own), `nuvem` a connection to the cloud, both of the
// calling thread.
TResultadoReplay Replicar_SQL_Pendente_Em(TConexaoDireta &lateral, TConexaoDireta &nuvem,
                                          qint64 ateId = std::numeric_limits<qint64>::max());

// How many statements wait in the outbox (every workstation's: they share it); -1 when the local
// database cannot be read.
int Contar_SQL_Pendente();
