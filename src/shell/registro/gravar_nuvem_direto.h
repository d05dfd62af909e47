#pragma once
// The record writer's reporting form for bulk uploads that must not fill the outbox: a catalogue
// sent while the cloud is away would otherwise wait there whole, and a failure would go unseen.

#include "shell/registro/gravar_registro.h"

// Same calling convention as Gravar_Registro_Nuvem (the shared buffer, the key pair last with
// the execute flag), but on the execute call the record is written only when the cloud is
// connected and the workstation's mode is above local only (update when a row with the key
// exists, insert otherwise); anything else gives Recusado with the reason in `erro`, and nothing
// is queued. Not for use inside a unit of work (ErroGravacao, the buffer emptied).
TEnvioNuvem Gravar_Registro_Nuvem_Direto(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar,
                                         QString *erro = nullptr);
