#pragma once
// The restore's swap of a database that the program reaches through the Firebird server of this
// computer. Copying a file over the one the server holds would leave the server on the former file
// (its open handle), a file of the program's account that the server cannot open, and every
// station still writing where the store no longer reads. So the server takes the former database
// off line (only when no other workstation is attached to it), the file is kept under its
// time-stamped name, and the server itself restores the backup as the new file, under its own
// account, which every workstation then opens through it as before.

#include "shell/banco/banco_criacao.h"

#include <QString>
#include <QStringList>

struct TTrocaServidor {
    bool feita = false;
    // Other workstations are attached: nothing was touched; `estacoes` names them.
    bool estacoesConectadas = false;
    QStringList estacoes;
    QString mensagem;  // why it was not done, in Portuguese
};

// `atual`: the database as the program opens it through the server; `origem`: the database file
// that the backup brought (Backup/banco.fdb); `guardado`: the name the former file is kept under.
// Nothing changes unless it is done whole: the former file stays in place (and on line) when any
// step fails.
TTrocaServidor Trocar_Banco_No_Servidor(const EnderecoBanco &atual, const QString &origem, const QString &guardado,
                                        const QString &usuario, const QString &senha);

// The question asked while other workstations are attached to the database being restored.
QString Pergunta_Estacoes_Conectadas(const QStringList &estacoes);
