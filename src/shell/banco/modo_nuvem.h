#pragma once
// The cloud copy's side of the program: the workstation's cloud modes, the cloud connection and
// the queries on it. Cloud queries are the same TConsulta as the local ones, with the MySQL
// dialect, so a cloud failure reaches the caller as ErroBanco like a local one.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TConsulta;
class TConexaoDireta;

// The workstation's cloud modes and the cloud connection: one place for the program.
struct TModoNuvem {
    // This workstation's mode for the run: 1 local only, 2 local and cloud, 3 cloud only (the
    // local database is not written and every write is mirrored). 1 when the cloud could not be
    // reached at start-up; the reconnection job sets it back to Nivel_Replicacao.
    int Nivel_Estacao = 1;
    // The configured mode; mirroring happens only when it is 2 or more.
    int Nivel_Replicacao = 1;
    // Set by the caller before the execute call: whether this write is mirrored (0/1).
    int Replicar_Nuvem = 0;
    // The online flag; cleared when a record write has to be queued.
    bool Conectado_Nuvem = false;
    // Qt name of the cloud connection (`MyConnection_Servidor`).
    QString Conexao = QStringLiteral("MyConnection_Servidor");
    // The cloud server's clock, read by Data_Hora_Servidor.
    QDateTime Data_Servidor;
    // Why the cloud is not in use, for the main window's state: the last internet test failed
    // (the site of INI SITE_INTERNET did not answer), the server's words of the last failed
    // connection, the tables the cloud database lacks, a database of another company.
    bool Sem_Internet = false;
    QString Erro_Conexao;
    QStringList Tabelas_Ausentes;
    bool Banco_Alheio = false;
    // When the scheduler tries the cloud again (invalid: no try due, as when it is connected).
    QDateTime Proxima_Tentativa;
};

TModoNuvem &Modo_Nuvem();

// The cloud connection, and whether it is open.
QSqlDatabase Conexao_Nuvem();
bool Nuvem_Conectada();

// A query on the cloud connection. It runs each statement on its own (the server commits it);
// when the connection is closed, Open/ExecSQL throw ErroBanco with conexaoPerdida().
std::unique_ptr<TConsulta> Nova_Consulta_Nuvem();
// The cloud connection for work that must land whole: TBlocoSql over it, and queries made with
// TConsulta(conexao) run inside the block.
TConexaoDireta &Conexao_Direta_Nuvem();

// The cloud stopped answering: the connection is closed and the workstation turns local only
// (online flag off, mode 1) until the reconnection; `erro`, when given, is kept for the state line.
void Marcar_Nuvem_Perdida(const QString &erro = {});

// Work that waits for the cloud (a delivery saved while it was away, whose app row is still to be
// written) hooks here. The hooks run on the user-interface thread each time this workstation goes
// from local only back to a connected cloud: the show's connection, the scheduler's reconnection
// and the cloud tool's test. Ao_Reconectar_Nuvem returns an id for Remover_Ao_Reconectar_Nuvem.
// A hook that throws is skipped; the others still run.
int Ao_Reconectar_Nuvem(std::function<void()> trabalho);
void Remover_Ao_Reconectar_Nuvem(int id);
// Called by whoever brought the connection back.
void Avisar_Nuvem_Reconectada();
