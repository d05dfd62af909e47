#pragma once
// The iFood turn: one call checks that iFood work may run now, reads the merchant's details and
// state, polls the events, stores each one in ifood_polling, handles the four known codes (PLC
// placed: the order intake; CFM confirmed: the import of an order not imported yet; DSP
// dispatched: the delivery order goes out; CAN cancelled: the iFood row and the delivery order
// cancelled, its sale, receipts and cash-book rows removed) and acknowledges the batch.
//
// A complete turn acknowledges every stored event, records the batch's last event in log_polling
// and empties ifood_polling; an event found in log_polling was handled before: it is acknowledged
// alone and the turn ends there. Event fields reach SQL only as bound values.

#include <QString>

#include <functional>

// The event under work (each overwritten by the next event) and the last checkpoint shown.
struct TTurnoIfood {
    QString Evento_Id;
    QString Evento_Codigo;
    QString Evento_OrderId;
    QString Ponto;
};
TTurnoIfood &Turno_Ifood();

// The service command that acknowledges every stored event at the start of the next turn (typed
// into a settings password prompt, which leaves it in Texto_Aux).
inline const QString kComandoZerarFilaIfood = QStringLiteral("zerar_fila_de_evento");

// One turn. Never throws: a failure of the turn (a malformed event answer, an order that cannot
// be stored, a database error) is told in one message and ends the turn; what it stored before
// stays, and the next turn starts afresh.
void Verificar_Ifood();

// The windows' iFood labels: the main window's label, and (unless `so_principal`, as for the
// checkpoints) the order board's and the delivery screen's store labels, when those windows
// exist. The screens' side installs it.
using TRotulosIfood = std::function<void(const QString &texto, bool so_principal)>;
void Definir_Rotulos_Ifood(TRotulosIfood escrever);
// The three labels, and the main window's label text of the run.
void Escrever_Rotulos_Ifood(const QString &texto);
