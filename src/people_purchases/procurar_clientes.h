#pragma once
// The searches of the shared customer search over the local customers. Every text the operator
// types is a bound parameter matched literally ("%" and "_" are plain characters).
//
// They read CLIENTES_NOMES, the database's own narrow copy of each customer's code, name, trade
// name and phones (kept by a trigger on `clientes`), never the wide customer rows. Its indexes:
// (NOME, CD_CLIENTE) and (FANTASIA, CD_CLIENTE) walk the copy in the grid's order, so a search
// whose matches are common stops after its first page; NOME_MAIUSC finds the name beginnings and
// CODIGO the code. A text found anywhere in a name, trade name or phone goes through the rows of
// text positions, CLIENTES_NOMES_SUFIXOS (TIPO, SUFIXO): the customers holding a rare text are
// found from its first ten characters without reading any other customer.

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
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

// A search's statement and the part of its rows read so far. A register of tens of thousands of
// customers is read a page at a time, as the grid scrolls, so that a keystroke never waits for
// every row a short text matches.
class TBuscaClientes {
public:
    static constexpr int kPagina = 100;
    using TParametros = std::vector<std::pair<QString, QVariant>>;
    TBuscaClientes() = default;
    // Rows of `origem` (the copy as "n", possibly joined) meeting `condicao`, ordered by the copy's
    // column `ordem`; `parametros` are bound by name.
    TBuscaClientes(QString origem, QString condicao, QString ordem, TParametros parametros);
    // Reads the next page; false when there was none.
    bool Ler_Mais();
    bool Tem_Mais() const { return mais_; }
    const std::vector<TClienteBusca> &Linhas() const { return linhas_; }

private:
    QString origem_, condicao_, ordem_;
    TParametros parametros_;
    std::vector<TClienteBusca> linhas_;
    bool mais_ = false;
};

// Each search comes back with its first page read.
// Opening: names beginning with the text; else phones, then mobiles, containing it; else every
// customer. Ordered by name.
TBuscaClientes Clientes_Abertura(const QString &texto);
// Typing: names containing the text, whatever its letter case (by name); else trade names
// containing it (by trade name). The text is plain: no character in it is a wildcard.
TBuscaClientes Clientes_Digitacao(const QString &texto);
// Enter on a number: the customer of that code (rounded, six digits); else phones, then mobiles,
// containing the text as typed. No value when the text is not a number.
std::optional<TBuscaClientes> Clientes_Numero(const QString &texto);
