#pragma once
// The searches of the shared customer search over the local `clientes` table. Every text the
// operator types is a bound parameter matched literally ("%" and "_" are plain characters).

#include <QString>

#include <optional>
#include <vector>

// The delivery's program-wide answers of the customer search (and the employee search's pick).
struct TVarDelivery {
    QString Cliente_Codigo_Selecionado;
    QString Cliente_Nome_Selecionado;
    QString Escolha_Pesquisa;
};
TVarDelivery &Delivery();
void Reiniciar_Delivery();

struct TClienteBusca {
    QString codigo;
    QString nome;
    QString celular;
    QString telefone;
};

// Opening: names beginning with the text; else phones, then mobiles, containing it; else every
// customer. Ordered by name.
std::vector<TClienteBusca> Clientes_Abertura(const QString &texto);
// Typing: names containing the text (by name); else trade names containing it (by trade name).
std::vector<TClienteBusca> Clientes_Digitacao(const QString &texto);
// Enter on a number: the customer of that code (rounded, six digits); else phones, then mobiles,
// containing the text as typed. No value when the text is not a number.
std::optional<std::vector<TClienteBusca>> Clientes_Numero(const QString &texto);
