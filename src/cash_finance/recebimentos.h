#pragma once
// The cash register's receipts: one RECEBIMENTO row per payment line of a closed sale, written by
// every selling module through Gravar_Recebimentos, removed from the live and history tables by
// the sale's key, flagged fiscal after a coupon, and counted into the method totals by one rule
// that the closing and the movement summary share.

#include "base/currency.h"

#include <QString>

#include <vector>

// RECEBIMENTO.MODULO: the selling module. Rows of the delivered step and of the iFood import
// carry none (an empty module is written as null).
namespace Modulo_Recebimento {
inline const QString Mesas = QStringLiteral("MESAS");
inline const QString Comanda = QStringLiteral("COMANDA");
inline const QString Pdv_Comanda = QStringLiteral("PDV_COMANDA");
inline const QString Delivery = QStringLiteral("DELIVERY");
inline const QString NFe = QStringLiteral("NFe");
inline const QString Pedido_Venda = QStringLiteral("PEDIDO_VENDA");
} // namespace Modulo_Recebimento

// RECEBIMENTO.FEITO_POR: who took the order.
namespace Feito_Por {
inline const QString Loja = QStringLiteral("LOJA");
inline const QString App = QStringLiteral("APP");
inline const QString IFood = QStringLiteral("IFOOD");
} // namespace Feito_Por

// RECEBIMENTO.FPAGTO: the payment-method words.
namespace Forma_Pagto {
inline const QString Dinheiro = QStringLiteral("DINHEIRO");
inline const QString Cartao = QStringLiteral("CARTÃO");
inline const QString Cartao_App = QStringLiteral("CARTAO");
inline const QString Credito = QStringLiteral("CRÉDITO");
inline const QString Debito = QStringLiteral("DÉBITO");
inline const QString Aplicativos = QStringLiteral("APLICATIVOS");
inline const QString Pix = QStringLiteral("PIX");
inline const QString Ticket = QStringLiteral("TICKET");
inline const QString Cortesia = QStringLiteral("CORTESIA");
inline const QString Nota_Pendente = QStringLiteral("NOTA PENDENTE");
inline const QString Faturar = QStringLiteral("FATURAR");
inline const QString Transferencia = QStringLiteral("TRANSFERÊNCIA");
inline const QString Boleto = QStringLiteral("BOLETO BANCÁRIO");
} // namespace Forma_Pagto

// The sale's own key column: exactly one of them is filled on a receipt.
enum class TChaveVenda {
    Pedido,         // CD_PEDIDO: table order or counter sale
    Pedido_Comanda, // CD_PEDIDO_COMANDA: order pad
    Entrega,        // CD_ENTREGA: delivery order
    Nota,           // cd_nota: NF-e
    Pedido_Venda,   // cd_pedido_venda: sales order
};
QString Coluna_Chave_Venda(TChaveVenda chave);

// One payment line of a sale.
struct TRecebimento {
    QString modulo;  // a Modulo_Recebimento word, or empty (null)
    QString feito_por = Feito_Por::Loja;
    TChaveVenda chave = TChaveVenda::Pedido;
    qint64 valor_chave = 0;
    QString fpagto;
    QString bandeira;
    Currency valor;     // due with this method; every total sums it
    Currency recebido;  // handed over (more than valor when change is due)
    int cf = 0;         // the payment line's own fiscal flag (order-pad and counter closings)
    int replicar = 1;   // mirrored to the cloud; the iFood import keeps its receipts local
};

// Writes the sale's receipts, in order, in one unit of work: each with a new CD_DESC key, the
// business date, the server date of this moment, the shift in use, this register's number and
// the logged operator. Returns the keys; throws ErroGravacao when the unit had to be undone.
std::vector<qint64> Gravar_Recebimentos(const std::vector<TRecebimento> &linhas);

// Removes the sale's receipts from RECEBIMENTO and RECEBIMENTO_MOV (and their cloud copies).
void Excluir_Recebimentos(TChaveVenda chave, qint64 valor);

// CF = 1 on the sale's receipts (and their cloud copies), after a fiscal coupon was issued for it.
void Marcar_Recebimentos_Fiscais(TChaveVenda chave, qint64 valor);

// The iFood payment method as a receipt writes it: CASH is cash without a brand, CREDIT and DEBIT
// the iFood card words with iFood's brand, any other method unchanged with its brand.
struct TFormaIFood {
    QString fpagto;
    QString bandeira;
};
TFormaIFood Forma_Pagamento_IFood(const QString &metodo, const QString &bandeira);

// The method total a receipt row falls in, by its FEITO_POR and FPAGTO.
enum class TTotalForma { Nenhum, Dinheiro, Cartao, Cartao_IFood, Aplicativos, Pix, Ticket, Cortesia, Pendente, Transferencia, Boleto };
TTotalForma Total_Da_Forma(const QString &feitoPor, const QString &fpagto);
