#include "sales/reserva_fechamento.h"

#include "printing/tickets_comum.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/comum/estacao_reserva.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

int g_prazoTesteMs = 0;

int prazoMs() { return g_prazoTesteMs > 0 ? g_prazoTesteMs : kPrazoReservaMs; }
int renovacaoMs() { return g_prazoTesteMs > 0 ? std::max(g_prazoTesteMs / 4, 50) : kRenovacaoReservaMs; }

// A claim holds while the server lists its connection's attachment and, when that connection
// keeps a lease, while the lease was renewed within its length (both on the server's clock). The
// stations share one database login, and the server lists every attachment of the login it is
// asked under.
QString viva() {
    return QStringLiteral("(select count(*) from mon$attachments a where a.mon$attachment_id = r.CONEXAO and not exists "
                          "(select 1 from RENOVACOES_FECHAMENTO v where v.CONEXAO = r.CONEXAO and "
                          "datediff(millisecond from v.RENOVACAO to current_timestamp) >= %1))")
        .arg(prazoMs());
}

} // namespace

TEstadoReserva Estado_Reserva(const QString &modulo, qint64 cd_pedido) {
    auto q = Abrir_Consulta(QStringLiteral("select r.CONEXAO, current_connection, %1 from FECHAMENTOS_EM_CURSO r "
                                           "where r.MODULO = ? and r.CD_PEDIDO = ?")
                                .arg(viva()),
                            {modulo, cd_pedido});
    if (q->Eof()) return TEstadoReserva::Livre;
    if (!q->Fields(0).IsNull() && q->Fields(0).AsLargeInt() == q->Fields(1).AsLargeInt()) return TEstadoReserva::Propria;
    return q->Fields(2).AsInteger() > 0 ? TEstadoReserva::Alheia : TEstadoReserva::Abandonada;
}

namespace {

// The claims this workstation made and still counts on, by connection, module and order: a save
// that finds one of them no longer its own was cut off from its closing.
QSet<QString> &mantidas() {
    static QSet<QString> s;
    return s;
}

// The claims are remembered by the connection they were made on: a mark of its own that the
// server keeps for as long as the connection lives (another database, or a connection made
// again, never matches).
QString chaveMantida(const QString &modulo, qint64 cd_pedido) {
    const QString nome = QStringLiteral("VELKARO_RESERVAS");
    QString marca = Abrir_Consulta(QStringLiteral("select rdb$get_context('USER_SESSION', ?) from rdb$database"), {nome})
                        ->Fields(0)
                        .AsString();
    if (marca.isEmpty()) {
        marca = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Abrir_Consulta(QStringLiteral("select rdb$set_context('USER_SESSION', ?, ?) from rdb$database"), {nome, marca});
    }
    return marca + QLatin1Char('|') + modulo + QLatin1Char('|') + QString::number(cd_pedido);
}

// A workstation that renews its connection's lease for as long as it runs, claims or not.
bool g_renovaEstacao = false;

const QString kSqlRenovarEstacao = QStringLiteral("update or insert into RENOVACOES_FECHAMENTO (CONEXAO, RENOVACAO) "
                                                  "values (current_connection, current_timestamp) matching (CONEXAO)");

void renovarEstacao() {
    if (!DM2) return;
    try {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(kSqlRenovarEstacao);
        q->ExecSQL();
    } catch (const std::exception &) {
        // Cut off from the server: the lease lapses, and the other workstations may end this
        // connection if it holds a row they wait for.
    }
}

// The renewal runs on the message loop of the workstation's thread, so it goes on while any
// dialog of the closing waits for the operator; it stops once this connection holds no claim,
// unless the workstation renews its own lease throughout.
QTimer *timerRenovacao() {
    static QTimer *timer = nullptr;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [] {
            if (g_renovaEstacao) renovarEstacao();
            else if (Renovar_Reservas() == 0) timer->stop();
        });
    }
    return timer;
}

void renovarNoLaco() {
    QTimer *timer = timerRenovacao();
    if (!timer) return;
    timer->setInterval(renovacaoMs());
    if (!timer->isActive()) timer->start();
}

void esquecer(const QString &mantida) {
    mantidas().remove(mantida);
    if (mantidas().isEmpty() && !g_renovaEstacao)
        if (QTimer *timer = timerRenovacao()) timer->stop();
}

// A transaction that holds a row another workstation waited for past the bounded wait: its
// connection is ended when, and only when, its workstation keeps a lease and stopped renewing
// it (a workstation whose network went silent in the middle of a save). The server then undoes
// its transaction and lets its rows go. A live workstation, or a connection that keeps no lease,
// is never ended. One statement, so a lease renewed meanwhile saves the connection; on the side
// connection, outside whatever block the waiting unit left.
bool encerrarDonoAbandonado(qint64 transacao) {
    // The data container's connections belong to its thread; a wait that ran out on another
    // thread's connection is only told.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!DM2 || !DM2->banco.Connected() || !app || QThread::currentThread() != app->thread()) return false;
    TConexaoDireta lateral(DM2->banco.conexaoLateral(), Dialeto_Firebird());
    TConsulta q(lateral);
    q.SetSQL(QStringLiteral("delete from mon$attachments a where a.mon$attachment_id = "
                            "(select t.mon$attachment_id from mon$transactions t where t.mon$transaction_id = ?) "
                            "and a.mon$attachment_id <> current_connection and exists "
                            "(select 1 from RENOVACOES_FECHAMENTO v where v.CONEXAO = a.mon$attachment_id and "
                            "datediff(millisecond from v.RENOVACAO to current_timestamp) >= ?)"));
    q.AddParam(transacao);
    q.AddParam(prazoMs());
    q.ExecSQL();
    return q.RowsAffected() > 0;
}

[[maybe_unused]] const bool kEncerraDonoAbandonado = (Ao_Esgotar_Espera_Trava(encerrarDonoAbandonado), true);

} // namespace

void Iniciar_Renovacao_Estacao() {
    g_renovaEstacao = true;
    // A connection opened again (after the server ended the last one, a network that blinked)
    // would otherwise hold rows without a lease until the timer's next turn, and a workstation
    // that goes silent meanwhile could never be ended: the lease starts with the connection, and
    // a connection that cannot start it is not used.
    if (DM2)
        DM2->banco.Ao_Abrir([](QSqlDatabase &db) {
            TConexaoDireta nova(db, Dialeto_Firebird());
            TConsulta q(nova);
            q.SetSQL(kSqlRenovarEstacao);
            q.ExecSQL();
        });
    renovarEstacao();
    renovarNoLaco();
}

void Definir_Prazo_Reserva_Teste(int milissegundos) { g_prazoTesteMs = milissegundos; }

TEstadoReserva Reservar_Fechamento(const QString &modulo, qint64 cd_pedido) {
    TEstadoReserva estado = TEstadoReserva::Livre;
    Executar_Unidade([&] {
        estado = Estado_Reserva(modulo, cd_pedido);
        const QString mantida = chaveMantida(modulo, cd_pedido);
        if (estado != TEstadoReserva::Propria && mantidas().remove(mantida))
            throw ErroFechamento(ErroFechamento::Motivo::Em_Fechamento, Mensagem_Reserva_Perdida(modulo));
        const QString estacao = (Estacao_Reserva().isEmpty() ? Variaveis().principal.IP_Nome_Estacao : Estacao_Reserva()).trimmed();
        if (estado == TEstadoReserva::Abandonada)
            Executar_Comando(QStringLiteral("update FECHAMENTOS_EM_CURSO set CONEXAO = current_connection, ESTACAO = ?, "
                                            "DATA = current_date, HORA = current_time where MODULO = ? and CD_PEDIDO = ?"),
                             {estacao, modulo, cd_pedido});
        else if (estado == TEstadoReserva::Livre)
            Executar_Comando(QStringLiteral("insert into FECHAMENTOS_EM_CURSO (MODULO, CD_PEDIDO, ESTACAO, CONEXAO, DATA, HORA) "
                                            "values (?, ?, ?, current_connection, current_date, current_time)"),
                             {modulo, cd_pedido, estacao});
        if (estado != TEstadoReserva::Alheia && estado != TEstadoReserva::Propria)
            Executar_Comando(QStringLiteral("update or insert into RENOVACOES_FECHAMENTO (CONEXAO, RENOVACAO) "
                                            "values (current_connection, current_timestamp) matching (CONEXAO)"));
        if (estado != TEstadoReserva::Alheia)
            Apos_Confirmar([mantida] {
                mantidas().insert(mantida);
                renovarNoLaco();
            });
        return true;
    });
    return estado;
}

int Renovar_Reservas() {
    if (!DM2) return 0;
    try {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update RENOVACOES_FECHAMENTO set RENOVACAO = current_timestamp where CONEXAO = current_connection "
                                 "and exists (select 1 from FECHAMENTOS_EM_CURSO f where f.CONEXAO = current_connection)"));
        q->ExecSQL();
        return q->RowsAffected();
    } catch (const std::exception &) {
        // Cut off from the server: the claims lapse, and the next save of the closing says so.
        return 0;
    }
}

void Liberar_Fechamento(const QString &modulo, qint64 cd_pedido) {
    Executar_Unidade([&] {
        // Forgotten now and after the commit, past a claim made earlier in the same unit.
        const QString mantida = chaveMantida(modulo, cd_pedido);
        esquecer(mantida);
        Apos_Confirmar([mantida] { esquecer(mantida); });
        const TEstadoReserva estado = Estado_Reserva(modulo, cd_pedido);
        if (estado == TEstadoReserva::Propria || estado == TEstadoReserva::Abandonada)
            Executar_Comando(QStringLiteral("delete from FECHAMENTOS_EM_CURSO where MODULO = ? and CD_PEDIDO = ?"), {modulo, cd_pedido});
        return true;
    });
}

void Limpar_Renovacoes_Mortas() {
    Executar_Comando(QStringLiteral("delete from RENOVACOES_FECHAMENTO v where not exists "
                                    "(select 1 from mon$attachments a where a.mon$attachment_id = v.CONEXAO)"));
}

std::vector<TReservaAbandonada> Reservas_Abandonadas() {
    std::vector<TReservaAbandonada> r;
    auto q = Abrir_Consulta(QStringLiteral("select r.MODULO, r.CD_PEDIDO, r.ESTACAO from FECHAMENTOS_EM_CURSO r where %1 = 0 "
                                           "order by r.DATA, r.HORA")
                                .arg(viva()));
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

QString Mensagem_Reserva_Perdida(const QString &modulo) {
    const QString qual = modulo == Modulo_Fechamento::Mesa ? Salao().Rotulo_Mesa : QStringLiteral("da COMANDA");
    return QStringLiteral("O fechamento ") + qual +
           QStringLiteral(" foi liberado para outras estações enquanto esta estava sem comunicação com o servidor. "
                          "Nada foi gravado; feche de novo.");
}

QString Mensagem_Mesa_Sendo_Gravada() {
    return QStringLiteral("Os dados ") + Salao().Rotulo_Mesa +
           QStringLiteral(" estão sendo gravados em outra estação. Nada foi gravado; tente novamente.");
}

QString Mensagem_Lancamento_Perdido() {
    return QStringLiteral("A conexão com o banco de dados foi perdida e o lançamento não foi gravado. Faça o lançamento de novo.");
}
