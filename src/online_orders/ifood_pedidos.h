#pragma once
// The iFood order intake: a placed order read from its details answer into the iFood tables, the
// order row IFOOD_PEDIDOS ("1 - ABERTO", mirrored to the cloud), one ifood_pedidos_descricao row
// per item and one ifood_pedidos_descricao_adicion row per option (local only).
//
// The answer is read as the JSON structure iFood sends (objects and arrays as they come), never
// by rewriting its text, so observations holding braces, commas or quotes are stored unchanged.
// An order is stored whole or not at all: its rows run in one unit of work of the record writer
// and its cloud statement goes out only after the local commit. An order already stored is left
// as it is.

#include "base/currency.h"
#include "shell/registro/gravar_registro.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// IFOOD_PEDIDOS.STATUS, compared as whole texts.
namespace Status_Ifood {
inline const QString Aberto = QStringLiteral("1 - ABERTO");
inline const QString Confirmado = QStringLiteral("2 - CONFIRMADO");
inline const QString Cancelado = QStringLiteral("3 - CANCELADO");
} // namespace Status_Ifood

// The message of an order that cannot be read; the order is not stored.
inline const QString kJsonInvalidoIfood = QStringLiteral("JSON inválido. Entre em contato com o suporte técnico.");

// An order answer that cannot be stored: the operator's message says why; nothing was written.
class ErroPedidoIfood : public ErroGravacao {
public:
    using ErroGravacao::ErroGravacao;
};

struct TOpcaoIfood {
    qint64 idx = 0;
    QString nome;
    QString codigo;
    Currency quant;
    Currency preco;
};

struct TItemIfood {
    qint64 item = 0;
    QString itemid;
    QString nome;
    QString complemento;
    QString codigo;
    QString unidade;
    Currency quantidade;
    Currency unitario;
    Currency total;
    std::vector<TOpcaoIfood> opcoes;
};

// One order as the intake stores it: the IFOOD_PEDIDOS pairs in writing order (without the key),
// the items with their options, and the messages to show before it is stored.
struct TPedidoIfoodLido {
    QString orderid;
    QString numero_pedido;  // displayId as sent
    std::vector<TParSql> colunas;
    std::vector<TItemIfood> itens;
    QStringList avisos;
};

// What the rows carry besides the answer: the business date, the operator and the company.
struct TContextoPedidoIfood {
    QDate data_movimento;
    QString operador;
    int cd_empresa = 1;
};
// The workstation's current values.
TContextoPedidoIfood Contexto_Pedido_Ifood();

// The moment of an iFood date-time text ("2024-05-10T18:55:10.000Z"): with a zone (Z or an
// offset) the workstation's local date and time of that moment, without one the date and time as
// sent. No value for a text too short or not a date and time.
std::optional<QDateTime> Momento_Ifood(const QString &texto);

// Reads the details answer of an order; `orderid_pedido` is the id the answer was requested by
// (the key when the answer lacks its own). Throws ErroPedidoIfood for a text that is not a JSON
// object, a missing required member (merchant, customer, phone, items, total, payments, methods),
// a malformed createdAt or an item without its numbers. No database is touched.
TPedidoIfoodLido Ler_Pedido_Ifood(const QByteArray &resposta, const QString &orderid_pedido,
                                  const TContextoPedidoIfood &contexto);

// Stores the order's rows in one unit: items and options with new CD_DESC keys, then the order
// row. Throws ErroGravacao when the unit was undone (nothing of the order stays, locally or in the
// cloud) and ErroBanco for a database failure.
void Gravar_Pedido_Ifood_Lido(const TPedidoIfoodLido &pedido);

// Whether IFOOD_PEDIDOS holds the order.
bool Pedido_Ifood_Gravado(const QString &orderid);

// The PLC step of the iFood turn: an order not yet stored is requested from iFood (the answer
// kept in Ultima_Resposta_Ifood and in the diagnostic files "ultimo_pedido_json_cru.txt" and
// "ultimo_pedido_json.txt"), read, its messages shown, and stored. False when the order was
// already stored (nothing requested, nothing changed). Throws ErroIfood for a failed request,
// ErroPedidoIfood, ErroGravacao and ErroBanco as above.
bool Receber_Pedido_Ifood(const QString &orderid);
