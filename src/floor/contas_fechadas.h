#pragma once
// What the closed-table list and the order-pad sales list write: the closed tables of the day,
// the reopening of a closed table, the discount and marks of a coupon issued after the closing,
// the record of a cancelled coupon, and the undo of a cancelled order-pad sale. Each write of
// several rows runs in one unit of work (cloud statements after the commit).

#include "base/currency.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <vector>

struct TMesaFechada {
    qint64 cd_pedido = 0;
    QString mesa;          // as stored
    QString nfce;          // coupon number as text, empty when the row holds no document
    bool contingencia = false;
    QTime fechamento;
    QString subtotal, total;  // "##,##0.00", empty when null
    QString operador;
};
// select * from mesas where status = 'FECHADO', newest first.
std::vector<TMesaFechada> Listar_Mesas_Fechadas();

enum class TReabertura {
    Reaberta,
    EmUso,  // the table's number is open again (or this order is no longer closed): nothing changed
};
// Reopens the closed order: its stock back for every item row (cover charge included), its
// payment rows gone, its receivables, receipts and sold products gone here and in the cloud
// (history twins included), its stock reservations back and its items no longer marked paid, and
// the order "ABERTO" again; all of it or nothing.
TReabertura Reabrir_Mesa_Fechada(qint64 cd_pedido);

// The discount a coupon issued at the closing carried: sub-total + service charge − what the
// payments of the table settled (partial payments included); negative for a surcharge.
Currency Desconto_Cupom_Mesa(qint64 cd_pedido);
// The receipts of the table as covered by a fiscal coupon (recebimento.cf = 1).
void Marcar_Cupom_Mesa(qint64 cd_pedido);
// A cancelled coupon of the table: its cancellation XML and NFCE_CANCELADO 1.
void Gravar_Cancelamento_Mesa(qint64 cd_pedido, const QByteArray &xmlCancelamento);

// ---- order-pad sales

struct TVendaComandaFechada {
    qint64 cd_pedido = 0;
    QString nfce;
    QString numero;  // the pad number
    QDate data;
    QString subtotal, total;
    bool contingencia = false;
};
// select * from comanda where cancelado = 0, newest key first.
std::vector<TVendaComandaFechada> Listar_Vendas_Comanda();

// Cancels the order-pad sale: marked cancelled (with the cancellation XML when `fiscal`), its
// production-monitor rows gone, its receivables, receipts and sold products gone by the pad key
// here and in the cloud (history twins included), its stock back; all of it or nothing.
// Throws when it could not be written.
void Estornar_Venda_Comanda(qint64 cd_pedido, bool fiscal, const QByteArray &xmlCancelamento);
