#pragma once
// The data behind the delivery customer dialog: its live grid of customers (by name or by phone,
// with each customer's street), the lists it offers (streets already used, fee categories), the
// identity tests of a confirmed order, and the two writes it makes: a new customer with its
// principal address, and an extra address of a known customer. Every typed text reaches SQL as a
// bound parameter.


#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One row of the customer grid.
struct TLinhaGradeEntrega {
    QString codigo, nome, celular, telefone, endereco;
};

// The customer grid, read a page at a time as it scrolls. A text is found through the database's
// rows of text positions of each customer's name and phones (CLIENTES_NOMES_SUFIXOS), walked in
// their index's order: the matches come sorted by the text from the matching position on, so
// each keystroke over a large register reads one page and never every customer holding a common
// text. An empty text lists the customers by name.
class TGradeClientesEntrega {
public:
    static constexpr int kPagina = 100;
    TGradeClientesEntrega() = default;
    // Names containing the text, letter case ignored.
    static TGradeClientesEntrega Por_Nome(const QString &texto);
    // Phones containing the text, else mobiles containing it; with no text, the customers that
    // have a phone.
    static TGradeClientesEntrega Por_Telefone(const QString &texto);

    // Reads the next page; false when there was none.
    bool Ler_Mais();
    bool Tem_Mais() const { return mais_; }
    const std::vector<TLinhaGradeEntrega> &Linhas() const { return linhas_; }

private:
    // Matches of `texto` in the text positions of kind `tipo` (1 name, 3 phone, 4 mobile); an
    // empty text lists the copy's rows meeting `semTexto`.
    TGradeClientesEntrega(int tipo, const QString &texto, const QString &semTexto);
    int tipo_ = 1;
    QString texto_, semTexto_;
    int lidas_ = 0;  // rows of the statement consumed (a name may hold the text twice)
    bool mais_ = false;
    std::vector<TLinhaGradeEntrega> linhas_;
    QHash<QString, bool> vistos_;  // codes listed
};

// Distinct streets of the customers (upper case, as typed lists show them).
QStringList Ruas_Clientes();
// One line per TAXA_ENTREGA row: "<codigo> - <descricao> - R$ <valor>".
QStringList Linhas_Taxa_Entrega();
// The line of the category whose code is `codigo`; no value when there is none.
std::optional<QString> Linha_Taxa_Entrega(const QString &codigo);

// The key a new customer of the delivery dialogs takes (drawn from the customer counter, like the
// register's) and its visible code, the key written with six digits.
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
