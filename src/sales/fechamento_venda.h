#pragma once
// What every closing screen shares besides the tender engine: one step of a closing run with its
// failure turned into the message to show, and the pending-note employee entry that a NOTA
// PENDENTE tender writes (the table, order-pad, counter and delivery closings alike).

#include "base/currency.h"

#include <QString>

#include <functional>
#include <vector>

// Runs one step of a closing; a failure of any kind (fiscal, record writer, database) becomes its
// message, empty when the step went through.
QString Falha_Do_Passo(const std::function<void()> &passo);

// A pending-note employee entry (LANC_FUNCIONARIOS, local only): "Débito" of `valor` for
// `funcionario`. Returns its key.
qint64 Lancar_Nota_Funcionario(const QString &funcionario, Currency valor, qint64 cd_pedido, const QString &historico,
                               const QString &modulo);
// Removes the entries by their keys.
void Excluir_Lancamentos_Funcionario(const std::vector<qint64> &chaves);
