#pragma once
// What the table closing writes: the table's payment rows (MESAS_RECEBIMENTO, local) and the
// cash register's receipts (RECEBIMENTO, mirrored), then the fiscal hand-over; a failure undoes
// every row of the table key, locally and in the cloud, and the pending-note entries of the
// closing. A document issued before a failure cannot be taken back: its record stays on the
// table's row, and the next closing of the table completes with it instead of issuing another.

#include "fiscal_issuing/documento_emitido.h"
#include "floor/encerramento_mesa.h"
#include "sales/fechamento_venda.h"
#include "sales/pagamento.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct TFechamentoMesa {
    qint64 cd_pedido = 0;
    std::vector<TPagtoLinha> linhas;
    int emitir_documento = 0;  // Emitir_Documento_Fiscal
    Currency troco;
    Currency desconto;         // sub-total + service charge − amount due
    Currency taxa_servico;
    // LANC_FUNCIONARIOS keys written by pending-note tenders of this closing.
    std::vector<qint64> lancamentos_funcionario;
    // The bill the closing screen showed: when read, the payments are refused once the items no
    // longer give it.
    TContaMesa conta;
};

// The table's earlier partial payments (PAGTO_PARCIAL), in the order stored.
std::vector<TPagtoParcial> Pagamentos_Parciais(qint64 cd_pedido);

// Writes the rows and hands the sale to the fiscal issuing. The payments' unit holds the table
// for this workstation's closing (Assumir_Fechamento_Mesa) and removes what an earlier attempt
// left. Empty on success; otherwise the message to show, with nothing of the closing left behind
// (Desfazer_Fechamento_Mesa ran, the claim given back) but the record of a document already
// issued, which the message then names. A refusal (the order closed or being closed elsewhere,
// the bill changed) writes nothing and removes nothing of another workstation's.
QString Gravar_Fechamento_Mesa(const TFechamentoMesa &f);

// The message of a closing whose writes failed (`erro`) after the table's document was issued:
// the document, and that closing the table again completes with it.
QString Mensagem_Fechamento_Preservado_Mesa(const std::optional<TDocumentoVenda> &documento, const QString &erro);

// Removes what a closing of the table may have left: its payment, receipt and sold-product rows
// (the last two also in the cloud), its receivables and the employee entries it wrote. The rows
// kept by the order's key stay when the order is no longer open or another workstation is
// closing it: they are not this closing's.
void Desfazer_Fechamento_Mesa(qint64 cd_pedido, const std::vector<qint64> &lancamentosFuncionario);
