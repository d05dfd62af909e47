/*
 * Runs the board's repeated jobs over three sets of tables: the local orders, the iFood inbox and
 * the cloud's app_pedidos and app_parametros. Nothing is remembered between calls, so each run
 * works from the statuses it finds, and a changed status is what keeps a row from being picked up
 * again. The jobs that change many rows read their whole list first, close the query and then
 * write row by row. Cloud reads give an empty pointer when the cloud cannot answer, which the
 * callers here turn into zero rows or an absent value. Database and iFood errors are not caught
 * here.
 */
#include "order_board/timers_quadro.h"

#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/tabelas_app.h"
#include "order_board/nuvem_quadro.h"
#include "order_board/status_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/gravar_registro.h"

#include <vector>

namespace {

bool nuvemDisponivel() { return Nuvem_Quadro_Disponivel(); }

// The counts follow the tabs: on the cloud copy on a cloud-only station.
qint64 contar(const QString &sql) { return Abrir_Consulta_Quadro(sql)->Fields(0).AsLargeInt(); }

} // namespace

// Works in two passes per cloud row: the matching local orders are collected and updated first,
// and the cloud row is moved on last. A run broken off between the two finds the cloud row again,
// but no longer finds the local order under "5 - SAIU PARA ENTREGA", so only the cloud mark is
// left to do.
int Baixar_Entregas_App() {
    if (!nuvemDisponivel()) return 0;
    struct TLinha {
        qint64 cd_pedido = 0, cd_entrega = 0;
        QString feito_por;
    };
    std::vector<TLinha> linhas;
    {
        auto q = Nuvem_Quadro_Consultar(
            QStringLiteral("select cd_pedido, feito_por, cd_entrega from app_pedidos where visivel=1 and status_entrega=? order by cd_pedido"),
            {Status_Entrega_App::Entregue});
        if (!q) return 0;
        // The select gives cd_pedido, feito_por, cd_entrega while TLinha holds both numbers first,
        // hence the field order 0, 2, 1.
        for (; !q->Eof(); q->Next())
            linhas.push_back({q->Fields(0).AsLargeInt(), q->Fields(2).AsLargeInt(), q->Fields(1).AsString().trimmed()});
    }
    int feitas = 0;
    for (const TLinha &l : linhas) {
        const bool app = l.feito_por == Origem_Pedido::App;
        struct TEntregue {
            QString orderid, feito_por;
            qint64 cd_entrega = 0;
        };
        std::vector<TEntregue> entregues;
        {
            // The key column depends on the row's origin: an APP row with cd_pedido 57 looks for
            // cd_pedido_app=57, and a LOJA row with cd_entrega 812 looks for cd_entrega=812. The
            // status condition leaves out orders that are already delivered or cancelled.
            auto q = Abrir_Consulta(QStringLiteral("select orderid, feito_por, cd_entrega from pedidos where status=? and %1=?")
                                        .arg(app ? QStringLiteral("cd_pedido_app") : QStringLiteral("cd_entrega")),
                                    {Status_Pedido::Saiu_Para_Entrega, app ? l.cd_pedido : l.cd_entrega});
            for (; !q->Eof(); q->Next())
                entregues.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsLargeInt()});
        }
        // Delivered is paid: the cash the courier brings back goes into the shift's receipts with
        // the status, as the board's delivered step posts it (iFood orders were paid at import).
        for (const TEntregue &e : entregues)
            Executar_Unidade([&] {
                Gravar_Pedido_Local(e.orderid, {{QStringLiteral("STATUS"), Status_Pedido::Entregue}});
                // The origin tested is the local order's own, not the cloud row's. The receipts go
                // by the local CD_ENTREGA too, as an app row was matched by another number.
                if (e.feito_por != Origem_Pedido::IFood) Lancar_Recebimentos_Pedido(e.cd_entrega);
                return true;
            });
        // Repeating status_entrega in the condition changes the row only if it is still in the
        // state that was read. This also runs when no local order matched, so that such a row does
        // not come back at the next tick.
        Nuvem_Quadro_Executar(QStringLiteral("update app_pedidos set status_entrega=?, status=? where visivel=1 and status_entrega=? and cd_pedido=?"),
                              {Status_Entrega_App::Entregue_Baixado, Status_App::Pedido_Entregue_Loja, Status_Entrega_App::Entregue, l.cd_pedido});
        ++feitas;
    }
    return feitas;
}

// Fills two counters only: app stays without a value and ifood stays 0, which here means not
// counted.
TContadoresQuadro Contar_Pedidos_Saida() {
    TContadoresQuadro c;
    // Whole texts are compared, so an order in "4.1 - AGUARDANDO INICIO ENTREGA" is not counted as
    // ready. The words are spelled out in the SQL and must stay equal to those of Status_Pedido.
    c.prontos = contar(QStringLiteral("select count(*) as tot from pedidos where status = '4 - PRONTO'"));
    c.aguardando = contar(QStringLiteral("select count(*) as tot from pedidos where status = '4.1 - AGUARDANDO INICIO ENTREGA'"));
    return c;
}

TContadoresQuadro Contar_Pedidos_Quadro() {
    TContadoresQuadro c = Contar_Pedidos_Saida();
    // Without an answer from the cloud, app keeps no value, so a caller can tell "unknown" from a
    // true count of 0.
    if (const auto q = Nuvem_Quadro_Consultar(QStringLiteral("select count(*) as tot from app_pedidos where status = ?"), {Status_App::Aguardando}))
        c.app = q->Fields(0).AsLargeInt();
    c.ifood = contar(QStringLiteral("select count(*) as tot from ifood_pedidos where status = '1 - ABERTO'"));
    return c;
}

std::optional<TPausaApp> Ler_Pausa_App() {
    const auto q = Nuvem_Quadro_Consultar(QStringLiteral("select loja_em_pausa, MSG_LOJA_PAUSA from app_parametros"));
    if (!q) return std::nullopt;
    TPausaApp p;
    // An empty parameter table reads as not paused with no message, which differs from the missing
    // result given without the cloud.
    if (!q->IsEmpty()) {
        p.pausado = q->Fields(0).AsInteger() == 1;
        p.mensagem = q->Fields(1).AsString().trimmed();
    }
    return p;
}

bool Gravar_Pausa_App(bool pausar, const QString &mensagem) {
    if (!nuvemDisponivel()) return false;
    // A pause is for now: one the cloud did not take is not kept for later.
    if (pausar) return Nuvem_Quadro_Executar(QStringLiteral("update app_parametros set MSG_LOJA_PAUSA=?, loja_em_pausa=1"), {mensagem}, false);
    // Ending the pause clears the flag only; the last message stays stored.
    return Nuvem_Quadro_Executar(QStringLiteral("update app_parametros set loja_em_pausa=0"), {}, false);
}

// Goes from the earliest HORA to the latest and stops at the first error. If the third order
// fails, the first two stay cancelled and the exception replaces the count.
int Cancelar_Todos_Ifood(const QString &codigo) {
    std::vector<QString> pedidos;
    {
        auto q = Abrir_Consulta_Quadro(QStringLiteral("select orderid from ifood_pedidos where status = '1 - ABERTO' order by hora asc"));
        for (; !q->Eof(); q->Next()) pedidos.push_back(q->Fields(0).AsString().trimmed());
    }
    int feitos = 0;
    for (const QString &orderid : pedidos) {
        // iFood is asked before the inbox row is touched, so a refusal leaves that row at "1 -
        // ABERTO" and a later run will select it again.
        Ifood_Solicitar_Cancelamento(orderid, codigo);
        // The record is built over two calls: this one hands over the new STATUS, and the one
        // ending in true names the key and completes the write. The replication flag is therefore
        // set before that second call.
        Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("STATUS"), Status_Pedido::Cancelado, false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        if (!Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("ORDERID"), orderid, true))
            throw ErroGravacao(QStringLiteral("O pedido iFood %1 não foi gravado.").arg(orderid));
        ++feitos;
    }
    return feitos;
}
