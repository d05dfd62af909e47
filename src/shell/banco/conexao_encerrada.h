#pragma once
// A lost connection that the local server itself ended (another workstation ended it, as it ends
// a silent one's), or whose handle the driver holds no more since: the server answered, and a new
// connection may be opened at once. A network that stopped answering is no such case (opening
// again would wait for the network's time-out).

#include "shell/banco/erro_banco.h"

bool Conexao_Encerrada_No_Servidor(const ErroBanco &erro);

// What the operator reads after such a connection was opened again: in Portuguese only (the
// driver's English goes to the log), and that the save it cut off was not made.
QString Mensagem_Conexao_Reaberta();

// The driver's own text of a database error, with the time, on the program's log (its standard
// error), for whoever looks into a failure the operator was told of in other words.
void Registrar_Erro_Banco(const ErroBanco &erro);
