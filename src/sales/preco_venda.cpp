/*
 * Decides whether a sale line may go ahead at its unit price, and builds the refusal text only
 * when the operator cannot type a price.
 */
#include "sales/preco_venda.h"

QString Mensagem_Produto_Sem_Preco(const QString &nome) {
    const QString produto = nome.trimmed().isEmpty() ? QStringLiteral("O produto") : QStringLiteral("O produto \"%1\"").arg(nome.trimmed());
    return produto + QStringLiteral(" está sem preço de venda (R$ 0,00) e não pode ser vendido. Informe o preço no cadastro de produtos.");
}

TRecusaPreco Recusar_Preco_Venda(const QString &nome, Currency unitario, bool precoDigitavel) {
    TRecusaPreco r;
    // Zero and negative prices both fall through to the refusal.
    if (unitario > Currency{}) return r;
    r.recusada = true;
    r.digitarPreco = precoDigitavel;
    if (!precoDigitavel) r.mensagem = Mensagem_Produto_Sem_Preco(nome);
    return r;
}
