#pragma once
// What the order-pad and counter-sale closings write once the tenders cover the amount due.
//
// Order pad: the pad's header, its sold products (mirrored) and its payment rows (local) in one
// unit; then the fiscal document when asked for ("COMANDA"); then the pad closed with its
// discount and change, the cash register's receipts and its items out of stock in a second unit; then the receipt when no
// fiscal document was issued. A failed fiscal issue, or a failed second unit, removes the sold
// products, payment rows, receivables and employee entries of the attempt; the header stays and
// the pad stays open.
//
// Counter sale: a new sale key, the sale's header, items and sold products from this
// workstation's item buffer (PDV_DESCRICAO_TEMP of its IP; the pads' reservations live
// elsewhere), its payment rows, in one unit; the fiscal document ("PDV"); then the internal
// number, discount or surcharge, change, receipts, the items out of stock and the buffer emptied
// in a second unit (what a cancellation gives back); then
// the receipt and the queue ticket. A failed fiscal issue, or a failed second unit, removes every
// row of the attempt (locally and in the cloud) and the pending notes written under the
// placeholder; the buffer stays, so the sale can be closed again (with a new key).
//
// A document issued before the second unit failed cannot be taken back: its record stays on the
// sale's header (the pad's, or the counter sale's, which then keeps its key), the message names
// it, and the next closing of the pad, or of this workstation's buffer, rewrites the sale under
// that header and completes it without issuing another.
//
// Every key is drawn through the key generator, whose draw is one atomic step on every
// workstation mode.

#include "sales/pagamento.h"

#include <QString>

#include <vector>

struct TFechamentoBalcao {
    qint64 cd_pedido = 0;       // the pad's key (order pad); unused by the counter
    QString vendedor;           // Vendedor_Venda
    Currency subtotal;          // edit_subtotal.Hint: the total the caller handed in
    Currency total;             // the amount due after discount or surcharge
    std::vector<TPagtoLinha> linhas;
    int emitir_documento = 0;   // Emitir_Documento_Fiscal
    Currency troco;
    // LANC_FUNCIONARIOS keys written by pending-note tenders of this closing.
    std::vector<qint64> lancamentos_funcionario;
};

struct TResultadoBalcao {
    QString erro;               // empty: saved
    qint64 cd_pedido = 0;       // the sale's key
    qint64 cd_pedido_interno = 0;  // counter: the number shown to the customer
};

TResultadoBalcao Gravar_Fechamento_Comanda(const TFechamentoBalcao &f);
TResultadoBalcao Gravar_Fechamento_Balcao(const TFechamentoBalcao &f);

// What Esc (and a failed closing) removes of the pending-note tenders: the pad's receivables, or
// the counter's receivables written under the placeholder (Codigo_Provisorio), and the
// employee entries of the closing. The pad's receivables stay while another workstation closes
// the pad, or once it is closed.
void Desfazer_Notas_Comanda(qint64 cd_pedido, const std::vector<qint64> &lancamentosFuncionario);
void Desfazer_Notas_Balcao(const std::vector<qint64> &lancamentosFuncionario);

// An order pad is claimed by the workstation that closes it from its first unit to its second
// (Reservar_Fechamento, module "COMANDA"); the first unit refuses a pad closed or being closed
// elsewhere and a pad whose items no longer add up to the total the screen showed, and takes
// what an earlier attempt of the pad left away. The counter's first unit refuses a buffer whose
// items no longer add up to the screen's total.
QString Mensagem_Comanda_Em_Fechamento();
// Inside the caller's unit (after the pad's row was taken): throws ErroFechamento while another
// workstation closes the pad.
void Exigir_Comanda_Fora_De_Fechamento(qint64 cd_pedido);
// The pads whose closing workstation died between the two units: the attempt's sold products,
// payment rows, receivables and employee entries removed from open pads, the claims dropped. Run
// at every start; returns the number of pads cleaned.
int Limpar_Comandas_Abandonadas();

// The counter's placeholder order number (what pending notes are written under until the sale
// has its key) and its digits for a Pix transaction id.
qint64 Codigo_Provisorio_Balcao();
QString Digitos_Provisorio_Balcao();
