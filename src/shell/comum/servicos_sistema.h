#pragma once
// Routines that touch the operating system and the devices of the workstation: the cash drawer,
// opening files and addresses, running a program and waiting for it, the dump of the cloud
// database, the internet check, the machine's name and address, file lists, memory trimming
// and the program's version. Messages go through dialogos(); settings are read at every call.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// Opens the cash drawer by INI GAVETA_MODELO: "EPSON_T81" writes the opening command to the
// device of GAVETA_PORTA, "PADRAO" prints a near-empty job on the printer named in GAVETA_PORTA
// (its driver opens the drawer), anything else does nothing. A drawer that cannot be reached is
// reported to the operator and the sale goes on. Returns true when the command went out or no
// drawer is configured.
bool Abrir_Gaveta();

// The device a GAVETA_PORTA value names: "LPT1".."LPTn" become /dev/lp0..; an empty value is
// /dev/lp0; a relative name lies under the program folder; anything else is taken as a path.
QString Dispositivo_Gaveta(const QString &porta);

// Opens a file or an address with the desktop's default program. Reports a missing file or a
// refusal of the desktop to the operator and returns false.
bool Abrir_Arquivo(const QString &arquivoOuEndereco);

// Starts a program with its arguments (no shell in between) and waits, without a time limit, for
// it to end. True when it could be started.
bool Executar_e_Aguardar(const QString &programa, const QStringList &argumentos = {});

// The settings of the cloud database dump, from endereco.ini (section velkarofood): keys
// backup_mysql_host, backup_mysql_porta (default 3306), backup_mysql_usuario,
// backup_mysql_senha and backup_mysql_banco. Empty values mean "not configured".
struct ConfiguracaoBackupMySQL {
    QString host;
    int porta = 3306;
    QString usuario;
    QString senha;
    QString banco;
};
ConfiguracaoBackupMySQL Ler_Configuracao_Backup_MySQL();

// Dumps the cloud database with mysqldump (from PATH) into backup/BD_<yyyy-MM-dd_hhmmss>.sql
// under the program folder. The password reaches mysqldump through an option file readable only
// by this user, never on its command line. Returns the file written, or empty after telling the
// operator what went wrong (nothing configured, no mysqldump, the dump failed).
QString Backup_Nuvem_MySQL();

// True when the address of INI SITE_INTERNET (default "https://www.google.com") answers within
// a few seconds.
bool Tem_Internet();

// This computer's name (at most 15 characters, as stations and stored rows were keyed by).
QString Nome_Computador();

// This computer's IPv4 address in dotted form: the last one of the network interfaces that are
// up, loopback only when there is no other; empty when there is none.
QString IP_Local();
// The choice IP_Local makes among the addresses of the interfaces, in their order.
QString Escolher_IP_Local(const QList<QHostAddress> &enderecos);

// The folder that holds the operating system's own programs and libraries ("/usr"): what the
// Windows folder was to the routines that looked for system files there.
QString Pasta_Windows();
QString Pasta_Windows2();

// Full names (folder + "/" + name) of the files directly in the folder, sorted by name;
// sub-folders are not listed.
QStringList Listar_Arquivos(const QString &pasta);

// Gives freed heap memory back to the operating system, then lets pending events run.
void Liberar_Memoria();

// The version of the program itself (empty name, or the program's own file) formatted with a
// text holding four "%d" (major, minor, release, build); empty for any other file, which carries
// no version of ours.
QString Versao_Arquivo(const QString &arquivo, const QString &formato);
