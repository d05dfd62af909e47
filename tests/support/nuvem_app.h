#pragma once
// The cloud app server as the tests need it: nuvem_app.sql run on the test MariaDB database (the
// app-order tables with their history twins, the parameters row, the app-site customers), then
// the mirror tables that the record writer fills from the local records, built from the columns of
// the open local test database (DM2) so that a mirrored record always finds its columns.

#include <QSqlDatabase>

class MariaDBServidor;
class TIniFile;
#include <QString>
#include <QStringList>

// The local tables mirrored by the order board and the cash register (lower case, as the record
// writer names them in the cloud).
QStringList tabelasEspelhoApp();

// Builds everything on `nuvem` (an open QMYSQL connection), dropping what is there first; the local
// database of the test must be open as DM2. False
// with the failing statement and the server's message in `erro`.
bool criarNuvemApp(QSqlDatabase nuvem, QString *erro = nullptr);

// One mirror table (lower case) with the columns of the open local table, replacing one that is
// there. False with the statement and the server's message in `erro`.
bool criarTabelaEspelho(QSqlDatabase nuvem, const QString &tabela, QString *erro = nullptr);

// endereco.ini naming the test's cloud server, as a store's names its own (the reconnection
// reads it).
void escreverEnderecoNuvem(TIniFile &endereco, const MariaDBServidor &s);

// Starts the test's cloud server again when the scope ends, however the test ends (after
// desligar()).
struct ReligarNuvemAoSair {
    ~ReligarNuvemAoSair();
};
