#pragma once
// The delivery order status model: the status words of PEDIDOS.STATUS and its timeline, the
// lateness rule the board's queries share, and the three status steps of the order board (ready,
// out for delivery, delivered) as plain logic on one order, found by its CD_ENTREGA.
//
// Each step writes PEDIDOS through the record writer, mirrored to the cloud copy of PEDIDOS
// whenever the workstation replicates (a cloud-only station reads its board from there); the
// courier-facing progress reaches the couriers' app through app_pedidos. The cloud statements on app_pedidos
// run at once with the cloud connection open and the station mode above 1, and wait in the outbox
// otherwise. A cloud lost during a step turns the station local only with an ordinary message and
// the step goes on locally (nuvem_quadro.h); any other cloud failure reaches the caller as an
// ordinary ErroBanco. A failing iFood action reaches the caller as ErroIfood before anything is
// written.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

struct TParSql;
class TValorSql;

// PEDIDOS.STATUS: compared as whole texts.
namespace Status_Pedido {
inline const QString Aberto = QStringLiteral("1 - ABERTO");
inline const QString Cancelado = QStringLiteral("3 - CANCELADO");
inline const QString Pronto = QStringLiteral("4 - PRONTO");
inline const QString Aguardando_Inicio = QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA");
inline const QString Saiu_Para_Entrega = QStringLiteral("5 - SAIU PARA ENTREGA");
inline const QString Entregue = QStringLiteral("6 - PEDIDO ENTREGUE");
inline const QString Retirar = QStringLiteral("7 - RETIRAR");
} // namespace Status_Pedido

// PEDIDOS.STATUS1 to STATUS4.
namespace Linha_Tempo_Pedido {
inline const QString Recebido = QStringLiteral("Recebido");
inline const QString Pronto = QStringLiteral("Pronto");
inline const QString Pronto_Para_Retirar = QStringLiteral("Pronto para retirar");
inline const QString Saiu_Para_Entrega = QStringLiteral("Saiu para entrega");
inline const QString Entregue = QStringLiteral("Entregue");
inline const QString Cancelado = QStringLiteral("Cancelado");
} // namespace Linha_Tempo_Pedido

// PEDIDOS.FEITO_POR and TIPO_PEDIDO words.
namespace Origem_Pedido {
inline const QString Loja = QStringLiteral("LOJA");
inline const QString IFood = QStringLiteral("IFOOD");
inline const QString App = QStringLiteral("APP");
} // namespace Origem_Pedido
inline const QString kTipoDelivery = QStringLiteral("DELIVERY");
inline const QString kTipoTakeout = QStringLiteral("TAKEOUT");

// Lateness: an open order with a delivery number is late once its ready-by moment has passed.
// The ready-by moment is DATA at HORA_FIM, on the next day when HORA_FIM falls before HORA (an
// order taken just before midnight is due just after it). An order without HORA_FIM is never late.
bool Pedido_Atrasado(const QString &status, qint64 numero_entrega, const QDate &data, const QTime &hora,
                     const QTime &hora_fim, const QDateTime &agora);
// The same rule as a condition on PEDIDOS for the board's queries, with the parameter :agora (a
// timestamp) to bind.
QString Sql_Condicao_Atraso();
// The same in the cloud's dialect (a cloud-only station's board).
QString Sql_Condicao_Atraso_Nuvem();

// A courier as the pickers hand it over, "<code> - <name>": the code is the digits among the
// first 12 characters, the name characters 15 to 100, trimmed.
struct TEntregador {
    QString codigo;
    QString nome;
};
TEntregador Entregador_Do_Texto(const QString &texto);

// A change of the columns `pares` of the stored order whose `coluna_chave` is `chave`, in one
// unit, mirrored by the workstation's cloud mode as a change of the cloud copy's row: a row the
// cloud copy does not hold is not made there (ErroGravacao when no local order has the key).
void Alterar_Pedido(const QString &coluna_chave, const TValorSql &chave, const std::vector<TParSql> &pares);
// The same by ORDERID, the key of the board's steps.
void Gravar_Pedido_Local(const QString &orderid, const std::vector<TParSql> &pares);

// Whether the order's progress is mirrored into its app_pedidos row: app orders always, store
// orders while INI DELIVERY_MANUAL_INTEGRADO_COM_ENTREGADOR is "1", iFood orders never.
bool Pedido_Espelhado(const QString &feito_por);

// The ready step: "7 - RETIRAR" for a take-out order (with readyToPickup sent to iFood for an
// iFood pick-up order while the iFood work is on), "4.1 - AGUARDANDO INICIO ENTREGA" when a
// courier is already on the order, "4 - PRONTO" otherwise; STATUS2 and its time; the app row
// "04 - PRONTO" for a mirrored order.
void Chamar_pedido_pronto(qint64 cd_entrega);

// The out-for-delivery step with the chosen courier ("<code> - <name>") and the courier's picture
// for the couriers' app (empty: none). The cloud statements come first, so that a cloud failure
// leaves the order as it was (a lost cloud excepted: the order leaves, its cloud changes wait); an iFood delivery order is dispatched to iFood while the iFood work
// is on and gets no courier columns.
void Chamar_pedido_saiu_para_entrega(qint64 cd_entrega, const QString &entregador_escolhido,
                                     const QByteArray &foto_entregador = {});

// The courier's own row in the couriers' app (cliente "*ENTREGADOR*"), made once with his picture
// (empty: none). Written as statements that hold whatever the cloud has when they run, so that
// the same ones go now or wait in the outbox while the cloud is away.
void Garantir_Linha_Entregador(const QString &codigo, const QByteArray &foto);

// The order's tenders (PEDIDOS_RECEBIMENTO) posted as cash-register receipts, unless they are
// already among the receipts (live or archived): a tender is never posted twice.
void Lancar_Recebimentos_Pedido(qint64 cd_entrega);

// The receipts of the delivered step alone, for an order the day close marks delivered: its
// tenders posted once (Lancar_Recebimentos_Pedido), unless it is an iFood order.
void Lancar_Recebimentos_Entregue(qint64 cd_entrega);

// The delivered step: the order's production monitor rows closed, "6 - PEDIDO ENTREGUE" with its
// timeline, then for a mirrored order the app row "06 - ENTREGUE", and the order's tenders posted
// as receipts for any order but an iFood one (whose payment came in with its import), mirrored or
// not: the cash a courier brings back belongs in the shift's closing. Tenders already in the
// receipts (posted when the order was created, or when the delivery was started from the order
// menu) are not posted again; a failing cloud statement does not keep the receipts from being
// posted, and reaches the caller after them.
void Chamar_pedido_entregue(qint64 cd_entrega);
