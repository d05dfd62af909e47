#pragma once
// The order action menu's logic, apart from its window: the payment line of an app order, the
// address and item texts, the running times, the receipt and kitchen-ticket reprints, the fiscal
// coupon of a delivery order.

#include "base/currency.h"
#include "printing/tickets_setor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TConsulta;


// The payment line of an app order paid in cash or by card (`atual` otherwise): "DINHEIRO -
// TROCO PARA R$ <troco_para>" when the change asked for differs from subtotal plus delivery fee,
// "DINHEIRO" when it does not, "CARTÃO" for a card.
QString Forma_Pagto_Menu(const QString &atual, const QString &feito_por, const QString &metodo, const std::optional<Currency> &troco_para,
                         const Currency &subtotal, const Currency &tx_entrega);

// "Rua <rua> <numero>, <bairro> - <cidade>-<estado>" of the order row.
QString Endereco_Menu(const TConsulta &pedido);

// A quantity as the operator reads it: "2", "1,5", "0,333".
QString Texto_Quantidade(const Currency &q);

// One item row as the menu's grid shows it.
struct TItemMenu {
    QString codigo;
    QString descricao;  // name (and "Obs: " line), options " | q - name", extras " +R$ 0,00 name"
    QString quantidade;
    QString total;
};
// The items of an order with their options and priced extras.
std::vector<TItemMenu> Itens_Menu(qint64 cd_entrega);

// The running times of the order: "TEMPO PEDIDO:" since it was taken, and once it left "TEMPO
// ENTREGA:" since then and "TEMPO TOTAL:" since it was taken. Invalid times give no line; an
// order taken before midnight counts across it.
QStringList Tempos_Menu(const QString &hora_pedido, const QString &hora_saida, const QTime &agora);

// The customer receipt, without asking (32 or 40 columns by IMPRESSAO_TAMANHO).
void Imprimir_Pedido_Menu(const QString &cd_entrega);
// The kitchen tickets of the order: sectors, both printers of the double sectors, pizza, combos.
ResultadoLote Imprimir_Comandas_Menu(const QString &orderid, qint64 cd_entrega);

// The fiscal coupon of the delivery order through the issuer in force (SAT on a SAT station,
// NFC-e otherwise), then the order's receipts marked as covered by it. Throws ErroEmissaoFiscal
// (nothing marked) when no document results. An order that already holds its document gets no
// other: its receipts are marked and the answer is false.
bool Emitir_Cupom_Menu(qint64 cd_entrega);
