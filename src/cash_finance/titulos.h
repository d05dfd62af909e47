#pragma once
// Receivable and payable titles (CONTAS_RECEBER, CONTAS_PAGAR): reading, saving, settling and
// deleting one title, the open count, the title lists with their filters and totals, the bulk
// settlement of a customer's receivables (RECEBIMENTO_ANX) and the reprint of the sale behind a
// title or an employee entry. Settling writes nothing to the cash register: a settled title never
// shows in the cash movement.
//
// Keys of new titles and of bulk payments come from the key generator (parametros counters
// CD_CRECEBER, CD_CPAGAR, CD_RECEBIMENTO_ANX), so two workstations saving at the same moment
// never draw the same key. Every write stays in the local database (no cloud mirror).

#include "base/currency.h"
#include "shell/banco/sql_texto.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The record writer as the finance screens use it: their rows stay in the local database.
bool Gravar_Financeiro(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar = false);

enum class TTipoTitulo { Receber, Pagar };

// What changes between the two twins.
struct TDefinicaoTitulo {
    QString tabela;           // CONTAS_RECEBER / CONTAS_PAGAR
    QString chave;            // cd_creceber / cd_cpagar (also the key generator's counter)
    QString parte;            // CLIENTE / FORNECEDOR
    QString codigoParte;      // COD_CLIENTE / COD_FORNECEDOR
    QString cadastro;         // clientes / fornecedor: the register the party name is looked up in
    QStringList tiposDocumento;
    QStringList formasPagamento;
};
const TDefinicaoTitulo &Definicao_Titulo(TTipoTitulo tipo);

// The sale areas whose titles and employee entries can reprint their sale.
inline const QStringList kModulosVenda = {QStringLiteral("COMANDA"), QStringLiteral("PEDIDO_VENDA"), QStringLiteral("PDV"),
                                          QStringLiteral("MESA"), QStringLiteral("DELIVERY")};

struct TTitulo {
    qint64 chave = 0;  // 0: a title not saved yet
    QString numero;
    QString parte;        // customer or supplier name
    QString codigoParte;  // its code as the search returned it
    QString tipoDocumento;
    QDate emissao;
    QDate vencimento;  // invalid when the stored one is missing
    Currency valor;
    QString observacao;
    int pago = 0;
    QDate recebidoData;
    QString recebidoForma;
    Currency recebidoValor;
    // Receivables: the sale area that wrote the title and the key of its sale in that area.
    QString modulo;
    qint64 pedido = 0;
    // Payables: the purchase invoice that wrote the title.
    qint64 nota = 0;
};

std::optional<TTitulo> Ler_Titulo(TTipoTitulo tipo, qint64 chave);
// Open titles (PAGO 0).
int Contar_Titulos_Abertos(TTipoTitulo tipo);
// Inserts a new title (a key drawn into t.chave) or updates the one of t.chave. A settled title
// stays settled: PAGO is written as loaded and the settlement columns are left as they are.
// False when the database refused the insert (the operator has been told).
bool Gravar_Titulo(TTipoTitulo tipo, TTitulo &t);
void Baixar_Titulo(TTipoTitulo tipo, qint64 chave, const QDate &data, const QString &forma, Currency valor);
void Excluir_Titulo(TTipoTitulo tipo, qint64 chave);
// True when the register holds a party of exactly that name, whatever its letter case.
bool Parte_Cadastrada(TTipoTitulo tipo, const QString &nome);

// ---- title lists

struct TLinhaLista {
    qint64 chave = 0;
    QString numero;
    QString parte;
    QDate vencimento;
    QString documento;
    Currency valor;
};

struct TResultadoLista {
    std::vector<int> linhas;  // positions in TListaTitulos::Linhas(), in the database's order
    Currency total;
};

// The titles of one list (open or settled), read once when the list shows; each filter then
// runs on them at every keystroke without going back to the database.
class TListaTitulos {
public:
    void Carregar(TTipoTitulo tipo, int pago);
    const std::vector<TLinhaLista> &Linhas() const { return linhas_; }
    TResultadoLista Todas() const;
    // Party names containing the text, whatever its letter case; an empty text lists all. The
    // text is plain: no character in it is a wildcard.
    TResultadoLista Por_Nome(const QString &texto) const;
    // Title numbers containing the text, whatever its letter case.
    TResultadoLista Por_Numero(const QString &texto) const;
    // Due dates from `inicio` to `fim`, both included (nothing when `inicio` is after `fim`).
    TResultadoLista Por_Vencimento(const QDate &inicio, const QDate &fim) const;

private:
    template <class Filtro> TResultadoLista filtrar(Filtro &&aceita) const;
    std::vector<TLinhaLista> linhas_;
    std::vector<QString> nomes_;    // upper case
    std::vector<QString> numeros_;  // upper case
};

// ---- bulk settlement

inline const QStringList kFormasAnexacao = {QStringLiteral("DINHEIRO"), QStringLiteral("TRANSFERÊNCIA"),
                                            QStringLiteral("CARTÃO")};

// A customer's open receivables, matched by the name written on them (whatever its letter case),
// in the database's order, and their total.
std::vector<TTitulo> Titulos_Abertos_Cliente(const QString &nome);
Currency Debito_Cliente(const QString &nome);

// Settles the titles in one payment: each title records its own value as the paid value, with
// the payment's key, date and method; one RECEBIMENTO_ANX row keeps the whole payment. All of it
// lands or none. Titles already settled meanwhile are left alone. Returns the payment's key, 0
// (nothing written) when no open title was given.
qint64 Baixar_Anexacao(const std::vector<qint64> &chaves, const QString &forma);

// ---- reprints

// The sale areas' receipt routines that are not built in this program yet: the caller fills them
// at registration; an empty one tells the operator "Em desenvolvimento".
struct TReimpressoesVenda {
    std::function<void(qint64 cd_pedido)> Pdv;
    std::function<void(qint64 cd_pedido)> Comanda;
};
TReimpressoesVenda &Reimpressoes_Venda();

// Prints the receipt of the sale of `modulo` with key `pedido` as its area prints it (the table
// bill as a pre-bill, the delivery receipt in the width of IMPRESSAO_TAMANHO, the 80 mm
// sales-order receipt). False when the module is none of the sale areas (nothing printed).
bool Reimprimir_Venda(const QString &modulo, qint64 pedido);
