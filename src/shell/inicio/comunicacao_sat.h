#pragma once
// The part of the SAT set-up that is the program's, not the store's.

class TZARuSAT;

// The device's replies read as UTF-8 and its last log line kept in Log_SAT; Ajustar_SAT applies it.
void Configurar_Comunicacao_SAT(TZARuSAT &sat);
