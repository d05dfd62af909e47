#pragma once
// What a harness workstation does, through the program's own routines and in the order the
// tables map and its closing screen call them: the one place to follow when the launch, the
// kitchen print, the closing or the cloud work change. Everything else of the harness (the loop,
// the journal, the checks) knows only these calls and their outcomes.
//
// A clear refusal (another workstation closed the table or is closing it, the bill changed under
// the closing screen, the table waits for its bill) is a legitimate outcome, told apart from a
// failure by its message: Classificar_Mensagem holds the texts.

#include "bancada/diario.h"
#include "bancada/estado_estacao.h"

#include <QString>

#include <functional>
#include <vector>

struct TResultadoOp {
    TDesfechoOp desfecho = TDesfechoOp::Falhou;
    QString mensagem;
    qint64 cd_pedido = 0;
    qint64 cd_desc = 0;
    QString etapa;           // closings: the step that refused or failed
    bool semPedido = false;  // closings: the table has no open order (nothing was done)
    int executados = 0;      // cloud work: outbox statements sent
    int falhas = 0;          // cloud work: outbox statements that failed and stay queued
};

// A product of the harness's store and the unit price typed for it.
struct TProdutoLoja {
    QString codigo;
    QString preco;  // "##,##0.00"
};

// Every product of the store with the price the map's code lookup puts in the unit price box.
std::vector<TProdutoLoja> Produtos_Da_Loja();

// The start of a workstation: the cloud connection, then the floor's and the printing's start-up
// steps, as the main window runs them (the screens those subsystems register are never opened
// here).
void Iniciar_Estacao();

// Enter in the waiter box of the tables map: `marca` goes as the item's note, so that every item
// row and every ticket line can be traced to its launch.
TResultadoOp Lancar(int mesa, const TProdutoLoja &produto, const QString &marca, const QString &garcom);

// The automatic kitchen print after a launch (F4): this workstation's last items of the order.
TResultadoOp Imprimir_Ultimos(qint64 cd_pedido);

// F9 on the table and a cash payment of the whole bill on the closing screen, then its OK.
// `passo` is told each step before it starts (the kill loop strikes inside them), and where the
// screen would wait for the operator (Tela).
TResultadoOp Fechar_Mesa(int mesa, const std::function<void(TFaseEstacao)> &passo);

// The main window's periodic work, every couple of seconds: the keep-alive check with the
// reconnection when the cloud went away, the outbox replay, and the timer jobs the floor and the
// printing registered.
TResultadoOp Trabalho_Periodico();

// The outbox replay alone, as the scheduler runs it (the checker sends what is left).
TResultadoOp Replicar_Outbox();

// A refusal the operator can act on, or a failure.
TDesfechoOp Classificar_Mensagem(const QString &mensagem);
// A save that failed on the key generator (another workstation held the counters).
bool Falha_De_Chave(const QString &mensagem);
