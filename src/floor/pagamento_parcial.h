#pragma once
// Partial payments of a table (PAGTO_PARCIAL, map key F10) and the order-pad payments (key F11):
// the pads of one table gathered, their items marked paid and the tenders recorded as partial
// payments, at most what the pads owe; the excess is change.

#include "base/currency.h"

#include <QString>
#include <QTime>

#include <optional>
#include <vector>

inline const QString kFormasPagamentoParcial[] = {QStringLiteral("DINHEIRO"), QStringLiteral("PIX"), QStringLiteral("CARTÃO")};

struct TPagamentoParcial {
    qint64 cd_desc = 0;
    QTime hora;
    QString forma;
    QString bandeira;
    Currency valor;
};

// The partial payments recorded under the table text ("000"), in key order.
std::vector<TPagamentoParcial> Pagamentos_Parciais_Mesa(const QString &mesa);
// Sum of the items of an order.
Currency Total_Itens_Pedido(qint64 cd_pedido);
// What the table owes as its closing reads the bill: the items and their service charge. An
// operator splitting a bill of 77,00 was shown the 70,00 of the items alone.
Currency Total_Conta_Pedido(qint64 cd_pedido);
// Sum of the partial payments of an order.
Currency Total_Parciais_Pedido(qint64 cd_pedido);

// The checks of "Confirmar (F2)" before the card chooser: the amount, then the open table.
struct TChecagemParcial {
    QString mensagem;        // empty: go on
    bool focoValor = false;  // the amount box takes the focus
    QString mesa;            // "000"
    qint64 cd_pedido = 0;
    Currency valor;
};
TChecagemParcial Checar_Pagamento_Parcial(const QString &mesa, const QString &valor);

// Records one partial payment; returns its key.
qint64 Gravar_Pagamento_Parcial(qint64 cd_pedido, const QString &mesa, const QString &forma, const QString &bandeira, Currency valor);
void Excluir_Pagamento_Parcial(qint64 cd_desc);

// ---- order pads

struct TComandaMesa {
    QString mesa;  // "000"
    Currency valor;  // unpaid total of the pad on that order
    QString comanda;  // "000000"
    qint64 cd_pedido = 0;
};

// Every pad with unpaid items, per table order, by pad number.
std::vector<TComandaMesa> Comandas_Abertas();
// The pad with unpaid items of that number (six digits); the first one when several tables hold it.
std::optional<TComandaMesa> Procurar_Comanda(const QString &numero);
// Adds the pad to the list: a pad already listed changes nothing; a pad of another table is
// refused with "Permitido informar somente comandas da mesa: " + the listed table.
QString Incluir_Comanda(std::vector<TComandaMesa> &lista, const TComandaMesa &comanda);
Currency Total_Comandas(const std::vector<TComandaMesa> &lista);

struct TTenderComanda {
    QString forma;
    Currency valor;
    QString bandeira;
};
struct TPagamentoComandas {
    bool feito = false;          // false: a write failed, nothing recorded (the writer told the operator)
    Currency troco;               // tendered above what the pads owe
    bool mesaQuitada = false;     // the table's items are covered by its partial payments
    QString mesa;                 // "000"
    qint64 cd_pedido = 0;
};
// The tenders reach `devido`: one unit marks the pads' items paid and records each tender as a
// partial payment of the pads' table, in order, until `devido` is covered (a tender beyond it is
// recorded only in part, or not at all).
TPagamentoComandas Pagar_Comandas(const std::vector<TComandaMesa> &comandas, const std::vector<TTenderComanda> &tenders, Currency devido);
