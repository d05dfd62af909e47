#pragma once
// Whether the cloud still answers on the open connection: the keep-alive that the scheduler's
// ping and jobs and the order board's cloud reads share.

// One round trip on the open cloud connection: a cloud that does not answer is closed and the
// workstation turns local only (online flag off, mode 1) until the reconnection. True when the
// cloud answered.
bool Verificar_Nuvem_Viva();
