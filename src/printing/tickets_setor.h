#pragma once
// Kitchen tickets per preparation sector ("comanda interna"): the routing of a sector to its
// printer setting, the sector-ticket routines of every order source (delivery and iFood orders,
// tables, electronic order pads, order pads, counter sales) at 40 and 32 columns, and the print
// runs of the calling screens, which print every sector in a fixed order and move the table
// items through their print states.
//
// What the screens once left in shared variables around a run (the double-sector printer, the
// print-state filter, the pad number, the electronic order-pad queue) is handed to each call as
// one struct: a run that fails half-way leaves nothing behind for the next print.
//
// Keys, sector names and the workstation's address reach SQL only as bound parameters; the
// electronic order-pad item list is a list of integers.
//
// A sector whose printer is "Nenhuma", or that has no items, prints nothing and says nothing.
// A printer that fails does not stop the other sectors: the run goes on, the operator is told
// which sectors did not print, and on tables those sectors' items stay unprinted so that the
// next batch prints them.
//
// Rows with a print state are claimed before their tickets go out: the run moves them to their
// printed state in a unit of its own and commits it first, then sends the tickets, then gives
// back (to new) the rows of the sectors whose ticket did not reach its printer. A ticket thus
// never goes out for a row whose claim a rollback could still undo, and a run asked for inside an
// open unit waits for its commit. A table run claims its rows as being printed (state 3) and
// makes them its last printed batch (1) as their tickets go out (a single sector's items the
// moment its ticket is out, the rest at the run's end): rows a workstation left being
// printed when it went down are new again at its next launch on the table or start-up, and print
// then (a ticket that went out just before the fall prints twice rather than never).

#include "printing/tickets_comum.h"

// ---- Sector-ticket routines

// Delivery or iFood order (`Tabela` "0" the local tables, anything else the iFood tables).
ResultadoTicket Impressao_Comanda_Interna(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                          const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_32(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                             const VariaveisTicket &v);
// Table order (`mesas.cd_pedido`), under the run's filter.
ResultadoTicket Impressao_Comanda_Interna_MESA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_MESA_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
// Table items queued by an electronic order pad (Ecomanda_Pedido, Ecomanda_Itens); an empty list
// prints nothing.
ResultadoTicket Impressao_Comanda_Interna_MESA_ecomanda(const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_MESA_32_ecomanda(const QString &Destino, const VariaveisTicket &v);
// One order-pad item (`comanda_descricao.cd_desc`).
ResultadoTicket Impressao_Comanda_Interna_COMANDA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_COMANDA_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
// Counter sale (`pdv.cd_pedido`); the 40-column routine also knows "Pizza".
ResultadoTicket Impressao_Comanda_Interna_PDV(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_PDV_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);

// ---- Print runs of the calling screens

struct ResultadoLote {
    int enviados = 0;
    QStringList setoresComFalha;  // sectors whose ticket (or one of its printers) failed
    bool ok() const { return setoresComFalha.isEmpty(); }
};

// Launch on a table: this workstation's last printed batch of the order becomes older
// (impressao 1 -> 2, items and combo components), so the next batch prints only what follows.
// Rows a run of this process holds as being printed right now (its preview open, say) stay its.
void Preparar_Lancamento_Mesa(qint64 cd_pedido, const QString &IP_Estacao);

// The print state of table rows whose ticket must never go out: their order was closed, or its
// business day is over, before they reached the kitchen (the customer has left). They stay on the
// order, its bill and its reprints as any other item.
inline constexpr int kImpressaoRetida = 4;

// A workstation's start: of its table rows whose order (`cd_pedido`, 0: every order) is no longer
// open, or, with `diaAtual` valid, belongs to another business day, those never claimed (0) are
// held back for good (kImpressaoRetida); those a run of it claimed and never saw printed (3) count
// as printed (1), since their ticket may have gone out before it stopped. Runs inside the
// caller's unit (or one of its own). Returns the rows changed.
int Reter_Comandas_Sem_Mesa(const QString &IP_Estacao, qint64 cd_pedido, const QDate &diaAtual = {});

// What a table's print run prints.
enum class LoteMesa {
    Ultimos,  // "Imprimir ultimos" (F4): the rows it claims and this workstation's last printed batch again
    Novos,    // the print after a launch and the batch job: only the rows it claims; none claimed, nothing
};

// "Imprimir ultimos" (and the automatic print after a launch): this workstation's new rows of the
// table become its last printed batch (0 -> 1, items and combo components, committed), then that
// batch prints: every sector (double sectors on both printers), the pizza ticket, the combo
// tickets; the rows of sectors whose ticket failed go back to new. Width by IMPRESSAO_TAMANHO.
// `avisar` false: the failures are not told (a job that runs again by itself). The rows print
// whatever became of their order since the launch: a closing in between charged them.
ResultadoLote Imprimir_Ultimos_Mesa(qint64 cd_pedido, const VariaveisTicket &v, bool avisar = true,
                                    LoteMesa quais = LoteMesa::Ultimos);

// The table print dialog: every item of the table, each double sector on both its printers,
// then, when asked, the whole-table pizza ticket. Changes no print state.
ResultadoLote Imprimir_Comandas_Mesa(qint64 cd_pedido, const VariaveisTicket &v, bool comPizza);

// Counter sale closing: the five single sectors, "Pizza" (40 columns), the double sectors on
// both printers, then the combo tickets of the sale's module "PDV": its new combo rows are
// claimed (new to old, 0 -> 2) before the tickets, and those of failed sectors given back.
ResultadoLote Imprimir_Comandas_PDV(qint64 cd_pedido, const VariaveisTicket &v);

// Order pad, after an item is registered: the item's sector tickets (double sectors once), then
// the pad's new combo components (module "COMANDA"), claimed from 0 to 2 before the tickets and
// given back when their sector failed. `cd_desc` is the item's key, `cd_pedido` the pad's order
// key.
ResultadoLote Imprimir_Comandas_Comanda(qint64 cd_desc, qint64 cd_pedido, const VariaveisTicket &v);

// Delivery order: every sector (double sectors on both printers, or once each for the app-order
// confirmation, which always prints 40 columns), the pizza ticket and the combo tickets.
ResultadoLote Imprimir_Comandas_Entrega(const QString &orderid, qint64 cd_entrega, const VariaveisTicket &v,
                                        bool confirmacaoApp = false);

// Tells the operator which sectors did not print (nothing when all did). On tables the message
// says that their items go out with the next batch.
void Avisar_Falhas(const ResultadoLote &r, bool pendentesNoProximoLote);
