#pragma once
// The journal of a harness workstation: one line per event (its start, each launch, print run,
// ticket and closing with its outcome and time, each periodic cloud turn, each message shown),
// appended with one write call each so that a line survives a SIGKILL that comes right after it.
// The controller reads every workstation's journal to count outcomes, latencies and tickets; a
// last line cut short by a kill is ignored.
//
// A ticket line is written by the printer stand-in as it takes the job: a line there means a
// ticket came out, whatever happens to the print run afterwards.

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// What became of an operation: done, refused with a clear reason (another workstation got there
// first), or failed.
enum class TDesfechoOp { Feito, Recusado, Falhou };
QString Letra_Desfecho(TDesfechoOp d);

class TDiario {
public:
    explicit TDiario(const QString &arquivo);
    ~TDiario();
    TDiario(const TDiario &) = delete;
    TDiario &operator=(const TDiario &) = delete;
    bool aberto() const { return fd_ >= 0; }
    // One line of fields; tabs and line breaks inside a field become spaces.
    void escrever(const QString &tipo, const QStringList &campos);

private:
    int fd_ = -1;
};

struct TLancamentoLido {
    int estacao = 0;
    qint64 quando = 0;  // ms since the epoch, at the end of the call
    QString marca;      // the item's note: unique per launch attempt
    int mesa = 0;
    TDesfechoOp desfecho = TDesfechoOp::Falhou;
    qint64 cd_pedido = 0;
    qint64 cd_desc = 0;
    double ms = 0;  // how long the launch took
    QString mensagem;
};

struct TFechamentoLido {
    int estacao = 0;
    qint64 quando = 0;
    int mesa = 0;
    qint64 cd_pedido = 0;
    TDesfechoOp desfecho = TDesfechoOp::Falhou;
    QString etapa;  // the step that refused or failed
    double ms = 0;
    QString mensagem;
    double maiorPassoMs = 0;  // its longest step (F9, payment, final save), the screen's wait aside
};

struct TImpressaoLida {
    int estacao = 0;
    qint64 quando = 0;
    qint64 cd_pedido = 0;
    TDesfechoOp desfecho = TDesfechoOp::Falhou;
    QString mensagem;
};

struct TTicketLido {
    int estacao = 0;
    qint64 quando = 0;
    QString setor;
    QStringList marcas;
    // When the print run that sent it began, at the latest: the workstation's last line of an
    // operation or of its start before it. Its items were claimed after that.
    qint64 inicioRodada = 0;
    // The workstation went down after the printer took it and before the run ended (its next
    // such line is a start): the run's items are printed again at that start.
    bool cortada = false;
};

struct TNuvemLida {
    int estacao = 0;
    qint64 quando = 0;
    int executados = 0;
    int falhas = 0;
    QString mensagem;
};

// The controller's lines in a workstation's journal about its held connection: "TELA" when it
// stopped at the closing screen of `mesa` (the table claimed), "CONGELADA" when the network under
// it went silent there, "SOLTA" when the network came back. A silence inside an open unit has
// no screen; its "CONGELADA" line names the save held (a TSaveRetido; none: the screen).
enum class TPassoRetencao { Tela, Congelada, Solta };
struct TRetencaoLida {
    int estacao = 0;
    qint64 quando = 0;
    int mesa = 0;
    TPassoRetencao passo = TPassoRetencao::Congelada;
    int save = 0;
    // Of the silence: how long after it the silent workstation's lease ran out, on the server's
    // clock (-1: not known).
    qint64 vence = -1;
};

struct TDiarios {
    std::vector<TLancamentoLido> lancamentos;
    std::vector<TFechamentoLido> fechamentos;
    std::vector<TImpressaoLida> impressoes;
    std::vector<TTicketLido> tickets;
    std::vector<TNuvemLida> nuvem;
    std::vector<TRetencaoLida> retencoes;
    QStringList avisos;   // messages the workstations would have shown
    int inicios = 0;      // starts, restarts included
    std::vector<std::pair<int, qint64>> partidas;  // each start: its workstation and time
    int fins = 0;         // clean ends
    int linhasCortadas = 0;
};

// Every "estacao-*.diario" of the folder.
TDiarios Ler_Diarios(const QString &pasta);
// One journal's text (the tests give it directly), `estacao` being its workstation.
void Ler_Diario(const QString &texto, int estacao, TDiarios &d);
// The whole lines written to the folder's journals since the positions given (journal number ->
// bytes read), added to `d`; the positions move past them.
void Ler_Diarios_Novos(const QString &pasta, std::map<int, qint64> &posicoes, TDiarios &d);
