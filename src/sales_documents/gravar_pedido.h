#pragma once
// The save and the cancel of a sales order, without a window. A save is one unit of work: the
// source quote marked, the header, the lines with their stock moves and sold items, the payment
// lines with their cash receipts and the pending notes of the confirmed payment entry linked to
// the order all land together or not at all, and their cloud statements leave only after the
// commit. Order numbers come from a counter of their own, so two workstations finalising at once
// never take the same one.
//
// A re-save or a cancel undoes the order's earlier effects on the open business day only: the
// rows a day close already moved to the history tables stay as the closed day left them, and
// that day's money and goods are given back by rows of the open day (negative receipts and sold
// items).

#include "base/currency.h"
#include "sales_documents/pedido_venda.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// Why a save cannot start.
enum class TFalhaPedido { Nenhuma, Cliente, Vendedor, SemItens };

struct TChecagemPedido {
    TFalhaPedido falha = TFalhaPedido::Nenhuma;
    qint64 cd_cliente = 0;
    QString codigo_cliente;  // the visible code ("000007")
    QString nome_cliente;
    qint64 cd_vendedor = 0;
};

// The customer by its upper-cased trimmed name, the salesperson by the short name, and a first
// grid row with a description.
TChecagemPedido Checar_Pedido(const QString &cliente, const QString &vendedor, const std::vector<TLinhaPedido> &linhas);

// What the screen holds when it is saved.
struct TPedidoGravar {
    qint64 numero = 0;               // 0: a new order
    qint64 cd_orcamento_origem = 0;  // the quote a new order came from
    QString cliente, vendedor, observacao;
    Currency desconto_porcento, desconto_especie, acrescimo;
    Currency total_produtos, total_servicos, sub_total, total, devolucao, lucro_porcento, lucro_especie;
    std::vector<TLinhaPedido> linhas;
    std::vector<TPagamentoPedido> pagamentos;
    // The receivables of the pending notes of the confirmed payment entry.
    std::vector<qint64> notas;
    // A re-save: the order's stored date, kept by its sold items.
    QDate data_venda;
};

struct TResultadoPedido {
    bool gravado = false;
    qint64 numero = 0;
    QString erro;        // why nothing was written
    Currency valor_pix;  // the sum of the Pix lines
};

// Writes the order (new or loaded) with everything it moves. On any failure nothing stays, the
// reason is in `erro`.
TResultadoPedido Gravar_Pedido_Venda(const TPedidoGravar &pedido, const TChecagemPedido &checagem);

// Marks the order cancelled, puts its stock back and removes (or, for a closed day, reverses) its
// sold items, receipts, receivables and cash-book rows. Empty on success, else why nothing changed.
QString Cancelar_Pedido_Venda(qint64 numero);

// The order's Pix payload: the settings' key, receiver and city, transaction id "PED" + six digits.
// Empty when the settings are refused by the payload builder.
QString Pix_Pedido_Venda(qint64 numero, Currency valor);

// Stores the QR picture with the order (as a bitmap file's bytes). False when it could not be
// stored: the order stays saved without it.
bool Gravar_QRCode_Pedido(qint64 numero, const QImage &imagem);

// The number the next new order would take (the counter and the stored orders, whichever is ahead).
qint64 Proximo_Numero_Pedido_Venda();
