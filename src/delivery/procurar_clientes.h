#pragma once
// The searches of the shared customer search over the local `clientes` table. Every text the
// operator types is a bound parameter matched literally ("%" and "_" are plain characters).

#include <QString>
#include <QVariant>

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

// A search's statement and the part of its rows read so far. A register of tens of thousands of
// customers is read a page at a time, as the grid scrolls, so that a keystroke never waits for
// every row a short text matches.
class TBuscaClientes {
public:
    static constexpr int kPagina = 100;
    TBuscaClientes() = default;
    TBuscaClientes(QString condicao, QString ordem, QVariant valor);
    // A list found elsewhere, whole.
    explicit TBuscaClientes(std::vector<TClienteBusca> linhas) : linhas_(std::move(linhas)) {}
    // Reads the next page; false when there was none.
    bool Ler_Mais();
    bool Tem_Mais() const { return mais_; }
    const std::vector<TClienteBusca> &Linhas() const { return linhas_; }

private:
    QString condicao_, ordem_;
    QVariant valor_;
    std::vector<TClienteBusca> linhas_;
    bool mais_ = false;
};

// Each search comes back with its first page read.
// Opening: names beginning with the text; else phones, then mobiles, containing it; else every
// customer. Ordered by name.
TBuscaClientes Clientes_Abertura(const QString &texto);
// The register as the typing search reads it, loaded when the search opens: a text found anywhere
// in a name cannot use an index, and scanning every customer's row in the database at each key
// is far too slow on a large register.
class TCadastroClientes {
public:
    void Carregar();
    bool Carregado() const { return carregado_; }
    // Typing: names containing the text, whatever its letter case (by name); else trade names
    // containing it (by trade name). The text is plain: no character in it is a wildcard.
    std::vector<TClienteBusca> Digitacao(const QString &texto) const;

private:
    struct Linha {
        TClienteBusca cliente;
        QString nome;      // upper case
        QString fantasia;  // upper case, as stored otherwise
        QString fantasiaOrdem;
    };
    std::vector<Linha> linhas_;       // by name, then key
    std::vector<int> porFantasia_;    // positions by trade name
    bool carregado_ = false;
};
// Enter on a number: the customer of that code (rounded, six digits); else phones, then mobiles,
// containing the text as typed. No value when the text is not a number.
std::optional<TBuscaClientes> Clientes_Numero(const QString &texto);
