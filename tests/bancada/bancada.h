#pragma once
// The multi-workstation harness: N workstation processes (velkaro_estacao) launching, printing
// and closing on shared tables of one store database on a private Firebird server, with the cloud
// copy on the tests' private MariaDB. It runs a shift (with the cloud cut now and then), checks,
// then kills a workstation with SIGKILL inside a save, restarts it and checks, as many times as
// asked, and checks once more at the end. Counts and latencies are figures to read; the rules of
// the checker are what a run is judged on.

#include "bancada/estado_estacao.h"
#include "bancada/verificador.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct TConfigBancada {
    int processos = 4;
    int segundos = 60;        // the shift
    int mesas = 12;
    int kills = 20;
    int cortes = 2;           // cloud cuts during the shift
    int fecharPorMil = 125;   // of every operation of a workstation, how many close a table
    // The shift goes on past its time until the workstations have done this much (a loaded
    // machine does less in the same time), within kPrazoTeste.
    int minimoLancamentos = 0;
    int minimoFechamentos = 0;
    // Held connections: the last workstation reaches the server through a relay, and this many
    // times in the shift, while it stands at the closing screen of a claimed table, the relay goes
    // silent (forwards nothing, closes nothing: a network lost) until another workstation got a
    // launch or a closing done on that table, or the lease and the checker's margin passed; then
    // the network comes back. The shift lasts as much longer as they took.
    int retencoes = 0;
    // Held connections inside an open unit: as many times, in turn inside a launch, a closing's
    // save and a print claim, the last workstation stops once its unit took the table's rows,
    // the relay goes silent, and the save goes on into the silence, its commit never reaching
    // the server, until another workstation got through to that table (a closing, for a held
    // print claim, which holds only the items) or the lease and the margins passed.
    int retencoesNaUnidade = 0;
    // Held connections after a blink: as many times, the last workstation's network blinks (every
    // connection reset) just before a launch, whose unit opens a new connection, and goes silent
    // inside that launch as above, before the lease timer's next turn.
    int piscadas = 0;
    // Tests only: the workstations' bounded wait for another's rows, in seconds (0: the
    // program's own); a wait far longer than the lease stands for no bound at all.
    int esperaTravaS = 0;
    int prazoReservaMs = 0;   // the lease of a closing claim the workstations keep (0: the program's own)
    int prazoReserva() const { return prazoReservaMs > 0 ? prazoReservaMs : kPrazoReservaMs; }
    std::uint32_t semente = 0;  // 0: from the clock
    QString programaEstacao;  // the velkaro_estacao executable
    QString pasta;            // where journals and program folders go; empty: a temporary folder
    std::function<void(const QString &)> progresso;  // a line per stage (nothing when empty)
};

struct TKill {
    int estacao = 0;
    TFaseEstacao fase = TFaseEstacao::Ociosa;  // the step it was in when killed
    std::map<TInvariante, int> novos;          // cases the check after its restart saw first
};

struct TFigurasBancada {
    int lancamentos = 0, lancamentosFeitos = 0, lancamentosRecusados = 0, lancamentosFalhos = 0;
    int fechamentos = 0, fechamentosFeitos = 0, fechamentosRecusados = 0, fechamentosFalhos = 0;
    int impressoes = 0, tickets = 0;
    int lancamentosTurno = 0;
    double p50 = 0, p99 = 0, maximo = 0;  // launch latency in the shift, ms
    int replaysNuvem = 0, instrucoesReplicadas = 0;
    int cortesFeitos = 0, reinicios = 0;
    int retencoesFeitas = 0;
    int retencoesNaUnidadeFeitas = 0;
    int piscadasFeitas = 0;
    qint64 maiorBloqueioMs = -1;  // the longest a held connection's table stayed blocked (-1: none measured)
    qint64 maiorEsperaMs = -1;    // the longest launch or closing step of a workstation not held
    int reservasPerdidas = 0;     // closings of workstations never held refused because their claim lapsed
};

struct TRelatorioBancada {
    QString erro;               // the harness itself could not run (a server, a workstation that never started)
    int semente = 0;
    TConfigBancada config;
    TVerificacao turno;         // at the end of the shift
    TVerificacao final;         // at the end of the run
    std::vector<TKill> kills;
    std::map<TInvariante, QSet<QString>> vistos;  // every case any check saw
    std::map<std::pair<TInvariante, QString>, QString> detalhes;  // what the check that first saw a case found
    TFigurasBancada figuras;

    int vistosDe(TInvariante i) const;
    // The figures and the rules, as printed.
    QString texto() const;
};

TRelatorioBancada Executar_Bancada(const TConfigBancada &config);
