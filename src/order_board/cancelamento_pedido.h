#pragma once
// Cancellation of a delivery order of the day, as plain logic on the order (found by its
// ORDERID): the store path (store and app orders, and iFood orders while the iFood work is off)
// and the iFood path with its local fallback. Both take the order's sales, receipts, receivable
// titles and cash-book rows back out of the day (locally and, through the record writer, in the
// cloud), put its items back into stock (combos by their parts), close its production monitor
// rows, write "Cancelado" in the first empty timeline slot and "3 - CANCELADO" as its status.
// No fiscal document is cancelled here.

#include <QString>

// The first empty timeline slot of the order (1 to 4), 0 when all four are filled.
int Primeira_Etapa_Livre(const QString &status1, const QString &status2, const QString &status3, const QString &status4);

enum class TFimCancelamento {
    Cancelado,
    Sem_Nuvem,       // an app order while the cloud cannot be reached: nothing changed
    Chave_Invalida,  // the order's CD_ENTREGA is not a number: nothing changed
};

// The store path. The order's key is checked before anything is written; an app order needs
// the cloud (one that goes away at the cloud step gives Sem_Nuvem, nothing changed). The cloud
// app row gets "Cancelado" in the slot the local timeline takes and "02 - CANCELADO"; a store
// order's row follows from the outbox when the cloud went away. The removals, stock and status land together or not at all (ErroBanco,
// ErroGravacao or ErroEstoque reach the caller with nothing changed locally).
TFimCancelamento Cancelar_Pedido_Loja(const QString &orderid);

// The iFood path: requestCancellation with the reason code, then the order cancelled locally
// whatever iFood answered. Returns iFood's refusal text (empty when iFood took the request), for
// the operator to know that iFood may still hold the order open.
QString Cancelar_Pedido_Ifood(const QString &orderid, const QString &codigo_cancelamento);

// The local cancellation of an iFood order (also what the iFood path does after the request):
// the iFood inbox row and the order "3 - CANCELADO", the day's rows of the order removed, stock
// back, "Cancelado" in the first empty timeline slot when `marcar_linha_tempo`.
void cancelar_pedido(const QString &orderid, bool marcar_linha_tempo = true);

inline const QString kMensagemCancelarSemNuvem =
    QStringLiteral("Para cancelar este pedido é necessário estabelecer conexão com internet.");
