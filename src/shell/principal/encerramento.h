#pragma once
// The close of the business day and the moves of the day's rows into their `_mov` history
// tables.
//
// Every move copies and deletes inside one block of the shared transaction. The block reads one
// snapshot of the database, so the rows it copies are exactly the rows it deletes: a payment or
// an item that another workstation commits while the move runs is not in that snapshot, is
// neither copied nor deleted, and is moved by the next run. A failing statement rolls the whole
// block back, leaving the live and history tables as they were. The close runs all its local
// steps (counters, stock snapshot, clean-up and the archive) in one such block, and marks the
// business day closed only after that block has landed; the cloud app orders move in one
// transaction of the cloud database.

#include <QDate>
#include <QString>

#include <functional>

// What the close's entry asks of the screens (the main window supplies them).
struct TTelasEncerramento {
    std::function<void()> Abrir_Mesas;     // tables map over the overlay
    std::function<void()> Abrir_Comandas;  // order-pad screen over the overlay
    std::function<void()> Abrir_Pedidos;   // order board
    // The permission prompt with code "98." over the opaque overlay; true when authorised.
    std::function<bool()> Autorizar;
};

enum class TResultadoEncerrar {
    Recusado,       // contingency notes or pending sales: told and (for sales) their screen opened
    Cancelado,      // the confirmation was declined
    NaoAutorizado,  // the permission prompt refused
    Encerrado,      // the close ran
};

// The pending-sales state of the business date: 0 none, else the number of the last count that
// found something (8 open tables, 7 open order pads, 1 to 6 delivery and iFood orders).
int Estado_Pendencias(const QDate &dataMovimento);

// The close's entry: refusals, confirmation (while Confirmar_Encerramento is 1), permission,
// then Procedimentos_encerrar_caixa. ErroBanco from the close reaches the caller.
TResultadoEncerrar Encerrar_Movimento(const TTelasEncerramento &telas);

// The close of the business day of Data_Movimento. Throws ErroBanco; when it throws before the
// local block has landed, nothing of the close was done.
void Procedimentos_encerrar_caixa();

// The highest delivery number still pending on the business date (0 when none): the next day's
// numbering continues from it and, while it is not 0, the day's tables stay live.
int Entrega_Pendente_Maxima(const QDate &dataMovimento);

// Cost and stock of the sold items, then the payments, cash book and sold items into their
// history tables (the cloud payments too when online).
void Mover_Dados_Para_TabMov();

// The main window's status line after a close.
QString Texto_Status_Fechado();
