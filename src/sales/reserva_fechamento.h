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
    Alheia,      // another workstation's live connection claims it
    Abandonada,  // claimed by a connection that no longer exists
};

// The order's claim as the caller's unit sees it.
TEstadoReserva Estado_Reserva(const QString &modulo, qint64 cd_pedido);

// Makes the claim this connection's (taking over an abandoned one). Returns the state found;
// Alheia leaves the claim where it is and writes nothing.
TEstadoReserva Reservar_Fechamento(const QString &modulo, qint64 cd_pedido);

// Removes the claim when it is this connection's or abandoned; another workstation's stays.
void Liberar_Fechamento(const QString &modulo, qint64 cd_pedido);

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
