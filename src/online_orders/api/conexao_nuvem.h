#pragma once
// Whether the cloud still answers on the open connection: the keep-alive that the scheduler's
// ping and jobs and the order board's cloud reads share.

// One round trip on the open cloud connection, after one on the sending thread's (so that a cloud
// gone silent does not hold the screens): a cloud that does not answer is closed and the
// workstation turns local only (online flag off, mode 1) until the reconnection. True when the
// cloud answered; false also when it did not answer within the sending thread's moment.
bool Verificar_Nuvem_Viva();
