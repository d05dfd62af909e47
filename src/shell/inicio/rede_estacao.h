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

// Records this computer as the server: opens its business-day store at 127.0.0.1 (keeping the port
// of a loopback ip_servidor; a new installation gets its database), marks it as the server, writes
// ip_servidor and config_srv.bin. False, with the operator told why, when the store cannot be opened.
bool Registrar_Servidor(TArmazemMovimento &armazem);

// Records this computer as a station of the server at `ip`: the server's store must open by the
// published name and be marked as the server. False, with the operator told, otherwise; nothing
// is written then.
bool Registrar_Estacao(TArmazemMovimento &armazem, const QString &ip);

class TDM2;

// A station checks that the server's published name opened the store it opened last time (the
// database's identity, kept in INI identidade_banco and descricao_banco): another store asks the
// operator whether to go on with it; false when the answer is no. The first store, a database
// without identity yet, or the same store again, is recorded without a word.
bool Conferir_Banco_Estacao(TDM2 &dm);
// The identity of the store this station last opened (INI identidade_banco); empty before the first.
QString Identidade_Banco_Estacao();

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

// The path the alias file gives `alias` (its first definition outside a block, quotes removed);
// empty when the name is not there or the file cannot be read.
QString Caminho_Alias_Firebird(const QString &arquivo, const QString &alias);

// The server role publishes its database for the stations: nothing when the Firebird server
// package is not installed (no alias file); the operator is told, with the line to add by hand,
// when the file cannot be written. A name that already publishes another database file that
// exists is replaced only when the operator confirms; otherwise the line stays as it was.
void Publicar_Banco_Servidor(const QString &caminho);

// Why the server refused a connection to `nome`, in Portuguese, from the driver's text (the login,
// a name it does not publish, a file or folder of another account), with what to do about it.
QString Motivo_Recusa_Servidor(const QString &textoServidor, const QString &nome);

// No Firebird server answers at `ip`: what to check on the server computer.
QString Motivo_Servidor_Ausente(const QString &ip, int porta);
