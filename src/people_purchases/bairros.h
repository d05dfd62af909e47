#pragma once
// The district register's data: `bairros` in the local database (the delivery fee of each
// district) and its copy `app_site_bairros` in the cloud, from which the store's ordering app
// takes districts and fees. The cloud copy of a save is one transaction on the cloud connection
// (delete, then insert): a failure between the two leaves the app its old row. It is made only on
// a workstation replicating to the cloud (level 2 or more) while the connection is up, and never
// queued.

#include "base/currency.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TBairro {
    QString codigo;  // at least two digits ("01")
    QString bairro;
    Currency valor;
    QString tempo;
};

// The code the next new district takes: the greatest code plus one, with at least two digits.
QString Proximo_Codigo_Bairro();
// Every registered name, trimmed, in the table's order.
QStringList Nomes_Bairros();
// The district of that name (single quotes removed, letter case ignored).
std::optional<TBairro> Bairro_Por_Nome(const QString &nome);
bool Bairro_Existe(const QString &codigo);
// The fee of the district, by its upper-cased name; no value when the district is not registered.
std::optional<Currency> Taxa_Bairro(const QString &bairro);

// What became of the cloud copy of a save or delete.
enum class TCopiaBairroNuvem {
    Copiada,
    Sem_Nuvem,  // replication below 2 or connection down: local only
    Falhou,     // the cloud kept its old row; `erro` says why
};

struct TResultadoBairro {
    TCopiaBairroNuvem nuvem = TCopiaBairroNuvem::Sem_Nuvem;
    QString erro;
};

// Writes the district (update when its code exists, insert otherwise), then its cloud copy.
TResultadoBairro Gravar_Bairro(const TBairro &b);
// Deletes the district locally, then in the cloud; addresses naming it are not touched.
TResultadoBairro Excluir_Bairro(const QString &codigo);
