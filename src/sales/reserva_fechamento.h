#pragma once
// Who is closing an order. A table or an order pad being closed is claimed by the workstation that
// closes it: one row of FECHAMENTOS_EM_CURSO (the module word and the order key) naming the
// workstation and its database connection. The claim is written inside the unit that starts the
// closing, right after the order's own row was touched (so that a launch, a second closing and the
// closing's own save meet one another as a write conflict and run one after the other), and it
// lasts until the closing is saved or given up.
//
// A claim whose connection no longer exists (a workstation that lost power or was killed in the
// middle of a closing) holds nothing: the next closing of the order takes it over and removes what
// the abandoned attempt left, and so does the start-up of any workstation.
//
// A workstation that lost its network keeps its connection on the server for as long as the
// server's TCP keep-alive lets it (hours), so a claim is also a lease: the claiming workstation
// renews the lease of its connection (RENOVACOES_FECHAMENTO, the server's clock) on a timer of
// its message loop, which ticks inside the closing's dialogs too, and the claims of a connection
// not renewed for kPrazoReservaMs hold nothing either. Should the workstation come back after
// that, its next save of the closing is refused (Mensagem_Reserva_Perdida), even when nobody holds
// the order then: what it had written may have been removed by the take-over. A claim of a
// connection without a lease (a program that does not renew) lasts while the connection does.
//
// Every routine here runs inside the caller's unit of work (or joins one of its own).

#include "shell/banco/erro_banco.h"

#include <QString>

#include <vector>

namespace Modulo_Fechamento {
inline const QString Mesa = QStringLiteral("MESA");
inline const QString Comanda = QStringLiteral("COMANDA");
} // namespace Modulo_Fechamento

// A closing (or a launch) refused because of another workstation's closing, an order already
// closed or a bill that changed since the screen read it. Nothing was written; the message is for
// the operator as it stands.
class ErroFechamento : public ErroGravacao {
public:
    enum class Motivo { Em_Fechamento, Fechado, Conta_Mudou };
    ErroFechamento(Motivo motivo, const QString &mensagem) : ErroGravacao(mensagem), motivo_(motivo) {}
    Motivo motivo() const { return motivo_; }

private:
    Motivo motivo_;
};

enum class TEstadoReserva {
    Livre,       // nobody claims the order
    Propria,     // this workstation's connection claims it
    Alheia,      // another workstation's live connection claims it, renewed within the lease
    Abandonada,  // claimed by a connection that no longer exists, or not renewed within the lease
};

// How long a claim lasts without being renewed, and how often its workstation renews it.
inline constexpr int kPrazoReservaMs = 120000;
inline constexpr int kRenovacaoReservaMs = 30000;
// Tests only: a shorter lease (renewed at a quarter of it); 0 brings the constants back.
void Definir_Prazo_Reserva_Teste(int milissegundos);

// The order's claim as the caller's unit sees it.
TEstadoReserva Estado_Reserva(const QString &modulo, qint64 cd_pedido);

// Makes the claim this connection's (taking over an abandoned one) and, once committed, renewed
// by this workstation. Returns the state found; Alheia leaves the claim where it is and writes
// nothing. Throws ErroFechamento (Mensagem_Reserva_Perdida) when this connection held the claim
// and lost it since (its lease ran out and it was taken over or dropped).
TEstadoReserva Reservar_Fechamento(const QString &modulo, qint64 cd_pedido);

// Removes the claim when it is this connection's or abandoned; another workstation's stays.
void Liberar_Fechamento(const QString &modulo, qint64 cd_pedido);

// Renews the lease of this connection's claims now (the timer's work). 0 when it holds none, or
// when the database could not be reached.
int Renovar_Reservas();

// The leases of connections that no longer exist go (at start-up).
void Limpar_Renovacoes_Mortas();

// From now on this workstation renews its connection's lease for as long as it runs, claims or
// not (at start-up): a row it holds past another workstation's bounded wait is then let go by
// ending its connection only once it stopped renewing (its network went silent), never while it
// answers.
void Iniciar_Renovacao_Estacao();

// The orders whose claims were abandoned, oldest first.
struct TReservaAbandonada {
    QString modulo;
    qint64 cd_pedido = 0;
    QString estacao;
};
std::vector<TReservaAbandonada> Reservas_Abandonadas();

// Inside the caller's unit: takes the order's row when the order is open ("ABERTO" or "CONTA"),
// so that a closing, a launch and an undo of the same table meet one another as a write conflict
// and run one after the other. False when the order is no longer open.
bool Tomar_Mesa_Aberta(qint64 cd_pedido);

// A launch (or another change of a table's items or payments) inside the caller's unit: the
// order's row is taken first, so that a closing and this change run one after the other; throws
// ErroFechamento when another workstation is closing the order, or (with `exigirAberta`) when the
// order is no longer open.
void Exigir_Mesa_Fora_De_Fechamento(qint64 cd_pedido, bool exigirAberta = true);

// The texts of the refusals of a table's change or closing.
QString Mensagem_Lancamento_Em_Fechamento();
QString Mensagem_Mesa_Em_Fechamento();
QString Mensagem_Mesa_Fechada();
// A save of a closing whose claim this workstation lost while it did not answer the server.
QString Mensagem_Reserva_Perdida(const QString &modulo);
// A change of a table refused because another workstation held its rows for the whole bounded
// wait (a save still going on there): nothing was written.
QString Mensagem_Mesa_Sendo_Gravada();
// A launch cut off by the loss of this workstation's connection, which the server undid.
QString Mensagem_Lancamento_Perdido();
