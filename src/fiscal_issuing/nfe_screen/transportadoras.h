#pragma once
// The carriers an NF-e can name in its transport group (table TRANSPORTADORA, local database
// only). A new carrier's key comes from the key generator's counter CD_TRANSPORTADORA, so two
// workstations saving new carriers at once never write one row over the other.

#include <QString>
#include <QStringList>

#include <optional>

struct TTransportadora {
    qint64 cd_desc = 0;  // 0: a new carrier
    QString nome, endereco, cidade, uf, placa, uf_placa, cnpj_cpf, ie_rg, telefone;
};

// Trimmed names of every carrier, in the database's order.
QStringList Nomes_Transportadoras();
// The first carrier the database returns whose name, letter case aside, is `nome`.
std::optional<TTransportadora> Transportadora_Por_Nome(const QString &nome);
// The code a new carrier will most likely get (the counter's next key), for display only.
qint64 Proximo_Codigo_Transportadora();
// Writes the carrier (a new one gets its key here); returns its key, 0 when the write failed
// (the failure already told).
qint64 Gravar_Transportadora(const TTransportadora &t);
// Deletes the carrier; false when the write failed.
bool Excluir_Transportadora(qint64 cd_desc);
