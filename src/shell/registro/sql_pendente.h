#pragma once
// The outbox of the cloud copy: the local table SQL_PENDENTE holds, one row each, the MySQL
// statements that the cloud could not take when they were written. Ids come from the generator
// GEN_SQL_PENDENTE_ID, so two workstations queueing at the same moment never share one; the
// statement column is a text blob and holds a statement of any length.
//
// The replay is the outbox job of the per-minute scheduler, callable on its own: it runs the
// rows in id order on the cloud connection and deletes each row after its statement ran. A row
// whose statement fails stays for the next replay; its statement is saved as SQL_PENDENTE.txt in
// the program folder for diagnosis.

#include <QString>

// Appends one statement; returns its id. Throws ErroBanco.
qint64 Enfileirar_SQL_Pendente(const QString &sql);

struct TResultadoReplay {
    bool conectado = false;  // the cloud connection was open: the replay ran
    int executados = 0;      // statements run and removed
    int falhas = 0;          // statements that failed and stay queued
    QString ultimoErro;      // the cloud's message for the last failure
};

// Runs the queued statements on the cloud connection of Modo_Nuvem(). Nothing happens when the
// cloud is not connected. Errors of the local database reach the caller as ErroBanco.
TResultadoReplay Replicar_SQL_Pendente();
