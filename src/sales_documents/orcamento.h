#pragma once
// Quotes ("Orçamento", the auxiliary sale document DAV) without a window: their numbers, their
// save and deletion, and their reading. Quotes live in the local database only; a quote's number
// is its key, drawn from the key generator at the first save so that two workstations never take
// the same one. Every outside text reaches SQL as a bound value; integer columns are bound as
// integers.

#include "sales_documents/pedido_venda.h"

#include <optional>

inline const QString kPagamentoAVista = QStringLiteral("À VISTA");
inline const QString kPagamentoAPrazo = QStringLiteral("A PRAZO");

struct TOrcamentoSalvo {
    TPedidoSalvo documento;  // header and lines; no payments
    QString forma_pagamento, prazo, validade;
};
std::optional<TOrcamentoSalvo> Ler_Orcamento(qint64 numero);

// The number a new quote would take now (the counter's next key).
qint64 Proximo_Numero_Orcamento();

struct TOrcamentoGravar {
    qint64 numero = 0;  // 0: a new quote, which takes its number at the save
    qint64 cd_cliente = 0, cd_vendedor = 0;
    QString cliente, vendedor, forma_pagamento, prazo, validade, observacao;
    Currency desconto_porcento, desconto_especie, acrescimo;
    Currency total_produtos, sub_total, total, lucro_porcento, lucro_especie;
    std::vector<TLinhaPedido> linhas;  // rows with a blank code are skipped
};
// Writes the quote (a loaded one: its header rewritten, its lines replaced; its conversion marks
// and order number kept) in one unit and returns its number; 0 when the unit failed (the writer
// has told the operator). Database errors reach the caller.
qint64 Gravar_Orcamento(const TOrcamentoGravar &o);
// The quote and its lines, in one unit.
bool Excluir_Orcamento(qint64 numero);
