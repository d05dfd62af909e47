#pragma once
// The card operators (CADASTRO_CARTOES, local only) that the card tenders of every closing
// screen choose from, with each operator's card type, administration fee and settlement days.

#include "base/currency.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TCartao {
    qint64 cd_desc = 0;  // 0: not registered yet
    QString administradora;
    int tipo = 0;        // 0 "1 - CRÉDITO", 1 "2 - DÉBITO"
    Currency taxa_adm;   // per cent
    int dias_repasse = 1;
};

// The registered operators' names, trimmed, in the order of their keys.
QStringList Administradoras_Cartao();
// The operator of that name, whatever its letter case.
std::optional<TCartao> Buscar_Cartao(const QString &administradora);
// Inserts (key 0: the highest key + 1, or 1) or updates; returns the key. Days below 1 become 1.
qint64 Gravar_Cartao(TCartao cartao);
void Excluir_Cartao(qint64 cd_desc);
