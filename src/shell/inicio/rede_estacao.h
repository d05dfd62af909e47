#pragma once
// The network role of this computer: the database server of the store ("1") or a station of
// another computer ("0"), recorded in INI ip_servidor and PAPEL_REDE, in the marker file
// config_srv.bin or config_est.bin, and in the server's business-day store.
//
// A station reaches the server's database by the name the server publishes, a Firebird alias
// (INI `alias_banco`, "velkarofood" by default) in the databases.conf of the server computer (INI
// `arquivo_alias_firebird`, Debian's /etc/firebird/3.0/databases.conf by default): its own
// program folder's path means nothing on the server.

#include "shell/banco/banco_criacao.h"

#include <QString>

class TArmazemMovimento;

// Records this computer as the server: opens its business-day store at 127.0.0.1 (a new
// installation gets its database), marks it as the server, writes ip_servidor "127.0.0.1" and
// config_srv.bin. False, with the operator told, when the store cannot be opened.
bool Registrar_Servidor(TArmazemMovimento &armazem);

// Records this computer as a station of the server at `ip`: the server's store must open by the
// published name and be marked as the server. False, with the operator told, otherwise; nothing
// is written then.
bool Registrar_Estacao(TArmazemMovimento &armazem, const QString &ip);

inline const QString kAliasBancoPadrao = QStringLiteral("velkarofood");
inline const QString kArquivoAliasPadrao = QStringLiteral("/etc/firebird/3.0/databases.conf");

// The published name of the server's database, and the server's alias file, from the settings.
QString Alias_Banco();
QString Arquivo_Alias_Firebird();

// The station's database: the published name on the server at `ip` ("host" or "host/port").
EnderecoBanco Endereco_Estacao(const QString &ip);

// Sets the line `alias = "caminho"` in the alias file, leaving every other line as it was (a
// definition of the same alias is replaced, one absent is appended); the file keeps its owner,
// group and mode. The alias must be a plain name (letters, digits, '_') and the path absolute,
// without quotes, '#', '$', braces, '=', backslashes or control characters. False with the reason
// in Portuguese (also when the file is missing or cannot be written).
bool Gravar_Alias_Firebird(const QString &arquivo, const QString &alias, const QString &caminho, QString *erro);

// The server role publishes its database for the stations: nothing when the Firebird server
// package is not installed (no alias file); the operator is told, with the line to add by hand,
// when the file cannot be written.
void Publicar_Banco_Servidor(const QString &caminho);

// Why the server refused a connection to `nome`, in Portuguese, from the driver's text.
QString Motivo_Recusa_Servidor(const QString &textoServidor, const QString &nome);
