#pragma once
// Orders of the store's own ordering app: the waiting order of the cloud (app_pedidos with its
// items, additions and payments) confirmed by this workstation and copied into the local delivery
// orders, then printed; the automatic acceptance of every waiting order; the texts of the review
// screen's items.
//
// Two workstations (or a review screen left open) may try the same order at once. The cloud row
// is taken with a statement that changes it only while it still waits, and only the workstation
// whose statement changed it copies the order. The copy runs in one unit of work: it lands whole
// or not at all, and a failed copy puts the cloud row back to waiting so that a later run takes
// it again. App values reach SQL only as bound parameters.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include <optional>
#include <stdexcept>
#include <vector>

// One addition of an item (a flavour, an option, a paid extra "ADICIONAL").
struct TAdicionalApp {
    QString codigo, nome;
    Currency quant, preco;
};

struct TItemApp {
    qint64 cd_desc = 0;
    QString codigo, nome, obs, unidade;
    Currency qtd, unitario, total, adicionais;
    std::vector<TAdicionalApp> itens_adicionais;
};

struct TPagamentoApp {
    QString fpagto;
    Currency valor, recebido;
};

// An app order as the cloud holds it, read whole before anything is written.
struct TPedidoApp {
    qint64 cd_pedido = 0;
    QString status, cliente, telefone, data_texto, f_pagto, tipo_pedido, obs, troco_para;
    QString endereco, numero, bairro, complemento, ponto_referencia, cidade, latitude, longitude;
    Currency total, taxa_entrega;
    qint64 numero_entrega = 0;
    std::vector<TItemApp> itens;
    std::vector<TPagamentoApp> pagamentos;
};

class TConsulta;
class TConexaoDireta;

// A select on the cloud connection with its values bound, opened; and any other statement, with
// the number of rows it changed. Throw ErroBanco.
std::unique_ptr<TConsulta> Abrir_Nuvem_App(const QString &sql, const QVariantList &parametros);
int Executar_Nuvem_App(const QString &sql, const QVariantList &parametros);

// A quantity as the app's number reads: "2", "1,5".
QString Texto_Quantidade_App(const Currency &c);

// The order's DATA as the ordering app writes it: "dd/mm/yyyy" (day and month of one or two
// digits) optionally followed by a time, or "yyyy-mm-dd" optionally followed by a time. No value
// for a text that is neither.
std::optional<QDate> Ler_Data_App(const QString &texto);

// Reads the order and everything under it from the cloud; the order absent gives cd_pedido 0.
// Throws ErroBanco for a cloud failure.
TPedidoApp Ler_Pedido_App(qint64 cd_pedido);

// The copy could not be made from what the app wrote (its DATA).
class ErroPedidoApp : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies a confirmed app order into the local orders, in one unit of work, and (after the
// commit) writes the new local key into the cloud row. Returns the local key CD_ENTREGA. Throws
// (ErroPedidoApp for an unreadable DATA, ErroBanco / ErroGravacao for the databases) and leaves
// nothing written locally when it does.
qint64 Gravar_PedidoNovo_APP(const TPedidoApp &pedido);
// The same after reading the order from the cloud (`cd_pedido` as text, as the callers keep it).
qint64 Gravar_PedidoNovo_APP(const QString &cd_pedido);

// The failure message of a copy.
QString Mensagem_Erro_Gravar_App(const QString &cd_pedido);

enum class TResultadoConfirmacaoApp {
    Importado,        // confirmed in the cloud and copied; cd_entrega holds the local key
    Sem_Nuvem,        // no cloud connection (nothing done)
    Nao_Encontrado,   // the order is not in the cloud (any more)
    Nao_Aguardando,   // another workstation or screen confirmed or cancelled it first
    Data_Invalida,    // its DATA cannot be read: not taken, it keeps waiting (the operator told)
    Falha_Copia,      // the copy failed: nothing local, the cloud row waits again (the operator told)
};

struct TConfirmacaoApp {
    TResultadoConfirmacaoApp resultado = TResultadoConfirmacaoApp::Sem_Nuvem;
    qint64 cd_entrega = 0;
    qint64 numero_entrega = 0;
};

// The cloud connection is open on a workstation with a cloud and answers a statement.
bool Nuvem_App_Responde();

// Confirms one waiting app order in the cloud, gives it the next delivery number and copies it.
// `avisar_data` false: an unreadable DATA is not told again (the automatic acceptance tells it
// once per order and run).
TConfirmacaoApp Confirmar_Pedido_App(qint64 cd_pedido, bool avisar_data = true);

// The receipt (without the print question when `sem_perguntar`) and the kitchen tickets of a
// copied app order: the receipt in the width of IMPRESSAO_TAMANHO, the tickets always 40 columns,
// the seven sectors once each, the pizza ticket, the seven combo sectors.
void Imprimir_Recibo_Pedido_App(qint64 cd_entrega);
void Imprimir_Comandas_Pedido_App(qint64 cd_entrega);

// The automatic acceptance: every order waiting in the cloud, in the server's order, each
// confirmed, copied and printed before the next; the run stops when the cloud stops answering.
// A second run started while one is under way (a timer firing under a modal window) returns at
// once.
void Aceitar_Pedidos_App();

// The review screen's texts of one item: name (with the product description while
// IMPRIMIR_DESCRICAO_PRODUTOS is "1"), the note on its own line, then the additions; and the
// total with the additions.
struct TTextoItemApp {
    QString autoDescricao;
    Currency autoTotal;
};
TTextoItemApp Texto_Item_App(const TItemApp &item);

// What the review screen shows of the order beside its items, line by line: its number and kind,
// the customer and telephone, the address (or "Retirar na loja"), the payment with each payment
// row and the change asked for, the customer's note, and the amounts. Parts the app left empty are
// left out.
QString Resumo_Pedido_App(const TPedidoApp &pedido);

// The item codes of an app order that no product of the local catalogue has (a pizza built in
// the app excepted), each once, in item order; the review screen names them before the import.
QStringList Codigos_Desconhecidos_App(const std::vector<TItemApp> &itens);
// The review screen's question before importing an order with such codes.
QString Pergunta_Codigos_Desconhecidos_App(const QStringList &codigos);

// Sends the cancellation of a waiting app order (the store refuses it). False when the row no
// longer waited (nothing changed). Throws ErroBanco for a cloud failure.
bool Cancelar_Pedido_App(qint64 cd_pedido);

// After a restore: the app orders the cloud holds as taken by the store (confirmed or further
// along, not cancelled) of which the restored store holds no copy, live or archived, are put back
// as the app left them ("01 - AGUARDANDO", without the store's delivery number, local key,
// timeline and courier marks), so that "Pedidos App" offers them to be imported again and no
// statement that finds a store order by its local key reaches them. A row changes only while it
// still holds what was read. Returns their numbers in the server's order. Throws ErroBanco.
std::vector<qint64> Devolver_Pedidos_App_Ausentes(TConexaoDireta &nuvem);
// The operator's line about them (none when there are none).
QStringList Mensagem_Pedidos_App_Devolvidos(const std::vector<qint64> &numeros);
