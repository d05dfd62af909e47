#pragma once
// The cash menu's end of the business day: its own open-orders check (six counts), the
// irreversible-step question, the supervisor permission "98.", then the shell's close of the day.

#include <QDate>

#include <functional>

// The six counts of open work on the business date; true when every count is zero.
bool Movimento_Sem_Pendencias(const QDate &movimento);

enum class TResultadoEncerrarDia {
    Pendencias,     // Food edition with open work: told, nothing changed
    Cancelado,      // the question was not answered yes
    NaoAutorizado,  // the permission prompt refused
    Encerrado,      // the close of the day ran
};

inline const char kMsgPendenciasEncerrar[] =
    "Antes de finalizar o movimento é necessário fechar: \n\nMESAS EM ABERTO\n\nCOMANDAS\n\nPEDIDOS DELIVERY.";
inline const char kPerguntaEncerrar[] =
    "Após iniciar o encerramento do movimento, o processo não poderá ser revertido.\n\nDeseja continuar o fechamento do dia?";

// `autorizar` shows the permission prompt for "98." and tells whether it was granted; `antes`
// runs once authorised, just before the close (the menu disables its entry there). After the
// close the main window refreshes its status line and cash entries. Errors of the close reach
// the caller.
TResultadoEncerrarDia Encerrar_Dia_Caixa(const std::function<bool()> &autorizar, const std::function<void()> &antes = {});
