#pragma once
// The checker of the harness: what must hold of the store's database, its cloud copy and the
// workstations' journals whenever every workstation stands between two operations (after the
// shift, after each kill and restart, at the end). Each broken rule is kept as the set of things
// that break it (an item's note, an order's key, a row's key), so that the kill loop can tell which
// kill brought which new case.
//
// Items are traced by their note: every launch of the harness writes a note of its own
// ("E<workstation>G<start>N<attempt>") that the item row and every ticket line carry. An item of a
// closed order needs no ticket only when its workstation went down between its launch and the end
// of that launch's print (the start-up then holds it back, or counts it printed when the cut-off
// run had claimed it); otherwise the closing charged it and the kitchen is owed it.

#include "bancada/diario.h"
#include "sales/reserva_fechamento.h"
#include "shell/banco/espera_trava.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

enum class TInvariante {
    ItensPerdidos,              // a launch reported as done whose item is not in the database
    ItensEmDobro,               // one launch, more than one item row
    PedidosFechadosDuasVezes,   // an order closed more than once (sold twice, paid twice)
    TotaisDiferentesDosItens,   // a closed order whose stored sub-total, service or sold rows differ from its items
    RecebimentosDiferentesDoTotal,  // a closed order whose receipts do not add up to its total
    RecebimentosEmMesaAberta,   // receipts or table payments of an order that is still open
    GravacoesIncompletas,       // a save that landed in part (a launch or a closing half-written)
    ComandasFaltando,           // an item of an order still open that no ticket listed
    CobradosSemComanda,         // an item charged on a closed bill that no ticket listed, its workstation up from launch to print
    ComandasEmDobro,            // an item that more than one ticket listed
    ComandasSemItem,            // a ticket listed an item that is not in the database
    ComandasDePedidoFechado,    // a ticket whose print run began after its item's order was closed
    MesasComDoisPedidos,        // a table with two open orders
    ChavesRepetidas,            // one key on two rows of a table
    SemCopiaNaNuvem,            // a mirrored local row missing in the cloud after the outbox replay
    NuvemSemLinhaLocal,         // a cloud row whose local row does not exist
    CopiasDivergentes,          // a cloud row whose amount differs from its local row
    OutboxPendente,             // a statement the replay could not send
    OutboxForaDeOrdem,          // a new outbox row with an id below one already seen
    FalhasPorChave,             // a save that failed on the key generator
    FalhasDeGravacao,           // any other failed launch, print or closing
    MesasPresasAlemDoPrazo,     // a table held by a silent workstation's closing longer than the lease (and the margin)
    ReservasRenovadasTomadas,   // a table another workstation got through to while its closing's claim was renewed
    EsperasAlemDoLimite,        // a launch or a closing's step (F9, payment, final save) that took longer than the bounded wait and the margin
    EstacoesCaidas,             // a workstation that ended without being told to (or could not start)
};
inline constexpr int kInvariantes = static_cast<int>(TInvariante::EstacoesCaidas) + 1;
QString Nome_Invariante(TInvariante i);

struct TVerificacao {
    std::map<TInvariante, QSet<QString>> casos;
    // What was looked at.
    int itens = 0;
    int pedidosFechados = 0;
    int pedidosAbertos = 0;
    int tickets = 0;
    int linhasEspelhadas = 0;  // mirrored local rows compared with the cloud
    int replayExecutados = 0;
    bool nuvemComparada = false;
    // Items printed twice because their workstation went down between the printer taking the
    // ticket and the run's end, and printed them again when it came back: a ticket cut off by a
    // power loss comes out twice rather than never, as the program means to.
    int comandasRepetidasPorQueda = 0;
    qint64 maiorBloqueioMs = -1;  // the longest a table stayed blocked after a held connection (-1: none measured)

    // What was found on a case (amounts, counts), for whoever reads the report; the case's own
    // name stays the same from one check to the next.
    std::map<std::pair<TInvariante, QString>, QString> detalhes;

    void adicionar(TInvariante i, const QString &caso, const QString &detalhe = {}) {
        casos[i].insert(caso);
        if (!detalhe.isEmpty()) detalhes[{i, caso}] = detalhe;
    }
    int total(TInvariante i) const;
    bool limpa() const;
    // "name: n (first cases)" of each broken rule, one per line.
    QString resumo(int exemplos = 5) const;
};

// A held connection and what came of its table: the first launch or closing another workstation
// got done on it while the workstation stood at the closing screen renewing its claim (there
// should be none), and after the network went silent (a launch counted from its start).
struct TBloqueioMedido {
    int estacao = 0;
    int mesa = 0;
    std::optional<qint64> tela;      // when it stopped at the screen
    std::optional<qint64> tomada;    // another workstation got through while the claim was renewed
    qint64 congelada = 0;
    std::optional<qint64> liberada;  // empty: nobody got through before the network came back
    bool solta = false;              // the network came back
    int save = 0;                    // the save held open (a TSaveRetido), or 0: the closing screen
    // After the lease ran out, how long no other workstation tried that table (the harness's own
    // pace, not the program's): its first try that could end the silent one came that long after
    // it. Only a try still going when the lease ran out, or begun after, could: one refused
    // before (the table's claim still alive, or a wait the server cut at a whole second) left the
    // silent one as it was. 0 when unknown, or when the table came free before the lease ran out.
    qint64 ocioso = 0;
    // The other workstations' tries at that table from one bounded wait before the lease ran out
    // until it came free, each as "E2 lançamento -300..4650 ms recusado", times from the lease's
    // end: what a report of a table held too long shows.
    QString tentativas;
};
std::vector<TBloqueioMedido> Medir_Bloqueios(const TDiarios &diarios);

// Whether an operation of `estacao` from `inicio` to `fim` ran while its network was silent (from
// the silence to the network's return, which the controller writes once the save held ended).
bool Na_Retencao(const TDiarios &diarios, int estacao, qint64 inicio, qint64 fim);

// Every launch and every closing (its longest step) of a workstation whose network was not
// silent meanwhile, with how long it took.
struct TEsperaMedida {
    int estacao = 0;
    qint64 quando = 0;
    double ms = 0;
    QString operacao;
};
std::vector<TEsperaMedida> Medir_Esperas(const TDiarios &diarios);

class TVerificador {
public:
    // How long a table may stay blocked after its closing's workstation went silent: the lease
    // of a closing claim and a margin for another workstation to come to that table.
    static constexpr qint64 kMargemBloqueioMs = 5000;
    // How long a launch, or a step of a closing, may take: the program's bounded wait for
    // another workstation's rows (whatever wait the workstations were given) and a margin for a
    // loaded machine to run the save itself and, after a wait that ran out, to end a silent
    // holder and run the save again. A table held inside an open unit is free within the lease
    // and that much: the save that finds the lease run out notices it at the end of its wait.
    static constexpr qint64 kMargemEsperaMs = 5000;
    static constexpr qint64 kLimiteEsperaMs = kEsperaTravaSegundos * 1000 + kMargemEsperaMs;
    explicit TVerificador(qint64 limiteBloqueioMs = kPrazoReservaMs + kMargemBloqueioMs) : limiteBloqueioMs_(limiteBloqueioMs) {}

    // Checks everything; with a cloud connection, the outbox is first replayed (through the
    // program's own replay, as the scheduler would) and the mirrored tables are compared.
    TVerificacao Verificar(const TDiarios &diarios, std::optional<QSqlDatabase> nuvem);

private:
    qint64 limiteBloqueioMs_;
    QSet<qint64> idsOutbox_;
    qint64 maiorIdOutbox_ = 0;
};
