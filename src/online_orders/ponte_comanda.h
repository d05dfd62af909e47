#pragma once
// The store side of the electronic order pads. The pads and their server program talk to the
// store through cloud tables: table commands ("ABRIR" opens a table for the pads, "CONTA" sends a
// table's items back), items ordered on a pad, and the answers. Every 9 seconds, on the one
// workstation registered as the order-pad server, a pass answers the commands, launches the
// ordered items on their tables with their kitchen queue, prints the queued tickets per sector,
// the asked pre-bills, and stores the Pix pictures of a table's total for the pads.
//
// Pad-side values reach SQL only as bound values. An item is launched once: its pad-side id is
// recorded with its local rows (ECOMANDA_ITENS_LANCADOS), so a pass that fails after them only
// marks it handled the next time. A pass deletes only the commands it read.

#include "base/currency.h"

#include <QString>

struct TVarPonteComanda {
    bool Processando_Comanda_Eletronica = false;
    QString Servidor_Comanda;                    // parametros.ip_servidor_comanda, trimmed
    QString Termo_Mesa = QStringLiteral("MESA");
    QString Termo_Da_Mesa = QStringLiteral("da MESA");
};
TVarPonteComanda &Ponte_Comanda_Vars();
void Reiniciar_Ponte_Comanda();

// The setting naming how to find the order-pad server program: the name of the local socket it
// listens on, or the path of a lock file it holds (QLockFile). Empty: no server program.
inline const QString kIniServidorComandaLocal = QStringLiteral("SERVIDOR_COMANDA_LOCAL");
bool Servidor_Comanda_Presente();

// Whether this computer is the order-pad server: the names compared without case, on their
// first 15 characters.
bool E_Servidor_Comanda(const QString &ipServidorComanda, const QString &nomeComputador);

// The service charge of a pad item: 10 per cent of the unit price cut to cents, times the
// quantity, rounded to cents; zero when the item is not charged.
Currency Taxa_Servico_Item(Currency venda, Currency quantidade, bool cobrar);

// One pass of Timer_Imprimir_ComandaEletronica.
void Timer_Imprimir_ComandaEletronica_Tick();

// Steps of the pass, on their own for the tests.
void Processar_Comandos_Mesa();  // "ABRIR" and "CONTA"
void Processar_Itens_Comanda();  // items ordered on the pads
void Imprimir_Fila_Comanda();    // kitchen tickets, pre-bills, Pix pictures
