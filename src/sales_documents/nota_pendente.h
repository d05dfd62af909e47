#pragma once
// The pending-payment note ("nota pendente"): one receivable of the customer who pays later,
// numbered from the store-wide note counter with a suffix that tells the sales area. Note numbers
// and receivable keys come from the counters' sequences (Gerar_Chave), drawn in committed
// draws of their own before the row is written, so two workstations confirming at once never
// share one, and a number is used up even when the write fails.

#include "base/currency.h"

#include <QDate>
#include <QString>

#include <optional>

inline const QString kNotaPendenteComanda = QStringLiteral("NOTA_PENDENTE_COMANDA");
inline const QString kNotaPendentePdv = QStringLiteral("NOTA_PENDENTE_PDV");
inline const QString kNotaPendentePedido = QStringLiteral("NOTA_PENDENTE_PEDIDO");
inline const QString kNotaPendenteMesa = QStringLiteral("NOTA_PENDENTE_MESA");
inline const QString kNotaPendenteDelivery = QStringLiteral("NOTA_PENDENTE_DELIVERY");

// What the receivable is written with.
struct TNotaPendente {
    QString hint;            // one of the five request words
    QString cliente;         // the customer's name
    QString codigo_cliente;  // the customer's visible code
    Currency valor;
    QDate emissao;
    QDate vencimento;
    // The areas' keys: the provisional order number (counter sale, sales order, delivery), the
    // order pad's order key and number, the table's order key and number.
    qint64 provisorio = 0;
    qint64 cd_pedido_comanda = 0;
    QString numero_comanda;
    qint64 cd_pedido_mesa = 0;
    QString numero_mesa;
};

struct TNotaGravada {
    qint64 cd_creceber = 0;
    QString numero;  // "NP000012_PED"
};

// True for the five request words.
bool Hint_Nota_Pendente_Valido(const QString &hint);
// "NP" + the note number in six digits + the area's suffix ("_COM:<pad key>", "_PDV", "_PED",
// "_MES:<table>", "_DEL").
QString Numero_Nota_Pendente(const TNotaPendente &nota, qint64 numero);
// "COMANDA: <n>\r" + "CD_PEDIDO_COMANDA: <key>", "MESA: <n>", or empty.
QString Observacao_Nota_Pendente(const TNotaPendente &nota);
// The due date of a term in days from `hoje`: a term that is not a number is 30.
QDate Vencimento_Nota_Pendente(const QString &prazo, const QDate &hoje);

// Draws the note number and the receivable key and writes the receivable (local only). No value
// for a request word that is not one of the five (nothing drawn or written). Throws ErroBanco
// when the write fails.
std::optional<TNotaGravada> Gravar_Nota_Pendente(const TNotaPendente &nota);

// The areas' keys as the closing screens leave them, read now: the provisional number, the pad
// being closed (its order key and number) and the table being closed (its order key and number).
void Preencher_Area_Nota_Pendente(TNotaPendente &nota);
