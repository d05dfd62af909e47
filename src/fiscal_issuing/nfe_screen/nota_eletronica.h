#pragma once
// The NF-e being written on the NF-e screen: its program-wide cells (the note on screen, the
// transport and additional-information data, the weight of the product in the item editor, where
// a new note came from, its instalments), and the reads and sums the screen and its dialogs make.
// Every outside value reaches SQL as a bound parameter.
//
// Grid cells travel as texts: an item is the 30 cells of one grid row, indexes as the screen's
// grid (0 code, 1 description, 2 additional information, 3 quantity, 4 unit, 5 unit price,
// 6 discount, 7 total, 8 ICMS base, 9 ICMS rate, 10 ICMS value, 11 CFOP, 12 CST, 20 unit weight,
// 24 and 25 the purchase order's number and item); the save and the build read them there.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

inline constexpr int kColunasNfe = 30;
inline constexpr int kColunaPesoNfe = 20;
inline constexpr int kColunaPedidoCompraNfe = 24;
inline constexpr int kColunaItemPedidoCompraNfe = 25;

// One instalment of the note (the screen's in-memory list).
struct TParcelaNfe {
    QString prazo;  // "30 dias"
    Currency valor;
    QString f_pagto;
    QDate vencimento;
};

struct TEstadoNfe {
    qint64 Cd_Nota_Atual = 0;  // cd_nota of the note on screen; 0 for a new one
    QString NFe_Inf_Complementar, NFe_Transportadora, NFe_Especie, NFe_Marca;
    QString NFe_Volumes = QStringLiteral("0"), NFe_Peso_Bruto = QStringLiteral("0"), NFe_Peso_Liquido = QStringLiteral("0");
    int NFe_Frete_Por_Conta = 0;  // 0 issuer, 1 recipient, 2 no freight
    QString NFe_Peso_Proposto;    // the items' weight the payment page last proposed for a new note
    QString Peso_Item;            // unit weight of the product in the item editor
    qint64 Cd_Orcamento_Nota = 0;  // the quote a new note came from
    bool Nota_De_Pedido = false;   // a new note from a sales order
    qint64 Cd_Pedido_Nota = 0;     // that sales order
    // The notes that order or quote already had when the operator chose to make one more.
    std::vector<qint64> Notas_Do_Documento_Aceitas;
    std::vector<TParcelaNfe> ClientDataSet1;
    QDate Data_Venda;              // date of the note loaded
};

TEstadoNfe &Nota_Eletronica();
void Reiniciar_Nota_Eletronica();

// Money in the "##,##0.00" form; a text that is no number gives "0,00".
QString Moeda_Nfe(const QString &texto);
QString Moeda_Nfe(Currency valor);
// A stored quantity, rate or weight as the screen shows it: comma decimal, no trailing zeros.
QString Numero_Nfe(Currency valor);
// The CFOP of a nature's list item: the digits of its first six characters.
QString Cfop_Da_Natureza(const QString &itemNatureza);

// The number of a saved note: the one SEFAZ authorised (nfe.numero), else, for a note built and
// sent but still waiting for the authorisation, the number its access key carries (digits 26 to
// 34); 0 for a note never built.
qint64 Numero_Nfe_Gravada(qint64 numero, const QString &chave);

// A saved note as its loader fills the screen.
struct TNfeGravada {
    QString cliente, vendedor, natureza_operacao, status, chave, numero;
    qint64 cd_cliente = 0;  // the customer the note was saved for
    QDate data;
    int finalidade = 0;
    QString volume, especie, marca, peso_bruto, peso_liquido, inf_complementar, transportadora;
    int frete_por_conta = 0;
    Currency seguro, frete, icms_bc, icms_valor, outras, icms_bc_sub, icms_sub, total_produtos, total, desconto;
    bool cancelado = false;
    QByteArray xml;
    std::vector<QStringList> itens;  // kColunasNfe cells each
    std::vector<TParcelaNfe> parcelas;
};
std::optional<TNfeGravada> Ler_Nfe(qint64 cd_nota);

// A quote or a sales order as the loaders turn it into a new note. `cfopNatureza` is the CFOP
// of the nature selected on screen, for the items whose product has none; `cstPadrao` the CST of
// a product whose own is no number.
enum class TOrigemNfe { Orcamento, Pedido };
// The document's own discount (its percentage of the net lines, as the document computes it,
// plus its amount, in cents) and its surcharge are what the customer was charged besides the
// lines: the note carries them so that it adds up to what the customer pays. The discount is
// already spread over the items' discount cells (Ratear_Desconto_Nfe); the surcharge is the
// note's other expenses.
struct TDocumentoNfe {
    QString cliente, vendedor;
    std::vector<QStringList> itens;
    QString pesoUltimo;  // the weight of the last item found in the register
    Currency desconto, acrescimo;
    // A sales order's return lines ("Entrada"): goods that came back are no sale, the note
    // leaves them out (the return has its own document); how many were left out.
    int devolucoesOmitidas = 0;
};
// What the screen tells when a sales order's return lines were left out of its note.
QString Mensagem_Devolucoes_Omitidas_Nfe(int linhas);
std::optional<TDocumentoNfe> Ler_Documento_Nfe(TOrigemNfe origem, qint64 numero, const QString &cfopNatureza, const QString &cstPadrao);

// One sale, one NF-e: the notes not cancelled made from the order (nfe.CD_PEDIDO) or the quote
// (nfe.CD_ORCAMENTO) `numero`, oldest first. A quote marked converted (TRANSFORMOU_NOTA) that no
// stored note links to, as notes saved before the link did not, gives one entry with cd_nota 0.
struct TNotaDoDocumento {
    qint64 cd_nota = 0;
    qint64 numero = 0;  // 0: never sent
    QDate data;
};
std::vector<TNotaDoDocumento> Notas_Do_Documento_Nfe(TOrigemNfe origem, qint64 numero);
// "O pedido de venda nº 000005 já tem a NF-e nº 000045." and the question whether another is
// made.
QString Aviso_Documento_Com_Nfe(TOrigemNfe origem, qint64 numero, const std::vector<TNotaDoDocumento> &notas);
QString Pergunta_Documento_Com_Nfe(TOrigemNfe origem, qint64 numero, const std::vector<TNotaDoDocumento> &notas);

// Spreads `desconto` over the items (rows with a description and a positive net total, cell 7)
// in proportion to their net totals, in whole cents, the cents left by the rounding going to the
// largest remainders: each row's discount cell (6) grows by its share, its net total (7) and ICMS
// base (8) shrink by it. The shares add up to `desconto` exactly (the NF-e's item discounts must
// add up to the note's), none takes an item below zero; a discount above the items' net sum is
// cut to it. Returns the discount spread.
Currency Ratear_Desconto_Nfe(std::vector<QStringList> &itens, Currency desconto);

// The note's totals from its items (quantity, unit price, discount cells) and the total boxes.
struct TTotaisNfe {
    Currency produtos, descontos;
};
TTotaisNfe Somar_Itens_Nfe(const std::vector<QStringList> &itens);

// A customer as the screen shows it: the CPF replaces the CNPJ for a natural person.
struct TClienteNfe {
    qint64 cd_cliente = 0;
    QString codigo;  // the register's code
    QString nome, documento, uf, email;
};
std::optional<TClienteNfe> Cliente_Nfe_Por_Nome(const QString &nome);
std::optional<TClienteNfe> Cliente_Nfe_Por_Codigo(qint64 cd_cliente);
// The customer the customer register comes up with from the NF-e screen: the one named on screen,
// found by its name as the save finds it, or the one the saved note `cd_nota` was saved for when
// that name is no longer registered; nothing for a new customer.
std::optional<TClienteNfe> Cliente_Da_Nota_Nfe(const QString &nome, qint64 cd_nota);
// By the register's customer code (the code the customer search hands back).
std::optional<TClienteNfe> Cliente_Nfe_Por_Codigo_Cadastro(const QString &codigo);
// The customer whose CPF, else whose CNPJ, is `documento`.
std::optional<TClienteNfe> Cliente_Nfe_Por_Documento(const QString &documento);

// A product as the item editor takes it.
struct TProdutoNfe {
    QString codigo, nome, unidade, cst, cfop, peso;
    Currency venda, preco2;
};
// By code, then by bar code (both compared upper-cased).
std::optional<TProdutoNfe> Produto_Nfe(const QString &codigo);
// The product's name when the code is in the register.
std::optional<QString> Nome_Produto_Nfe(const QString &codigo);
// Codes of the products whose name is `nome` (upper-cased).
QStringList Codigos_Produto_Nfe_Por_Nome(const QString &nome);

// "<cfop> - <descricao>" of the exit natures, in the database's order.
QStringList Naturezas_Saida_Nfe();
// Short names of the salespeople.
QStringList Vendedores_Nfe();
// parametros.INF_COMP_NFe, trimmed.
QString Inf_Complementar_Padrao_Nfe();
