#pragma once
// The pizza registers' rows: sizes (PIZZA_TAMANHO), flavours (PIZZA_SABORES) with their price per
// size (PIZZA_SABORES_PRECO), complements (PIZZA_BORDAS), the bulk price change and the weekday
// prices (PIZZA_PRECO). Sizes, flavours and categories are linked by name, so a size rename is
// carried to every table that names the size. Every save of several rows runs in one unit of work;
// set-based statements reach the cloud copy through the writer (sent after the commit, or queued).
// Typed names reach SQL only as bound parameters locally and through the MySQL quoting routine.

#include "base/currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// ---- Sizes

struct TTamanhoPizza {
    qint64 cd_tamanho = 0;  // 0: not saved yet
    QString tamanho;
    QString descricao;
    Currency fatias = Currency::fromUnits(1);
    QString qtd_sabor = QStringLiteral("1");  // "1" to "5" as stored; other stored values load as they are
    Currency venda;
    std::array<Currency, 7> promocao{};  // Monday to Sunday
    QString sugerir_codigo;
    QString sugerir_descricao;
};

// Trimmed names of every size, in the order the database returns them.
QStringList Nomes_Tamanhos();
// The size whose upper-cased name matches.
std::optional<TTamanhoPizza> Ler_Tamanho(const QString &nome);
// The default picture every size is saved with (JPEG bytes carried inside the program).
QByteArray Imagem_Pizza_Padrao();
// Saves the size in one unit. A new one takes its key from the key generator and seeds a price
// row at the size's price for every flavour without a row of that size (names compared without
// letter case). A loaded one whose name changed from `nomeCarregado` carries the new name into the
// flavour prices, complements, category sizes, promotions and weekday prices. False when the
// writer refused a row (the operator was told); `t.cd_tamanho` holds the key on success.
bool Gravar_Tamanho(TTamanhoPizza &t, const QString &nomeCarregado);
// Deletes the size by key and the flavour prices of the loaded size's name, in one unit.
bool Excluir_Tamanho(qint64 cd_tamanho, const QString &nomeCarregado);

// ---- Flavours

struct TSaborPizza {
    qint64 cd_sabor = 0;  // 0: not saved yet
    QString codigo;
    QString categoria;
    QString sabor;
    QString ingredientes;
    bool ativo = true;
};

struct TPrecoTamanho {
    QString tamanho;
    Currency preco;
    Currency adicional;
};

QStringList Nomes_Sabores();
// Trimmed names of the pizza-flavour categories.
QStringList Categorias_Pizza();
// The grid of a category: its allowed sizes (each at its size's price, 0 for a size without a
// row) or, when it has none, every size at its price.
std::vector<TPrecoTamanho> Grade_Tamanhos(const QString &categoria);
// The first flavour whose upper-cased name matches, or whose code is the code.
std::optional<TSaborPizza> Ler_Sabor(const QString &nome);
std::optional<TSaborPizza> Ler_Sabor_Codigo(const QString &codigo);
// The price rows of the flavour: its name in its category, and the rows of its name the size
// register seeded without a category.
std::vector<TPrecoTamanho> Precos_Sabor(const QString &sabor, const QString &categoria);
// The highest code + 1 as six digits; "000001" on an empty table.
QString Proximo_Codigo_Sabor();
// Saves the flavour and its price rows in one unit. A loaded flavour keeps its key and first
// loses the price rows of its loaded name and category (and the uncategorised ones of that name);
// a new one takes its key from the generator. Every price row takes a CD_DESC key.
bool Gravar_Sabor(TSaborPizza &s, const std::vector<TPrecoTamanho> &precos, const QString &nomeCarregado,
                  const QString &categoriaCarregada);
bool Excluir_Sabor(qint64 cd_sabor, const QString &nomeCarregado, const QString &categoriaCarregada);

// ---- Complements (borders)

inline const QString kTodosTamanhos = QStringLiteral("TODOS");

struct TBorda {
    qint64 cd_borda = 0;
    QString borda;
    QString tamanho = kTodosTamanhos;
    Currency preco;
    QString forma_selecao = QStringLiteral("CHECK");  // "CHECK", "GROUP" or "QUANT"
    bool ativo = true;
    QString ingredientes;
};

struct TItemBorda {
    qint64 cd_borda;
    QString borda;
};
// Every complement (key and trimmed name), in the order the database returns them.
std::vector<TItemBorda> Lista_Bordas();
std::optional<TBorda> Ler_Borda(qint64 cd_borda);
// A stored selection mode other than "GROUP" or "QUANT" is "CHECK".
QString Forma_Selecao(const QString &armazenada);
bool Gravar_Borda(TBorda &b);
bool Excluir_Borda(qint64 cd_borda);

// ---- Bulk price change

// Sets the price of every flavour price row of the category and size (names compared without
// letter case), locally and on the cloud copy, in one unit.
bool Alterar_Preco_Pizza(const QString &categoria, const QString &tamanho, Currency preco);

// ---- Weekday prices

struct TPrecoPizza {
    qint64 cd_pizza = 0;
    QString codigo;
    QString sabor;
    QString tamanho;
    Currency custo;
    Currency venda;
    std::array<Currency, 7> dias{};  // Monday to Sunday
};

// The key of a new row: drawn from the key generator, skipping keys and codes ("000000") in use.
qint64 Proximo_Codigo_Pizza();
std::optional<TPrecoPizza> Ler_Preco_Pizza(const QString &codigo);
bool Sabor_Cadastrado(const QString &sabor);
bool Tamanho_Cadastrado(const QString &tamanho);
bool Gravar_Preco_Pizza(TPrecoPizza &p);
bool Excluir_Preco_Pizza(qint64 cd_pizza);
