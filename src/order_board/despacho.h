#pragma once
// Courier dispatch of the order board as plain logic: the courier lists, the courier
// confirmation of ready orders, the start of deliveries from production (chosen orders or all),
// the start of one courier's waiting deliveries with his row and picture in the couriers' app,
// all deliveries marked delivered, and an order sent back to waiting.
//
// Couriers travel with code and name apart (a cpf with punctuation or of another length still
// gives the right courier); the out-for-delivery step still receives "<code> - <name>".
//
// Cloud statements run at once with the cloud connection open and the station mode above 1, and
// wait in the outbox otherwise on a store with a cloud, so that the couriers' app gets the same
// rows either way; their values are written by the MySQL quoting routine. An order without a cloud key (an app order
// without CD_PEDIDO_APP) has no cloud row to change and skips its statement. A cloud lost during a
// run turns the station local only with an ordinary message, and the run goes on locally, its
// cloud changes in the outbox (nuvem_quadro.h). Other errors (ErroBanco, ErroIfood, ErroGravacao)
// end a run at the order where they happen: the orders before it keep their changes.

#include <QByteArray>
#include <QString>

#include <vector>

struct TItemEntregador {
    QString codigo;  // digits
    QString nome;
    QString Texto() const { return codigo + QStringLiteral(" - ") + nome; }
};

// Every courier (funcionarios with funcao 'ENTREGADOR', by short name): the picker and the
// "Prontos" list.
std::vector<TItemEntregador> Entregadores_Cadastrados();
// The couriers with orders waiting to leave (the "Aguardando saída" list).
std::vector<TItemEntregador> Entregadores_Aguardando();

// The picture of the courier row in the couriers' app (a BMP, as the app reads it).
QByteArray Foto_Entregador();

// The courier confirmation: each order (by CD_ENTREGA, in the given order) gets the courier and
// "4.1 - AGUARDANDO INICIO ENTREGA" locally, then, when mirrored (an app order, an order without
// origin, a store order while the courier integration is on), the courier code on its cloud row.
void Confirmar_Entregador(const TItemEntregador &entregador, const std::vector<qint64> &pedidos);

// The start of deliveries from production with the chosen courier: every order but the iFood
// ones goes out through the out-for-delivery step. True when an iFood order was among them (they
// need their own confirmation).
bool Iniciar_Entrega_Pedidos(const TItemEntregador &entregador, const std::vector<qint64> &pedidos,
                             const QByteArray &foto = Foto_Entregador());

// The start of every waiting delivery of one courier. Returns how many orders left.
int Iniciar_Entregas_Entregador(const QString &codigo, const QByteArray &foto = Foto_Entregador());

// Every order out for delivery marked delivered (iFood orders included). Returns how many.
int Marcar_Todos_Entregues();

// The order menu's "Iniciar entrega" on one order waiting to leave: the dispatch to iFood (an
// iFood delivery order while the iFood work is on), the local write (timeline slot and "5 - SAIU
// PARA ENTREGA" for every kind of order), then the cloud statements of a mirrored order (the
// courier's finished deliveries hidden, the app row out for delivery, the courier's row), then
// the tenders of any order but an iFood one, posted once.
void Iniciar_Entrega_Menu(qint64 cd_entrega, const QByteArray &foto = Foto_Entregador());

// The order menu's courier link: the courier on the order without a change of status, and on its
// cloud row when the order is mirrored.
void Definir_Entregador_Pedido(qint64 cd_entrega, const TItemEntregador &entregador);

// An order out for delivery back to "4.1 - AGUARDANDO INICIO ENTREGA" under the same courier,
// with its cloud row back to ready. False when nothing is done (a local-only station, an iFood
// order) and when the cloud row could not be changed now: the local change stays, the cloud's
// waits in the outbox (a lost cloud told as such; another cloud error reaches the caller).
bool Voltar_Para_Aguardando(qint64 cd_entrega);
