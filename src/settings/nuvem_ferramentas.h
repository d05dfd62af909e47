#pragma once
// The settings screen's tools for the cloud copy the ordering app reads: moving the workstation
// to another cloud database, replacing the cloud catalogue (or its groups alone) with the local
// one, and flagging every product picture for a new upload.
//
// Nothing is written to a cloud database before it is known to be this company's
// (Verificar_Dono_Nuvem), and the uploads write only while the cloud is connected, through the
// writer's reporting form: an upload never fills the outbox, and a failure is named.

#include <QString>

// The switch: tries a connection of its own to `banco` on `host` as `usuario` (password and port
// as endereco.ini holds them); only when that database is this company's (or had no owner and is
// claimed) does it write servidor_host, servidor_usuario and servidor_banco of endereco.ini and
// re-point and open the program's cloud connection. A foreign database leaves the settings and
// the program's connection as they were and says "CNPJ do banco de dados na nuvem não confere.";
// a connection that fails is shown and changes nothing. True when the settings screen is to be
// saved afterwards (everything but the foreign database).
bool Trocar_Banco_Nuvem(const QString &host, const QString &usuario, const QString &banco);

// Whether cloud rows may be written or deleted now: connected, online, the workstation not local
// only, and the database this company's. Otherwise the operator is told why (`avisar`).
bool Nuvem_Pronta_E_Propria(bool avisar = true);

// "Carregar produtos+grupos nuvem": the local clean-up (null pizza promotions and second prices
// zeroed, every sale pause lifted), then, when the cloud is ready and this company's, the cloud
// pizza registers, districts, groups and products deleted and written again from the local ones,
// with each product's picture (also written to pasta_imagens/<code>.bmp for the FTP upload), and
// the picture upload re-armed. A product that fails ends the upload with its code and name shown
// and no "Operação concluída.". Returns true when it completed.
bool Carregar_Catalogo_Nuvem();

// "Carregar grupos nuvem": the cloud product groups replaced by the local ones.
bool Carregar_Grupos_Nuvem();

// "Set (processar=1) imagens nuvens": every local product picture flagged for upload with a new
// version mark, a new mark on the cloud products, and the upload thread started with the
// company's CNPJ, ended by the main window's Timer_End_Thread 10 seconds later. `avisar`: say
// "Operação concluída." at the end. False (nothing started) when the cloud statement failed.
bool Rearmar_Imagens_Nuvem(bool avisar = true);

// "Testar conexão": connects to the cloud of endereco.ini at once, as the scheduler's
// reconnection does on its turn (the database must be the company's, with the program's tables),
// and when it answers sends the statements waiting in the outbox now. Tells the operator what came
// of it: connected, with the statements sent, or why not (the server's words after the Portuguese).
// True when connected.
bool Testar_Conexao_Nuvem();

// "Criar tabelas na nuvem": makes, in the cloud database of endereco.ini, every table the program
// and the app use that it lacks, and the columns its tables lack (Criar_Tabelas_Nuvem), then runs
// the cloud schema upgrade and connects the workstation. A database of another company is left
// untouched. Tells what was made. True when the cloud holds every table afterwards.
bool Criar_Tabelas_Nuvem_Configuracao();
