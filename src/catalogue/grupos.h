#pragma once
// Product categories (table `grupos`): what the two category windows load, save and delete, and
// what the product registers read of a category. Typed names reach SQL only as bound parameters
// locally and through the record writer's MySQL quoting on the cloud copy.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Preparation sectors as stored in DESTINO_IMPRESSAO, in the windows' order.
inline const QStringList kDestinosImpressao = {QStringLiteral("Nenhuma"), QStringLiteral("Bebidas"),
                                               QStringLiteral("Chapa"),   QStringLiteral("Churrasco"),
                                               QStringLiteral("Cozinha"), QStringLiteral("Lanche"),
                                               QStringLiteral("Dupla1"),  QStringLiteral("Dupla2")};

// What choosing a sector does to "Preparo": 1 ticks, 0 clears, -1 leaves it.
int Preparo_Do_Destino(const QString &destino);

struct TCategoria {
    qint64 cd_grupo = 0;  // 0: not saved yet
    QString grupo;
    QString destino = QStringLiteral("Nenhuma");
    QString cst;
    QString cfop;
    QByteArray imagem;  // empty: no picture
    int pag = 0;        // 0 "1ª", 1 "2ª", 2 "3ª+"
    bool preparo = false;
    bool pizza = false;
    bool disponivel = true;
    bool pausar_venda = false;
    bool whats = false;
};

// The category whose upper-cased name matches.
std::optional<TCategoria> Ler_Categoria(const QString &nome);
// Every category name, trimmed, in the order the database returns them; `semPizza` leaves out
// the pizza-flavour categories (and those whose flag is empty), as the product registers do.
QStringList Nomes_Categorias(bool semPizza = false);
// Products whose category is the name, whatever the case of its letters.
int Contar_Produtos_Categoria(const QString &nome);

// Which tables follow a rename or a delete: the Food window carries them to the pizza flavours
// and flavour prices too, the Store window only to the products.
enum class TCascataCategoria { Produtos, ProdutosEPizzas };

// Saves the category in one unit of work: a loaded one (cd_grupo not 0) first carries a changed
// name from `nomeAnterior` into the tables of `cascata`; a new one takes its key from the key
// generator. The record (picture included, or null) goes through the record writer and its
// cloud mirror; the touch ordering screens' category list is reopened afterwards. False when the
// writer refused the record (the operator was told); `c.cd_grupo` holds the key on success.
bool Gravar_Categoria(TCategoria &c, const QString &nomeAnterior, TCascataCategoria cascata);

// Deletes the category row by its key and, with `itens`, the products (and, for
// ProdutosEPizzas, the pizza flavours and flavour prices) that name it, all in one unit of work,
// locally and on the cloud copy (queued when the cloud is down).
bool Excluir_Categoria(qint64 cd_grupo, const QString &nomeCarregado, bool itens, TCascataCategoria cascata);
