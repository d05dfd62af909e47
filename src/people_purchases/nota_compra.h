#pragma once
// Purchase invoices (NOTA_FISCAL_COMPRA with its item and instalment rows, local database only),
// below their screen: the look-ups of the typing, the save, the load, the delete and the stock
// release and reversal.
//
// A save writes the header, every item and every instalment in one unit of work: a failure at any
// row leaves nothing of it. Releasing and reversing move the stored item rows, in the unit that
// turns the invoice's flag, and only in the direction the flag allows: a second release (another
// workstation's, or a screen left open) moves nothing and says so. Deleting a released invoice
// takes its quantities back out. Re-saving a released invoice moves the stock by what changed,
// so that its reversal takes out what is in.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One item as the grid shows it (display texts: money "##,##0.00", the quantity as typed).
struct TItemNotaCompra {
    QString codigo, descricao, inf_adicional, codigo_fornecedor, qtd, unidade, unitario, desconto, total, bc_icms,
        icms_aliquota, icms_valor, cfop, cst;
    // The fourteen texts in grid column order, and back.
    QStringList Celulas() const;
    static TItemNotaCompra De_Celulas(const QStringList &celulas);
};

// One instalment of the in-memory list the screen and its payments dialog share.
struct TParcelaCompra {
    QString numero;  // nothing fills it; saved empty
    QString fpagto;
    Currency valor;
    std::optional<QDate> vencimento;
};

// An invoice as the screen holds it. Money boxes are display texts ("##,##0.00"); dates are
// dd/mm/yyyy texts.
struct TNotaCompra {
    qint64 cd_nota = 0;
    qint64 cd_fornecedor = 0;
    bool liberou_estoque = false;
    QString fornecedor, numero, serie, natureza, observacao, data_emissao, data_chegada;
    QString frete, seguro, desconto, outras_despesas, bc_icms, valor_icms, bc_icms_sub, valor_icms_sub, total_produtos,
        total_nota;
    std::vector<TItemNotaCompra> itens;
    std::vector<TParcelaCompra> parcelas;
};

// The screen's program-wide state (it lives for the whole run).
struct TEstadoNotaCompra {
    qint64 Cd_Nota_Compra = 0;
    qint64 Cd_Fornecedor_Compra = 0;
    // The grid row the item editor was opened on when that row holds an item; -1 on a free row.
    int Linha_Edicao = -1;
    QString Obs_Nota_Compra;
    bool Pagamento_Informado = false;
    // The instalment list (the original's in-memory DM2.ClientDataSet_nf_compra).
    std::vector<TParcelaCompra> ClientDataSet_nf_compra;
};
TEstadoNotaCompra &Nota_Compra();
void Reiniciar_Nota_Compra();

struct TProdutoCompra {
    QString codigo, nome, unidade;
    Currency custo;
};
// By code (compared in upper case, as stored after the screen's six-digit rewrite).
std::optional<TProdutoCompra> Produto_Compra_Por_Codigo(const QString &codigo);
// By one of the supplier codes of `produtos.codigo_fornecedores` ("A;B;"): the whole code, never
// the end of a longer one; the first product the database returns.
std::optional<TProdutoCompra> Produto_Compra_Por_Codigo_Fornecedor(const QString &codigo);
// The codes of the products whose name is exactly the text (upper case).
QStringList Produtos_Compra_Com_Nome(const QString &nome);
// The supplier whose name (trimmed, upper case) equals the text: the first one found.
std::optional<qint64> Fornecedor_Compra_Por_Nome(const QString &nome);
// True when an invoice of that supplier name and number is stored.
bool Nota_Compra_Ja_Cadastrada(const QString &fornecedor, const QString &numero);
// "cfop - descricao" of each entry nature, in table order.
QStringList Naturezas_Entrada();
// The line total: quantity × unit price ("##,##0.00"), "0,00" when either is not a number.
QString Total_Linha_Compra(const QString &qtd, const QString &unitario);
// The sum of the line totals of the items, "##,##0.00".
QString Total_Itens_Compra(const std::vector<TItemNotaCompra> &itens);

// Saves the invoice in one unit of work: a new one (cd_nota 0) takes its key from the key
// generator and LIBEROU_ESTOQUE 0; a saved one has its item and instalment rows replaced and keeps
// its flag. Only items with a code are written. Returns the key; 0 when nothing was written (the
// operator has been told why).
qint64 Gravar_Nota_Compra(const TNotaCompra &nota);
// The stored invoice; none when there is no such key.
std::optional<TNotaCompra> Ler_Nota_Compra(qint64 cd_nota);
// Deletes the invoice's three kinds of rows (and, when it was released, takes its quantities
// back out of stock) in one unit. False when nothing was deleted (told).
bool Excluir_Nota_Compra(qint64 cd_nota);

enum class TMovimentoNota {
    Movido,        // the stock moved and the flag turned
    JaNoEstado,    // the flag was already there (another workstation, an old screen): nothing moved
    Inexistente,   // no such invoice
    Falha,         // the database refused; nothing moved
    SemProduto,    // a release with items linked to no product: nothing moved, the flag stays 0
};
// `liberar` true: the stored items into stock and the flag to 1, only from 0; false: out of stock
// and the flag to 0, only from 1. A release moves nothing while any stored item's code is no
// product's (an imported item without a match keeps "-" and the supplier's code): those items'
// descriptions go into `semProduto`. A reversal moves the items that are products, as a release
// made before this rule moved them.
TMovimentoNota Movimentar_Estoque_Nota(qint64 cd_nota, bool liberar, QStringList *semProduto = nullptr);
// The descriptions of the stored items whose code is no product's code, in item order.
QStringList Itens_Sem_Produto(qint64 cd_nota);
// The operator's text for those items: each named in the import's words, and what to do.
QString Mensagem_Itens_Sem_Produto(const QStringList &descricoes);
// True when the stored items (code and quantity, in order) are those given.
bool Itens_Iguais_Aos_Gravados(qint64 cd_nota, const std::vector<TItemNotaCompra> &itens);
