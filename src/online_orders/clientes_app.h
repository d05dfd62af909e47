#pragma once
// The customers who registered in the store's ordering app or its web site (cloud table
// app_site_clientetemp): the searches of the customer search, the load by number, the save and
// delete of the register, the local district fee and the route destination. Every text typed by
// the operator reaches the cloud as a bound parameter or through the record writer's quoting.
// Cloud failures reach the caller as ErroBanco.

#include "base/currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TClienteApp {
    qint64 id = 0;
    qint64 mac = 0;
    QString nome, rua, numero, bairro, complemento, ponto_referencia, telefone, cidade, latitude, longitude;
};

// The search's lists: rows whose mac is not 0. By a piece of the name (any case; an empty text
// gives every row, newest mac first), or by digits anywhere in the phone.
std::vector<TClienteApp> Procurar_Clientes_App_Nome(const QString &texto);
std::vector<TClienteApp> Procurar_Clientes_App_Telefone(const QString &texto);

// The customer with that Id, or none.
std::optional<TClienteApp> Carregar_Cliente_App(qint64 id);

// Rows left without a name are removed from the cloud.
void Apagar_Clientes_App_Sem_Nome();

enum class TGravacaoClienteApp {
    Gravado,
    Sem_Nuvem,   // the station is local only or the cloud does not answer: nothing written
    Nao_Enviado, // the cloud did not take it (queued for the replay, or dropped without a cloud)
};
// Writes the customer's columns (the phone as its digits) to the row of its Id. Checks the cloud
// first, so that nothing is queued or dropped behind the operator's back.
TGravacaoClienteApp Gravar_Cliente_App(const TClienteApp &c);

void Excluir_Cliente_App(qint64 id);

// The local districts, sorted, trimmed (their fees: Taxa_Bairro of the delivery order entry).
QStringList Bairros_Locais();

// The destination of the route map: "street,number digits,district,city-UF", each part only
// when present.
QString Destino_Cliente_App(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade,
                            const QString &uf);
