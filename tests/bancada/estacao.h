#pragma once
// One workstation of the harness: a process of its own with its program folder, its connection to
// the store's Firebird server and to the cloud, its printer stand-in and its journal. It runs the
// floor's start-up steps, then, until told to stop, picks one of the shared tables at random and
// launches an item there followed by the automatic kitchen print, or now and then closes the
// table; every couple of seconds it does the main window's periodic work (cloud, outbox, timer
// jobs). Between two operations it obeys the controller's pause and stop orders. Its message loop
// runs between operations, between the steps of a closing and while it waits, as the program's
// screens run it: the program's own timers (the renewal of a closing claim's lease) tick there.

#include <QString>

#include <cstdint>

struct TParametrosEstacao {
    int numero = 1;         // 1..N: the workstation's address 127.0.1.<numero> and its files
    int geracao = 0;        // how many times it was started before (the item notes carry it)
    QString pasta;          // the run folder (journals, shared blocks, program folders)
    QString host = QStringLiteral("127.0.0.1");
    int porta = 0;          // the Firebird server
    QString caminho;        // the database as the server sees it
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
    int portaNuvem = 0;     // the cloud MariaDB (0: no cloud)
    QString usuarioNuvem;
    QString senhaNuvem;
    QString bancoNuvem;
    int mesas = 24;         // tables 1..mesas
    std::uint32_t semente = 1;
    int chanceFechamentoPorMil = 125;  // of every operation, how many in a thousand close the table
    int periodoNuvemMs = 2000;         // the main window's periodic work
    int prazoReservaMs = 0;            // a closing claim's lease (0: the program's own)
    int esperaTravaS = 0;              // the bounded wait for another's rows (0: the program's own)
};

// Reads the command line (--numero N --geracao G --pasta DIR --porta P --caminho PATH
// --nuvem-porta P --nuvem-usuario U --nuvem-banco B --mesas M --semente X --fechar POR_MIL
// --prazo-reserva MS --espera-trava S) and
// the two passwords from the environment (never on a command line that ps shows); false with the
// reason when something is missing.
bool Ler_Parametros_Estacao(const QStringList &argumentos, TParametrosEstacao &p, QString *erro);
QStringList Argumentos_Estacao(const TParametrosEstacao &p);
// The environment variables of the two passwords.
inline constexpr const char *kAmbienteSenhaBanco = "VELKARO_BANCADA_SENHA_BANCO";
inline constexpr const char *kAmbienteSenhaNuvem = "VELKARO_BANCADA_SENHA_NUVEM";

// The process's whole run; its exit status (0 after a stop order).
int Executar_Estacao(const TParametrosEstacao &p);

// File names in the run folder.
QString Arquivo_Diario(const QString &pasta, int numero);
QString Arquivo_Estado(const QString &pasta, int numero);
// "127.0.1.<numero>": the address the workstation's rows carry.
QString Ip_Da_Estacao(int numero);
