#pragma once
// The cloud copy after a restore. A restore gives the store back the rows of the backup's moment,
// while the cloud still holds what was written after it (sales, receipts, stock) and the store's
// counters are back where the backup left them: the next sale would reuse a number the cloud
// already holds for another sale. The restored store is the one the operator chose, so the cloud
// is brought back to it: every mirror table of the cloud is made equal, row for row, to its local
// table (rows the store does not hold are removed from the cloud, rows the cloud lacks are
// written there), and the outbox's statements that the compared rows already hold are dropped,
// so nothing runs twice. A table of which the cloud holds no row is one the store keeps to itself
// (its settings row, the counter sales' headers): it is left as it is, with its queued
// statements. The rows removed from the cloud are written first, as statements that
// put them back, to a file of the program folder, and the operator is told how many and where.
//
// The swap leaves a marker (nuvem_restaurada.pendente) beside the database; the work runs the
// first time this workstation's cloud connection opens after it (the start-up's connection, or
// the reconnection when the cloud was away at the start), and the marker goes only when all of it
// landed, so a cloud lost midway is brought back whole at the next connection.

#include "shell/banco/passos_nuvem_restaurada.h"

#include <QString>
#include <QStringList>

struct TResultadoRestauracao;

inline const QString kMarcadorNuvemRestaurada = QStringLiteral("nuvem_restaurada.pendente");

// Leaves the marker after a swap that restored the database (nothing otherwise).
void Marcar_Nuvem_Restaurada(const TResultadoRestauracao &troca);
bool Nuvem_Restaurada_Pendente();

struct TDiferencaTabelaNuvem {
    QString tabela;
    int removidas = 0;    // cloud rows the store does not hold
    int acrescentadas = 0;  // store rows the cloud did not hold
    bool comparada = false;  // the cloud held rows of it (a table the store copies there)
};

struct TResultadoNuvemRestaurada {
    bool feito = false;               // the cloud equals the store now
    QList<TDiferencaTabelaNuvem> tabelas;  // only the tables that differed
    int removidas = 0;
    int acrescentadas = 0;
    int filaDescartada = 0;           // outbox statements the compared rows already held
    QString arquivoRemovidas;         // where the removed rows were kept (empty: none removed)
    QStringList passos;               // what the registered steps did (passos_nuvem_restaurada.h), as the operator reads it
    QString erro;                     // why it did not finish
};


// Makes the mirror tables of the program's cloud connection equal to the local database's (DM2),
// on a snapshot of the local database taken at the start; the tables of the app server are left
// to the registered steps, the program's own bookkeeping alone. Each table is changed in one cloud transaction. Never
// throws: a failure stops it and is told in `erro`, with the tables done so far kept (a second
// run finds them equal).
TResultadoNuvemRestaurada Igualar_Nuvem_Ao_Banco();

// What the operator reads.
QString Mensagem_Nuvem_Restaurada(const TResultadoNuvemRestaurada &r);

// Runs the work when the marker is there and this workstation writes both databases with the
// cloud connected; removes the marker when it finished and tells the operator either way.
// Registered once as a cloud reconnection hook by Registrar_Nuvem_Restaurada.
void Igualar_Nuvem_Restaurada_Pendente();
void Registrar_Nuvem_Restaurada();
