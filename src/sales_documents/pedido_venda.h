#pragma once
// The sales order's rules without a window: the program-wide values of the sales documents, the
// line arithmetic, the totals with returns, cost and margin, the lookups of the screen (customers,
// salespeople, products) and the reading of a saved order or quote. Every outside text reaches
// SQL as a bound value; integer columns are bound as integers.

#include "base/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The sales documents' program-wide values.
struct TVarDocumentos {
    qint64 Cd_Nota_Atual = 0;     // the order on the sales order screen, 0 while new
    Currency Total_Pedido_Venda;  // the loaded order's total, 0 for a new order
    QDateTime Data_Venda;         // the loaded order's date
};
TVarDocumentos &Documentos();
void Reiniciar_Documentos();

inline const QString kOperacaoSaida = QStringLiteral("Saída");
inline const QString kOperacaoEntrada = QStringLiteral("Entrada");
inline const QString kCodigoManual = QStringLiteral("MANUAL");

// One grid line as its cells hold it.
struct TLinhaPedido {
    QString codigo, descricao, inf_adicional, quantidade, unidade, unitario, desconto, total, operacao, custo, tipo;
};

struct TTotaisPedido {
    Currency vendas;               // "Saída" line totals
    Currency devolucao;            // "Entrada" line totals
    Currency custo;                // quantity x unit cost of every line
    Currency desconto_percentual;  // (sales - returns) / 100 x discount %
    Currency total;
    Currency lucro;                // total - cost
    Currency margem;               // lucro / custo x 100 at two decimals; 0 without cost or total
};

// Lines without a description are not counted. A line whose operation is neither word counts in
// neither sum, but its cost counts.
TTotaisPedido Calcular_Total_Produto(const std::vector<TLinhaPedido> &linhas, Currency desconto_porcento,
                                     Currency desconto_especie, Currency acrescimo);

// The shortest decimal form of an amount, with a comma ("40", "33,33", "-20", "2,5").
QString Texto_Curto(Currency valor);
// An amount box's text rewritten "##,##0.00" ("0,00" when it is not a number).
QString Texto_Moeda(const QString &texto);
// The amount of a box or cell; 0 when it is not a number.
Currency Valor_Pedido(const QString &texto);
// Quantity times unit price, "##,##0.00", or "0,00" when either is not a number.
QString Total_Linha_Pedido(const QString &quantidade, const QString &unitario);
// A number typed as a code becomes six digits ("15" -> "000015"); other texts are trimmed.
QString Codigo_Pedido_Seis(const QString &texto);

// ---- lookups

struct TClientePedido {
    qint64 cd_cliente = 0;
    QString codigo, nome;
    QString documento;  // CNPJ, or CPF for a natural person ("Física")
    QString uf;
};
// By key when the text is a whole number, else by the upper-cased name.
std::optional<TClientePedido> Cliente_Pedido(const QString &texto);
std::optional<TClientePedido> Cliente_Pedido_Por_Nome(const QString &nome);
// By the visible code (the customer search's pick).
std::optional<TClientePedido> Cliente_Pedido_Por_Codigo(const QString &codigo);

// Short names of the employees whose function is "VENDEDOR".
QStringList Vendedores_Pedido();
// The salesperson's key by the upper-cased short name (any employee's, as the saves look it up).
std::optional<qint64> Vendedor_Por_Reduzido(const QString &reduzido);

struct TProdutoPedido {
    QString codigo, nome, unidade, tipo;
    Currency venda, preco2, custo;
};
// By code, then by bar code (upper-cased).
std::optional<TProdutoPedido> Produto_Pedido(const QString &codigo);
// By code only.
std::optional<TProdutoPedido> Produto_Pedido_Codigo(const QString &codigo);
// Codes of the products whose upper-cased name is the text.
QStringList Produtos_Pedido_Com_Nome(const QString &nome);

// The number a new order would take now (the highest stored plus one).
qint64 Proximo_Numero_Pedido();

// ---- saved orders and quotes

struct TPagamentoPedido {
    QString prazo;   // "30 dias"
    Currency valor;
    QString f_pagto;
    QDate vencimento;
};

struct TPedidoSalvo {
    qint64 numero = 0;
    QString cliente, vendedor, observacao;
    QDate data;
    Currency desconto_porcento, desconto_especie, acrescimo;
    Currency total_produtos, total_servicos, sub_total, total, devolucao, lucro_porcento, lucro_especie;
    std::vector<TLinhaPedido> linhas;
    std::vector<TPagamentoPedido> pagamentos;  // orders only
};
std::optional<TPedidoSalvo> Ler_Pedido_Venda(qint64 numero);
// A quote as a new order: every line "Saída", no payments.
std::optional<TPedidoSalvo> Ler_Orcamento_Pedido(qint64 numero);

// ---- receivables of pending notes

// The receivables still linked to this run's provisional order number (notes of an order never
// saved); mirrored deletions.
void Excluir_Notas_Provisorias_Pedido();
// The receivables of these keys (notes of a payment entry that was abandoned).
void Excluir_Notas_Pendentes(const std::vector<qint64> &chaves);
