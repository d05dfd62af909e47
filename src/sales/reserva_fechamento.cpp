#include "sales/reserva_fechamento.h"

#include "printing/tickets_comum.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/estacao_reserva.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

namespace {

// A connection lives while the server lists its attachment. The stations share one database
// login, and the server lists every attachment of the login it is asked under.
const QString kViva = QStringLiteral("(select count(*) from mon$attachments a where a.mon$attachment_id = r.CONEXAO)");

} // namespace

TEstadoReserva Estado_Reserva(const QString &modulo, qint64 cd_pedido) {
    auto q = Abrir_Consulta(QStringLiteral("select r.CONEXAO, current_connection, %1 from FECHAMENTOS_EM_CURSO r "
                                           "where r.MODULO = ? and r.CD_PEDIDO = ?")
                                .arg(kViva),
                            {modulo, cd_pedido});
    if (q->Eof()) return TEstadoReserva::Livre;
    if (!q->Fields(0).IsNull() && q->Fields(0).AsLargeInt() == q->Fields(1).AsLargeInt()) return TEstadoReserva::Propria;
    return q->Fields(2).AsInteger() > 0 ? TEstadoReserva::Alheia : TEstadoReserva::Abandonada;
}

TEstadoReserva Reservar_Fechamento(const QString &modulo, qint64 cd_pedido) {
    TEstadoReserva estado = TEstadoReserva::Livre;
    Executar_Unidade([&] {
        estado = Estado_Reserva(modulo, cd_pedido);
        const QString estacao = (Estacao_Reserva().isEmpty() ? Variaveis().principal.IP_Nome_Estacao : Estacao_Reserva()).trimmed();
        if (estado == TEstadoReserva::Abandonada)
            Executar_Comando(QStringLiteral("update FECHAMENTOS_EM_CURSO set CONEXAO = current_connection, ESTACAO = ?, "
                                            "DATA = current_date, HORA = current_time where MODULO = ? and CD_PEDIDO = ?"),
                             {estacao, modulo, cd_pedido});
        else if (estado == TEstadoReserva::Livre)
            Executar_Comando(QStringLiteral("insert into FECHAMENTOS_EM_CURSO (MODULO, CD_PEDIDO, ESTACAO, CONEXAO, DATA, HORA) "
                                            "values (?, ?, ?, current_connection, current_date, current_time)"),
                             {modulo, cd_pedido, estacao});
        return true;
    });
    return estado;
}

void Liberar_Fechamento(const QString &modulo, qint64 cd_pedido) {
    Executar_Unidade([&] {
        const TEstadoReserva estado = Estado_Reserva(modulo, cd_pedido);
        if (estado == TEstadoReserva::Propria || estado == TEstadoReserva::Abandonada)
            Executar_Comando(QStringLiteral("delete from FECHAMENTOS_EM_CURSO where MODULO = ? and CD_PEDIDO = ?"), {modulo, cd_pedido});
        return true;
    });
}

std::vector<TReservaAbandonada> Reservas_Abandonadas() {
    std::vector<TReservaAbandonada> r;
    auto q = Abrir_Consulta(QStringLiteral("select r.MODULO, r.CD_PEDIDO, r.ESTACAO from FECHAMENTOS_EM_CURSO r where %1 = 0 "
                                           "order by r.DATA, r.HORA")
                                .arg(kViva));
    for (; !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsLargeInt(), q->Fields(2).AsString().trimmed()});
    return r;
}

bool Tomar_Mesa_Aberta(qint64 cd_pedido) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("update mesas set status = status where cd_pedido = ? and status in ('ABERTO','CONTA')"));
    q->AddParam(cd_pedido);
    q->ExecSQL();
    return q->RowsAffected() > 0;
}

void Exigir_Mesa_Fora_De_Fechamento(qint64 cd_pedido, bool exigirAberta) {
    if (!exigirAberta) {
        Executar_Comando(QStringLiteral("update mesas set status = status where cd_pedido = ?"), {cd_pedido});
    } else if (!Tomar_Mesa_Aberta(cd_pedido)) {
        throw ErroFechamento(ErroFechamento::Motivo::Fechado, Mensagem_Mesa_Fechada());
    }
    if (Estado_Reserva(Modulo_Fechamento::Mesa, cd_pedido) == TEstadoReserva::Alheia)
        throw ErroFechamento(ErroFechamento::Motivo::Em_Fechamento, Mensagem_Mesa_Em_Fechamento());
}

QString Mensagem_Lancamento_Em_Fechamento() {
    return QStringLiteral("Lançamento não permitido pois ") + Palavra_Mesa(Salao().Rotulo_Mesa) +
           QStringLiteral(" encontra-se em fechamento em outra estação.");
}

QString Mensagem_Mesa_Em_Fechamento() { return Salao().Titulo_Mesa + QStringLiteral(" em fechamento em outra estação."); }

QString Mensagem_Mesa_Fechada() { return QStringLiteral("O pedido ") + Salao().Rotulo_Mesa + QStringLiteral(" já foi fechado."); }
