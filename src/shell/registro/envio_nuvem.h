#pragma once
// The outbox's sending after a save, on a thread of its own. A save never waits on the cloud: a
// cloud that drops without a reset (a router, a mobile link) leaves the client waiting for an
// answer until its read time-out, and that wait must not fall on the operator's window. The
// thread keeps a cloud connection of its own (made from the program's cloud connection's
// settings, with bounded time-outs) and takes the rows on an attachment of its own to the local
// database, made for each round and let go after it (a restore must find no attachment left).
//
// After handing the rows over, the caller waits a moment (Espera_Envio_Nuvem_Ms) so that a cloud
// that answers has them by the time the save returns; past it the save returns and the thread
// goes on. A cloud that stopped answering is told to the user-interface thread, which closes the
// program's cloud connection without a round trip of its own; the writes then wait in the outbox
// for the reconnection.

#include <QtGlobal>

class QDateTime;

#include <limits>

// Hands the rows up to `ateId` to the sending thread (started at the first call) and waits for it
// at most Espera_Envio_Nuvem_Ms(). Nothing when the cloud connection is closed or there is no
// local database. True when the thread finished them within the wait.
bool Enviar_Fila_Nuvem(qint64 ateId = std::numeric_limits<qint64>::max(), bool aguardar = true);

// One round trip to the cloud on the sending thread's connection, waited for at most
// Espera_Envio_Nuvem_Ms() (or `esperaMs`): true when the cloud answered within it. A cloud that refuses or drops
// is told at once (the workstation turns local only); one that is only slow to answer gives false
// and is left to the thread's time-outs. The periodic jobs of the user-interface thread ask it
// before their own statements on the program's cloud connection, so that a cloud gone silent
// costs them this wait, not a read time-out. `relogio`, when given, gets the cloud's clock.
bool Sondar_Nuvem(QDateTime *relogio = nullptr, int esperaMs = -1);
// How long the first read of the cloud's clock in a run waits (the thread may have to connect).
inline constexpr int kEsperaPrimeiroRelogioMs = 3000;

// How long a save waits for its rows to reach the cloud before it returns (milliseconds).
inline constexpr int kEsperaEnvioNuvemMs = 300;
int &Espera_Envio_Nuvem_Ms();

// The cloud time-outs of the sending thread's connection, in seconds: reaching the server, and
// each read or write of an exchange.
inline constexpr int kTempoLimiteEnvioConexao = 5;
inline constexpr int kTempoLimiteEnvioLeitura = 10;

// Waits until the thread has done everything asked of it, at most `milissegundos`; true when it
// has (also when it never started).
bool Aguardar_Envio_Nuvem(int milissegundos);

// The cloud stopped answering the sending thread: applied on the user-interface thread (the
// cloud connection closed, the online flag off). Called by the thread's queued notice and at each Enviar_Fila_Nuvem.
void Aplicar_Perda_Envio_Nuvem();

// Stops the thread (waiting for the round it is in, at most its cloud time-outs) and lets its
// connections go. A later Enviar_Fila_Nuvem starts it again.
void Encerrar_Envio_Nuvem();
