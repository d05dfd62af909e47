#pragma once
// The network role of this computer: the database server of the store ("1") or a station of
// another computer ("0"), recorded in INI ip_servidor and PAPEL_REDE, in the marker file
// config_srv.bin or config_est.bin, and in the server's business-day store.

#include <QString>

class TArmazemMovimento;

// Records this computer as the server: opens its business-day store at 127.0.0.1 (a new
// installation gets its database), marks it as the server, writes ip_servidor "127.0.0.1" and
// config_srv.bin. False, with the operator told, when the store cannot be opened.
bool Registrar_Servidor(TArmazemMovimento &armazem);

// Records this computer as a station of the server at `ip`: the server's store must open at one
// of its two installation paths and be marked as the server. False, with the operator told,
// otherwise; nothing is written then.
bool Registrar_Estacao(TArmazemMovimento &armazem, const QString &ip);
