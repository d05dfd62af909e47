#pragma once
// The stored side of a delivery order: the save of the order on the delivery screen (header,
// items with their flavour and option rows, sold products, stock, production-monitor rows, combo
// rows, payments and cash receipts, the take-over of the placeholder's pending notes), the re-save
// that replaces a loaded order under its own key and number, the cloud copy for the ordering app,
// the fiscal document and the prints that follow, and the read of a saved order for change.
//
// The local rows of a save, and of a re-save with the removal of its old version, land in one
// unit of work: a failure anywhere leaves the database as it was before the save. The mirrored
// statements of the unit go out after its commit; the app order number and the app's copy of a
// store order's header follow the commit too, so nothing reaches the app for an order that was
// not stored. That copy is found by its own app number, never by the local key, which the cloud
// may hold for another row (an imported app order, or a delivery a restore took back).

#include "base/currency.h"
#include "delivery/entrega.h"
#include "delivery/itens_entrega.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the save reads of the delivery screen.
struct TPedidoTela {
    std::vector<TItemEntrega> itens;  // the item list, in list order
    Currency subtotal;                // lb_sub.Hint
    Currency taxa;                    // lb_taxa.Hint: the fee value, also while it is switched off
    bool taxa_ligada = true;          // the fee caption is not "R$ 0,00"
    QString obs;                      // the note memo's text
};

// The derived amounts of the payment screen's answer: O the base total, D the amount due, P the
// sum tendered.
struct TValoresPagamento {
    Currency acrescimo;  // D - O when D > O
    Currency desconto;   // O - D when O > D
    Currency troco_para; // P when P > D
};
TValoresPagamento Valores_Pagamento(Currency base, Currency devido, Currency pago);

// STATUS and TIPO_PEDIDO of a payment moment ("01 - CAIXA", "02 - MOTOBOY", "03 - CLIENTE").
QString Status_Da_Modalidade(const QString &modalidade);
QString Tipo_Da_Modalidade(const QString &modalidade);  // empty: not written

struct TResultadoGravacao {
    bool gravado = false;
    QString erro;                          // why nothing was stored
    qint64 cd_entrega = 0;
    qint64 numero_entrega = 0;
    std::optional<qint64> cd_pedido_app;   // only while the cloud step ran
};

// Writes the order (steps from the customer code check to the app's copy): a re-save when
// en.Cd_Entrega_Atual is not "0". The payment answer is read from `en` (Pagamentos_Entrega and
// the three amounts). On success en.Cd_Entrega_Atual, Numero_Entrega_Atual and Data_Pedido hold
// the stored order; on failure `en` keeps what it had and nothing was stored.
//
// A re-save takes the stored order's row first, so that two workstations re-saving one order run
// one after the other, and refuses (nothing stored, the message in `erro`) an order that no
// longer exists, one cancelled meanwhile (its stock is already back) and, when the screen knows
// the version it loaded (en.Versao_Pedido_Carregado), one changed since by another workstation.
//
// A re-saved order keeps its number in the app's tables, and its cloud row is found by it. An
// order made in the app (FEITO_POR "APP", read with its row held) stays the app customer's: its
// origin, customer, phone, payment words, status and times stay as they are, locally and in its
// cloud row, and only its items and amounts change there, in the unit's outbox.
TResultadoGravacao Gravar_Pedido_Entrega(const TPedidoTela &tela, TVarEntrega &en);

// The app numbers of the deliveries saved while the cloud was away: their app_pedidos rows went
// into the outbox with them (ahead of the board's changes, so that replayed they are the rows an
// online save makes); each stored store order still open without an app number gets one drawn now
// from the cloud's counter (as the save draws it), its row taking it after them, once whatever
// the number of workstations doing it at the same time: the order is claimed by a conditional
// change of its cd_pedido_app inside a unit, whose outbox carries the number (sent after the
// commit, or at the outbox turn when the workstation is cut off between). Only on a workstation
// in mode 2 with the cloud connected. Returns how many this workstation numbered.
int Enviar_Entregas_Sem_App();
// The scheduler's job: at each tick, when the cloud is connected and was not at the tick before
// (the start-up's connection, the scheduler's reconnection, the cloud tool's), the above.
void Vigiar_Volta_Da_Nuvem();
// Back to a run that has not seen the cloud (tests).
void Reiniciar_Vigia_Nuvem();

// The stored version of an order: its item rows' keys, which every re-save renews.
QString Versao_Pedido_Entrega(qint64 cd_entrega);

// The fiscal document of a stored order (the document's error trap): `imprimirRecibo` is whether
// the store's receipt takes its place; `erro` the document's failure, the order staying stored.
// When only the receipts' fiscal mark failed after the document was issued, `erro` names the
// document and the way to finish (the board's fiscal coupon, which then issues nothing).
struct TFiscalEntrega {
    bool imprimirRecibo = false;
    QString erro;
};
TFiscalEntrega Emitir_Documento_Entrega(qint64 cd_entrega, Currency desconto, int emitirDocumento);

// The prints after a save: the receipt (when `imprimirRecibo` and DELIVEY_IMP_VIA_CAIXA is "1")
// and the kitchen tickets (when DELIVEY_IMP_VIA_PRODUCAO is "1"), each by IMPRESSAO_TAMANHO.
struct TImpressaoEntrega {
    std::function<void(qint64 cd_entrega, bool quarentaColunas)> Recibo;
    std::function<void(qint64 cd_entrega)> Comandas;
};
// The routines in force (the real ones unless a test or benchmark replaced them).
TImpressaoEntrega &Impressao_Entrega();
void Reiniciar_Impressao_Entrega();
void Imprimir_Pedido_Entrega(qint64 cd_entrega, bool imprimirRecibo);

// The detail rows of an item (into PEDIDOS_DESCRICAO_ADICION or its hold twin, local only):
// first its flavours (quantity 1), then its options and extras (an empty code is "ADICIONAL", a
// zero quantity 1), each under a new key. Throws ErroGravacao when a row is refused.
void Gravar_Detalhes_Item(const QString &tabela, qint64 pedido, qint64 cdDesc, int item, const TVarEntrega &en);

// ---- A saved order read back for change

struct TDetalheLido {
    QString nome, codigo;
    Currency quant, preco;
};
struct TItemLido {
    TItemEntrega item;
    std::vector<TDetalheLido> detalhes;
};
struct TPedidoLido {
    qint64 cd_entrega = 0;
    qint64 numero_entrega = 0;
    QString orderid;
    QDateTime data;
    qint64 cd_cliente = 0;
    QString cliente, telefone, obs, rua, numero, bairro, cidade, estado, complemento, ponto_referencia, recebedor,
        tx_entrega_codigo, modalidade_pagto, feito_por;
    Currency tx_entrega;
    std::vector<TItemLido> itens;
    QString versao;  // Versao_Pedido_Entrega as read
};
// The order whose `orderid` is the text; no value when none.
std::optional<TPedidoLido> Ler_Pedido_Entrega(const QString &orderid);

// A detail row's way back into the screen's lists: a pizza's rows not coded "ADICIONAL" are its
// flavours, every other row an option or extra with its own code and quantity (so a re-save
// writes the same rows).
void Distribuir_Detalhes(int item, const QString &codigoItem, const std::vector<TDetalheLido> &detalhes, TVarEntrega &en);
