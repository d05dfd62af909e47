#pragma once
// The priced extras (COMPLEMENTO_PRECO, mirrored to the cloud table complemento_preco), what the
// extras register loads, saves and deletes, and the lookups of the product register's extras tab.

#include "base/currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The register's record; the sales side reads a lighter one of its own (TComplemento).
struct TComplementoCadastro {
    qint64 cd_complemento = 0;  // 0: not saved yet
    QString codigo;
    QString descricao;
    Currency preco;
    QByteArray imagem;  // picture file bytes; empty: none
};

// Every description, trimmed, in the order the database returns them.
QStringList Descricoes_Complementos();
// "000001" on an empty table, else the highest key plus one as six digits.
QString Proposta_Codigo_Complemento();
// The first extra whose upper-cased description matches.
std::optional<TComplementoCadastro> Ler_Complemento_Descricao(const QString &descricao);
// Code (as stored) and description of the extra whose upper-cased code matches.
std::optional<std::pair<QString, QString>> Ler_Complemento_Codigo(const QString &codigo);

// Saves the extra in one unit of work, the picture with the record (a cleared picture is null on
// both sides). A new extra takes its key from the key generator and its code from the key (six
// digits), so that two workstations never give two extras one key. False when the writer refused
// the record.
bool Gravar_Complemento(TComplementoCadastro &c);
// Deletes the extra and blanks codigo1_complemento..codigo5_complemento of the products that
// name its code, locally and on the cloud copy (queued when the cloud is down), in one unit.
bool Excluir_Complemento(qint64 cd_complemento, const QString &codigo);
