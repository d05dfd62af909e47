#pragma once
// The ordering app's weekday promotions (PROMOCOES): one row per promotion and weekday, keyed by
// cd_desc, with the store-wide switch `ativa` held in every row. The rows, the switch and the
// pictures go to the cloud copy, which is where the app reads them, through the record writer
// (queued in the outbox when the cloud is down).

#include "base/currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// Weekday words of DIA, Monday to Sunday: an item row writes Saturday without its accent.
const QStringList &Dias_Promocao_Item();
const QStringList &Dias_Promocao_Pizza();

inline const QString kTodasCategorias = QStringLiteral("TODAS");
inline const QString kTodosTamanhosPromocao = QStringLiteral("TODOS");
inline const QString kMesmoTamanho = QStringLiteral("MESMO");

struct TPromocao {
    bool pizza = false;
    QString tamanho = kTodosTamanhosPromocao;  // trigger size
    QString categoria = kTodasCategorias;       // trigger category
    QString ganhe_tamanho = kMesmoTamanho;      // pizza: granted size
    QString ganhe_categoria = kTodasCategorias; // pizza: granted category
    QString codigo;                             // item: product code or free text; pizza: "PIZZA"
    QString descricao;
    QString obs;  // EMPTY_TEXT
    Currency quant = Currency::fromUnits(1);
    Currency preco;
    std::array<bool, 7> dias{};  // Monday to Sunday
    QByteArray imagem;           // the picture's file bytes
};

struct TLinhaPromocao {
    qint64 cd_desc = 0;
    QString tipo, dia, descricao, tamanho;
    Currency quant, preco;
};

// The switch as the first stored row holds it; no value while there is no row.
std::optional<bool> Ler_Promocoes_Ativas();
std::vector<TLinhaPromocao> Ler_Promocoes();

// Writes the switch into every row and one row per ticked weekday, Monday first, each with its
// picture, in one unit of work. Keys come from the CD_DESC counter, so two workstations never
// draw the same one. Afterwards the pictures are sent to the cloud; one the cloud refuses for its
// size is told ("Imagem muito grande...") and not queued; the rows stay. No value, with nothing
// written, when the writer refused a row; otherwise the keys written.
std::optional<std::vector<qint64>> Gravar_Promocao(const TPromocao &p, bool ativa);

// Deletes the row by key, locally and on the cloud copy.
void Excluir_Promocao(qint64 cd_desc);
