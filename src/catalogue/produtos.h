#pragma once
// The product record PRODUTOS as the Food product register reads and writes it: the code
// proposal, the load by code or bar code, the price and markup rules, and the save and delete,
// each save in one unit of work of the record writer (the record, its LOG row, the stock and
// the picture land together, locally and on the cloud copy, or not at all).

#include "base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

struct TLinhaCombo {
    QString codigo;
    QString descricao;
    Currency quant;
    Currency unitario;  // COMBO_TOTAL<n>: the line's unit price
};

// A technical-sheet line: a raw material with its quantity and line total.
struct TLinhaFicha {
    QString codigo;
    QString descricao;
    Currency quantidade;
    Currency total;
};

// An extra the product offers (PRODUTOS_OPCIONAIS).
struct TLinhaOpcional {
    QString codigo;
    QString descricao;
};

struct TProduto {
    QString codigo;
    qint64 cd_produto = 0;  // 0: never saved
    QString nome;
    QString descricao;
    QString grupo;
    QString tipo = QStringLiteral("Produto");
    QString codigo_barra;
    Currency custo, lucro, venda, preco2, preco_app;
    QString promocao = QStringLiteral("Não");
    QDate validade;  // invalid: not written
    Currency preco_promocao;
    Currency estoque, estoque_minimo, estoque_maximo;
    QDate ultima_venda;  // invalid: not written
    QString op_unidade = QStringLiteral("UN");
    QString unidade = QStringLiteral("UN");
    bool exportar_comanda = true;
    bool cobrar_taxa_servico = true;
    bool preparo = true;
    bool disponivel = true;
    bool pausar_venda = false;
    bool pesavel = false;
    QString validade2 = QStringLiteral("0");
    QString sugerir_codigo;
    QString sugerir_descricao;
    QString ncm, cst, cfop, cest;
    Currency aliq_icms, icms_desonerado, mva, peso;
    QString codigo_fornecedores;
    std::array<TLinhaCombo, 5> combo;
    QString codigo1_complemento;
    std::vector<TLinhaFicha> ficha;
    std::vector<TLinhaOpcional> opcionais;
    // Loaded only.
    QString alteracao;
    QDate data_ultima;
    QByteArray imagem;
    bool img115 = false;
};

// The code the register proposes for a new product: "00001" when the counter is empty, else the
// first free code at or above it (Proximo_Codigo), as six digits.
QString Proposta_Codigo();
// The first code at or above parametros.CODIGO_PRODUTO that no product uses; it is stored back
// into the counter.
qint64 Proximo_Codigo();

std::optional<TProduto> Ler_Produto(const QString &codigo);
// The code of the product whose bar code (CODIGO_BARRA) matches, upper-cased.
std::optional<QString> Codigo_Por_Barra(const QString &barra);
// cd_produto of another product than `cd_produto` that uses the code (upper-cased), if any.
std::optional<qint64> Outro_Produto_Com_Codigo(const QString &codigo, qint64 cd_produto);
// Name and price of a product, for a combo line; none when no product has the code.
std::optional<std::pair<QString, Currency>> Nome_Preco_Produto(const QString &codigo);
bool Produto_Existe_Exato(const QString &codigo);

// Markup over cost shown with one decimal: (price - cost) / cost x 100 rounded to two places;
// "0,0" when the price is 0; no value (field unchanged) when the cost is 0.
std::optional<QString> Calcular_Lucro(Currency custo, Currency venda);
// cost + cost x markup / 100.
Currency Preco_Pelo_Lucro(Currency custo, Currency lucro);
// Σ quantity x unit price of the combo lines.
Currency Total_Combo(const std::array<TLinhaCombo, 5> &linhas);
// "AB1" -> "AB1;", "" -> ";": the supplier codes always end in ";".
QString Fechar_Codigos_Fornecedores(const QString &codigos);
// The supplier codes as the registers show them: the ";" stored for a product without supplier
// codes shows as an empty box (typing there began with that ";"); any other text as stored.
QString Exibir_Codigos_Fornecedores(const QString &guardados);

struct TGravacaoProduto {
    QString codigoAnterior;    // code of the loaded product (edit path)
    Currency estoqueAnterior;  // stock at load; 0 for a new product
    bool gravarImagem = true;  // the picture (already cropped, BMP bytes) in `imagem` is stored
    bool img115 = false;       // the stored picture went through the normalisation
    bool gravarListas = true;  // the technical sheet and the extras links are replaced by the product's
};

// The technical sheet of a product (by CD_PRODUTO) and its extras links (by its code).
std::vector<TLinhaFicha> Ler_Ficha(qint64 cd_produto);
std::vector<TLinhaOpcional> Ler_Opcionais(const QString &codigo);
// Whether a product has exactly this name (upper-cased).
bool Produto_Com_Nome(const QString &nome);

// A raw material of the technical sheet (MATERIA_PRIMA, read only).
struct TMateriaPrima {
    QString codigo;
    QString descricao;
    Currency custo;
};
std::optional<TMateriaPrima> Ler_Materia_Prima(const QString &codigo);
bool Materia_Prima_Com_Descricao(const QString &descricao);

// Saves the product in one unit of work: a new one draws its code counter and CD_PRODUTO; a
// loaded one is updated in place (a changed code first renames its row), so columns this
// register does not show keep their values. Then the LOG row (local only), the stock of the
// cloud copy under SINCRONIZAR_ESTOQUE_NUVEM and the picture. False, with nothing written, when
// the writer refused a row (the operator was told). `p.cd_produto` holds the key on success.
// The picture files of the folder are written after the commit.
bool Gravar_Produto(TProduto &p, const TGravacaoProduto &g);

// What a product save stamps on its row, read once before the save: the server's date and time
// (this machine's when the server is out of reach), the operator, and Texto_Ultima_Alteracao
// (the time of this machine).
// "Última alteração: dd/MM/yyyy - hh:mm - operator", as the product registers and the catalogue
// upload stamp a product.
QString Texto_Ultima_Alteracao(const QDate &data, const QTime &hora, const QString &operador);

struct TCarimboProduto {
    QDateTime servidor;
    QString operador;
    QString alteracao;
};
TCarimboProduto Carimbo_Produto();

// The LOG row of a product save (local only): time, date, code, name, operator, the stock at
// load and the stock saved, keyed by the CD_DESC counter. False when the writer refused it.
bool Gravar_Log_Produto(const QString &codigo, const QString &nome, const QString &operador, Currency qtdReal, Currency qtdNova);

// Deletes the product (by the code it was loaded under), its extras links and its technical
// sheet, in one unit, so that no later product under that code or key inherits them.
bool Excluir_Produto(const QString &codigoCarregado, qint64 cd_produto = 0);
