#include "online_orders/api/conexao_nuvem.h"

#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"

#include <QSqlDatabase>

bool Verificar_Nuvem_Viva() {
    if (!Nuvem_Conectada()) return false;
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("select 1"));
        q->Open();
        return true;
    } catch (const ErroBanco &e) {
        Modo_Nuvem().Erro_Conexao = e.textoServidor();
    }
    // Local only: the writes queue in the outbox, and the scheduler's reconnection brings the
    // cloud back.
    Conexao_Nuvem().close();
    TModoNuvem &m = Modo_Nuvem();
    m.Conectado_Nuvem = false;
    m.Nivel_Estacao = 1;
    return false;
}
