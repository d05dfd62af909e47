#pragma once
// The supplier's NF-e XML turned into a purchase invoice, below the purchase screen.
//
// Two stages, as the import always worked: a walk flattens every text element of the file into
// rows (element, value, order, group, item), then the rows give the instalments, items, header,
// totals and the authorisation check. The rows stay in memory and belong to one import: the old
// shared work table was emptied by every import, so two workstations importing at once mixed
// their invoices.
//
// Element names are local names: a file with or without the NF-e namespace reads the same.

#include "base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

// One text element of the file.
struct TLinhaXml {
    QString campo;  // local name
    QString valor;  // trimmed text, single quotes removed
    int id = 0;     // order among the text elements, from 1
    // The last element without text content that the walk entered before this one (so the
    // issuer's IE, which follows the address group inside emit, is filed under "enderEmit").
    QString grupo;
    // 0 before the first cProd, n from the n-th cProd on, 0 again from the ICMSTot group on.
    int item = 0;
};

// The element tree as the screen's hidden tree view shows it: "name", or "name=value" for a
// text element.
struct TNoXml {
    QString rotulo;
    std::vector<TNoXml> filhos;
};

struct TLeituraXml {
    std::vector<TLinhaXml> linhas;
    TNoXml arvore;
    // Empty when the file was read; else why it could not be, for the operator.
    QString erro;
    bool ok() const { return erro.isEmpty(); }
};

// Files beyond this are refused before parsing: an NF-e is some hundred kilobytes.
inline constexpr qint64 kTamanhoMaximoXmlCompra = 20LL * 1024 * 1024;
// No field of an NF-e holds more (the longest, the observation, holds 5,000 characters).
inline constexpr int kTamanhoMaximoCampoXml = 100000;

// The walk over a file or over its bytes. A file that is not well-formed XML, or whose root is
// not an NF-e ("NFe" or "nfeProc"), comes back with its reason and no rows.
TLeituraXml Ler_Xml_Compra(const QString &arquivo);
TLeituraXml Ler_Xml_Compra_Bytes(const QByteArray &conteudo);

// Columns 0 to 13 of the purchase screen's item grid.
inline constexpr int kColunasItemCompra = 14;

struct TItemXmlCompra {
    std::array<QString, kColunasItemCompra> colunas;
    // False when no product lists the supplier's code: column 0 is then "-" and that code.
    bool associado = true;
    QString xProd;
};

struct TParcelaXmlCompra {
    QString fpagto;  // "AVISTA" or "OUTROS"
    Currency valor;
    std::optional<QDate> vencimento;
};

// The issuer, for the supplier register's fields (every text as it came).
struct TEmitenteXml {
    QString nome, fantasia, cnpj, endereco, numero, bairro, cidade, uf, cep, ie;
};

struct TNotaCompraXml {
    std::vector<TParcelaXmlCompra> parcelas;
    std::vector<TItemXmlCompra> itens;
    // Header: the nature as a new entry of the nature list (empty: none in the file), and the
    // dates as "dd/mm/yyyy".
    QString natureza, numero, serie, data_emissao, data_chegada;
    QString observacao;
    QString fornecedor;  // issuer's xNome, the supplier text of the screen
    // Totals of the file's ICMSTot; a missing element leaves its box as it was.
    std::optional<Currency> frete, seguro, desconto, outras_despesas, bc_icms, valor_icms, bc_icms_sub, total_produtos,
        total_nota;
    // The protocol's xMotivo reads "Autorizado o uso da NF-e" in any case.
    bool autorizada = false;
    TEmitenteXml emitente;
};

// The second stage over the rows of one file. Reads the products (supplier codes).
TNotaCompraXml Montar_Nota_Compra(const std::vector<TLinhaXml> &linhas);

// The products by each code of their supplier-code lists ("A;B;"): a code matches a whole
// entry (case counts; the end of a longer code is no match), and the first product read keeps it.
struct TProdutoFornecedor {
    QString codigo, nome;
};
std::unordered_map<QString, TProdutoFornecedor> Produtos_Por_Codigo_Fornecedor();

// "dd/mm/yyyy" of an XML date or date-time ("2026-03-05T10:00:00-03:00" -> "05/03/2026").
QString Data_Xml_Para_Texto(const QString &valor);
// An XML decimal as money; a text that is no number counts 0.
Currency Valor_Xml(const QString &valor);

// The message of an item without product match (with where its supplier code is written and that
// the XML is imported again), and whether it is shown (INI op_exibir_msg_xml).
QString Mensagem_Item_Sem_Produto(const QString &xProd, const QString &codigoFornecedor);
bool Exibir_Mensagem_Item_Xml();

inline const QString kMensagemXmlNaoAutorizado = QStringLiteral("NF-e / XML não autorizado pela SEFAZ.");

// True when a supplier is registered under that name (trimmed, compared in upper case).
bool Fornecedor_Existe(const QString &nome);
