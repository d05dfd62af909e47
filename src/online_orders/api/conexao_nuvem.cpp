#include "online_orders/api/conexao_nuvem.h"

#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/envio_nuvem.h"

#include <QSqlDatabase>

bool Verificar_Nuvem_Viva() {
    if (!Nuvem_Conectada()) return false;
    // Asked on the sending thread first: a cloud gone silent would hold this thread (the
    // screens) until the connection's read time-out. Not answering within the moment is not yet
    // a lost cloud: the thread's own time-outs decide that.
    if (!Sondar_Nuvem()) {
        // Refused or gone (the thread closed the connection): local only until the reconnection.
        if (!Nuvem_Conectada()) Marcar_Nuvem_Perdida();
        return false;
    }
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("select 1"));
        q->Open();
        return true;
    } catch (const ErroBanco &e) {
        // Local only: the writes queue in the outbox, and the scheduler's reconnection brings the
        // cloud back.
        Marcar_Nuvem_Perdida(e.textoServidor());
    }
    return false;
}
