#pragma once
// The data behind the delivery customer dialog: its live grid of customers (by name or by phone,
// with each customer's street), the lists it offers (streets already used, fee categories), the
// identity tests of a confirmed order, and the two writes it makes: a new customer with its
// principal address, and an extra address of a known customer. Every typed text reaches SQL as a
// bound parameter.

#include "delivery/procurar_clientes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The customer grid: a search of the shared customer search, read a page at a time, with the
// street of each customer read along with its page.
class TGradeClientesEntrega {
public:
    TGradeClientesEntrega() = default;
    // Names containing the text (letter case ignored), by name.
    static TGradeClientesEntrega Por_Nome(const QString &texto);
    // Phones containing the text, else mobiles containing it, by name.
    static TGradeClientesEntrega Por_Telefone(const QString &texto);

    bool Ler_Mais();
    bool Tem_Mais() const { return busca_.Tem_Mais(); }
    const std::vector<TClienteBusca> &Linhas() const { return busca_.Linhas(); }
    QString Endereco(int linha) const;

private:
    explicit TGradeClientesEntrega(TBuscaClientes busca);
    void lerEnderecos(size_t desde);
    TBuscaClientes busca_;
    QHash<QString, QString> enderecos_;  // by code
};

// Distinct streets of the customers (upper case, as typed lists show them).
QStringList Ruas_Clientes();
// One line per TAXA_ENTREGA row: "<codigo> - <descricao> - R$ <valor>".
QStringList Linhas_Taxa_Entrega();
// The line of the category whose code is `codigo`; no value when there is none.
std::optional<QString> Linha_Taxa_Entrega(const QString &codigo);

// The key a new customer of the delivery dialogs takes (greatest key plus one, 1 for an empty
// register) and its visible code, the key written with six digits.
qint64 Proxima_Chave_Cliente();
QString Codigo_Cliente(qint64 chave);

// A customer typed in the delivery dialog.
struct TNovoClienteEntrega {
    qint64 cd_cliente = 0;
    QString nome, endereco, numero, bairro, cidade, ponto_referencia, complemento, telefone, recebedor;
    QString tx_entrega_codigo;
};
// Writes the customer (mirrored to the cloud) and its principal address (local) in one unit of
// work; false when the write failed (the operator has been told by the writer).
bool Registrar_Cliente_Entrega(const TNovoClienteEntrega &c);
// Writes the block's address as an extra address (principal 0, local) of the block's customer.
bool Gravar_Endereco_Extra();

// The confirm's identity tests, stopping at the first that finds something: the customer's
// addresses with this phone; then, unless the name is the consumer's, its addresses without a
// phone; then the customers of this name at this street, number and district.
bool Cliente_Identificado(qint64 cdCliente, const QString &nome, const QString &telefone, const QString &endereco,
                          const QString &numero, const QString &bairro);
// How many of the customer's addresses are at this street and number (letter case ignored).
int Contar_Enderecos_Iguais(qint64 cdCliente, const QString &endereco, const QString &numero);

inline const QString kAoConsumidor = QStringLiteral("AO CONSUMIDOR");
