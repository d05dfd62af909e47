#pragma once
// A lost connection that the local server itself ended (another workstation ended it, as it ends
// a silent one's), or whose handle the driver holds no more since: the server answered, and a new
// connection may be opened at once. A network that stopped answering is no such case (opening
// again would wait for the network's time-out).

#include "shell/banco/erro_banco.h"

bool Conexao_Encerrada_No_Servidor(const ErroBanco &erro);
