#pragma once
// The cloud statements of the order board's actions (status steps, courier dispatch,
// cancellation, timers, the tabs a cloud-only station reads).
//
// A cloud that goes away in the middle of an action is the cloud's loss, never the loss of the
// local database server, which the program-wide error handling answers by ending the program.
// Instead the station turns local only for the run, as when the cloud cannot be reached at
// start-up (the scheduler's reconnection brings it back); the change that could not be sent
// waits in the outbox (SQL_PENDENTE) on a store with a cloud; the operator is told once, with an
// ordinary message; and the action goes on with its local writes. Any other cloud error reaches
// the caller as an ordinary error (ErroBanco without conexaoPerdida()).
//
// User-interface thread only.

#include "shell/banco/sql_texto.h"

#include <QString>

#include <QVariantList>

#include <memory>
#include <vector>

class ErroBanco;
class TConsulta;

// Whether the board's cloud statements run now: a station mode above 1 and the connection open.
bool Nuvem_Quadro_Disponivel();

// After a cloud statement failed with `erro`. A lost connection: the station turns local only,
// the operator is told (kMensagemNuvemCaiu) and true comes back. Anything else is thrown again as
// an ordinary error.
bool Nuvem_Quadro_Perdida(const ErroBanco &erro);

// A change on the cloud: `sql` is the program's own MySQL text with "?" marks for `valores`
// (Comando_Nuvem). True when the cloud took it. When the cloud is not available, or is lost by
// this statement, the change goes to the outbox when `enfileirar` and the store has a cloud
// (Nivel_Replicacao 2 or more), and false comes back. A station in a cloud mode whose connection
// is found closed has lost the cloud too (local only, told once); a local-only station is not
// told anything.
bool Nuvem_Quadro_Executar(const QString &sql, const std::vector<TValorSql> &valores, bool enfileirar = true);

// A select on the cloud, opened; null when the cloud is not available or is lost by it.
std::unique_ptr<TConsulta> Nuvem_Quadro_Consultar(const QString &sql, const std::vector<TValorSql> &valores = {});

// A select of the order board's reads (an order opened from a tab, its menu, its steps): on a
// cloud-only station (Nivel_Estacao 3) on the cloud copy of the orders, as its tabs read them, on
// the local database otherwise. `sql` is valid on both (lower-case table names, "?" marks for
// `parametros`), opened. A cloud lost by it turns the station local only (told once) and the read
// is made on the local database.
std::unique_ptr<TConsulta> Abrir_Consulta_Quadro(const QString &sql, const QVariantList &parametros = {});
