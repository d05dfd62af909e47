/*
 * Runs one iFood turn from start to end: a chain of checks on settings, database, cash status and
 * cloud link, one poll, then the handling of each returned event by its code. The helpers in the
 * unnamed namespace do the work, and Verificar_Ifood turns their exceptions into a message.
 * Turno_Ifood() holds the event being handled and still holds the last one after the loop, which
 * is the one logged. The batch acknowledgment reads its ids back from ifood_polling, so storing
 * must come before acknowledging, and acknowledging before emptying the table.
 */
#include "online_orders/ifood_turno.h"

#include "cash_finance/recebimentos.h"
#include "online_orders/api/ifood_cliente.h"
#include "online_orders/ifood_importacao.h"
#include "online_orders/ifood_pedidos.h"
#include "online_orders/api/json_valor.h"
#include "order_board/status_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/mensagem_erro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace {

// One function object for the whole run, created on first use. Until Definir_Rotulos_Ifood
// installs a writer it is empty, and calling an empty std::function throws, so each use tests it
// first.
TRotulosIfood &rotulos() {
    static TRotulosIfood r;
    return r;
}

bool depurando() { return Ini_Ligada(Ini_Configuracoes(), kIni_DEBUG_POLLING); }

// A numbered checkpoint of the turn, shown only while DEBUG_POLLING is on.
void ponto(const QString &texto) {
    // With the switch off nothing is touched and Ponto keeps its last value. With it on the text
    // is shown twice, first bare and then with the time, as in "4" followed by "4 - 19:30:05".
    if (!depurando()) return;
    TTurnoIfood &t = Turno_Ifood();
    t.Ponto = texto;
    if (rotulos()) rotulos()(texto, true);
    t.Ponto = texto + QStringLiteral(" - ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (rotulos()) rotulos()(t.Ponto, true);
}

void caixaDepuracao(const QString &texto) {
    if (depurando()) dialogos().aviso(texto);
}

// A count(*) query yields one row even when nothing matches, so the first field is read without
// testing for the end of the data.
qint64 contar(const QString &sql, const QString &valor) { return Abrir_Consulta(sql, {valor})->Fields(0).AsLargeInt(); }

bool pedidoExiste(const QString &orderid) {
    return contar(QStringLiteral("select count(*) from pedidos where orderid = ?"), orderid) > 0;
}

// Posts the acknowledgment of these events, built in Texto_Aux as iFood receives it; a failure
// is ignored (the events come again in a later poll).
void reconhecer(const QStringList &ids) {
    const TRequisicaoIfood r = Requisicao_Ifood::Reconhecimento(ids);
    // Overwriting Texto_Aux also takes kComandoZerarFilaIfood out of it, so a command typed once
    // is not carried out again by the next turn.
    Canais().Texto_Aux = QString::fromUtf8(r.corpo);
    try {
        Cliente_Ifood().Enviar(r);
    } catch (const ErroIfood &) {
    }
}

QStringList eventosGuardados() {
    QStringList ids;
    for (auto q = Abrir_Consulta(QStringLiteral("select POLLINGID from ifood_polling")); !q->Eof(); q->Next())
        ids << q->Fields(0).AsString().trimmed();
    return ids;
}

QString horaMinuto() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }

// Fills STATUS2 when it is still empty and STATUS3 otherwise, each with its own time column. An
// order that is not in pedidos is left alone and the event passes without effect.
void despachado(const QString &orderid) {
    if (!pedidoExiste(orderid)) return;
    const auto p = Abrir_Consulta(QStringLiteral("select status2 from pedidos where orderid = ?"), {orderid});
    const bool segundo = !p->Fields(0).AsString().trimmed().isEmpty();
    // The clock is read once and rebuilt from hour, minute and second, which drops the
    // milliseconds from HORA_SAIU_ENTREGA.
    const QTime agora = QTime::currentTime();
    Gravar_Pedido_Local(orderid, {{segundo ? QStringLiteral("STATUS3") : QStringLiteral("STATUS2"), Linha_Tempo_Pedido::Saiu_Para_Entrega},
                                  {segundo ? QStringLiteral("status3hora") : QStringLiteral("status2hora"), horaMinuto()},
                                  {QStringLiteral("DATA_SAIU_ENTREGA"), QDate::currentDate()},
                                  {QStringLiteral("HORA_SAIU_ENTREGA"), QTime(agora.hour(), agora.minute(), agora.second())},
                                  {QStringLiteral("STATUS"), Status_Pedido::Saiu_Para_Entrega}});
}

// One unit covers the iFood status, the removed rows and the new order status, so they are kept or
// given up together; a unit that does not succeed becomes ErroGravacao. The iFood row is marked
// even when pedidos has no such order, and the unit then ends there with success.
void cancelado(const QString &orderid) {
    const bool ok = Executar_Unidade([&] {
        Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("STATUS"), Status_Ifood::Cancelado, false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        if (!Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("orderid"), orderid, true)) return false;
        const auto p = Abrir_Consulta(QStringLiteral("select * from pedidos where orderid = ?"), {orderid});
        if (p->Eof()) return true;
        // A cancellation delivered again finds the order cancelled: nothing more to reverse.
        if (p->FieldByName(QStringLiteral("STATUS")).AsString().trimmed() == Status_Pedido::Cancelado) return true;
        // The sale, receipt and cash-book rows hang on CD_ENTREGA, not on the iFood order id, so
        // the key is taken from the order row first.
        const qint64 entrega = p->FieldByName(QStringLiteral("CD_ENTREGA")).AsLargeInt();
        const TValorSql chave = TValorSql::Inteiro(entrega);
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("produtos_vendidos"), QStringLiteral("cd_entrega"), chave);
        Excluir_Recebimentos(TChaveVenda::Entrega, entrega);
        Executar_Comando(QStringLiteral("delete from livro_caixa where cd_entrega = ?"), {entrega});
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("cd_entrega"), chave);
        Executar_Comando(QStringLiteral("delete from livro_caixa_mov where cd_entrega = ?"), {entrega});
        std::vector<TParSql> pares;
        // The cancellation takes the first empty slot of the timeline: with STATUS1 and STATUS2
        // filled, it goes to STATUS3 and status3hora. With all four filled no slot changes and
        // only STATUS records it.
        for (int i = 1; i <= 4; ++i) {
            if (!p->FieldByName(QStringLiteral("STATUS%1").arg(i)).AsString().trimmed().isEmpty()) continue;
            pares.push_back({QStringLiteral("STATUS%1").arg(i), Linha_Tempo_Pedido::Cancelado});
            pares.push_back({QStringLiteral("status%1hora").arg(i), horaMinuto()});
            break;
        }
        pares.push_back({QStringLiteral("STATUS"), Status_Pedido::Cancelado});
        Gravar_Pedido_Local(orderid, pares);
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O cancelamento do pedido iFood %1 não foi gravado.").arg(orderid));
}

// The turn itself; a failure goes to Verificar_Ifood.
void turno() {
    TVarIFood &f = Variaveis().ifood;
    // Tested ahead of the checks below, so this acknowledgment goes out even in a turn that they
    // stop.
    if (Canais().Texto_Aux == kComandoZerarFilaIfood) reconhecer(eventosGuardados());
    ponto(QStringLiteral("0"));
    const TArmazemMovimento *armazem = Armazem_Movimento();
    // The order of the tests matters: DM2 and armazem are checked for null before anything is
    // called through them.
    if (Variaveis().principal.Rede_Em_Configuracao != 0 || !DM2 || !DM2->banco.Connected() || !armazem || !armazem->Aberto()) return;
    ponto(QStringLiteral("0.1"));
    const auto parametros = Abrir_Consulta(QStringLiteral("select caixa_status from parametros"));
    if (parametros->Eof() || parametros->Fields(0).AsString().trimmed() != QLatin1String("ABERTO")) return;
    ponto(QStringLiteral("1"));
    ponto(QStringLiteral("2"));
    const bool desativado = Ini_Ligada(Ini_Configuracoes(), kIni_DELIVERY_DESATIVAR_IFOOD);
    if (!Ifood_Ativo() || desativado) {
        f.Estado_Loja_Ifood = QStringLiteral("FECHADA");
        caixaDepuracao(QStringLiteral("2"));
        // Written only when iFood is active but held back by DELIVERY_DESATIVAR_IFOOD; with iFood
        // inactive the labels stay as they were.
        if (Ifood_Ativo() && desativado) Escrever_Rotulos_Ifood(QStringLiteral("No Polling"));
        return;
    }
    ponto(QStringLiteral("3"));
    if (!Modo_Nuvem().Conectado_Nuvem) {
        caixaDepuracao(QStringLiteral("3"));
        return;
    }
    ponto(QStringLiteral("4"));
    ponto(QStringLiteral("6"));
    Atualizar_Loja_Ifood();
    ponto(QStringLiteral("7"));
    ponto(QStringLiteral("9"));
    ponto(QStringLiteral("10"));
    QByteArray resposta;
    try {
        resposta = Consultar_Eventos_Ifood();
    } catch (const ErroIfood &e) {
        dialogos().aviso(e.mensagem());
        return;
    }
    ponto(QStringLiteral("16 ") + f.Estado_Loja_Ifood);
    f.Ultima_Resposta_Ifood = QString::fromUtf8(resposta);
    // A blank answer ends the turn quietly. It is tested before parsing because empty text is not
    // a JSON array and would raise the error below.
    if (f.Ultima_Resposta_Ifood.trimmed().isEmpty()) return;
    ponto(QStringLiteral("17"));
    const QJsonDocument doc = QJsonDocument::fromJson(resposta);
    if (!doc.isArray())
        throw ErroPedidoIfood(QStringLiteral("O iFood respondeu à consulta de eventos com um texto que não é uma lista JSON; os eventos ficam para a próxima consulta."));

    // A reference to the shared state, not a copy: after the loop it still carries the last event,
    // which the log_polling row needs.
    TTurnoIfood &t = Turno_Ifood();
    const QJsonArray eventos = doc.array();
    if (eventos.isEmpty()) return;
    for (const QJsonValue &e : eventos) {
        t.Evento_Id = Valor_JSON(e, QStringLiteral("id"));
        t.Evento_Codigo = Valor_JSON(e, QStringLiteral("code"));
        t.Evento_OrderId = Valor_JSON(e, QStringLiteral("orderId"));
        Executar_Comando(QStringLiteral("insert into ifood_polling (POLLINGID, orderid, code) values (?, ?, ?)"),
                 {t.Evento_Id, t.Evento_OrderId, t.Evento_Codigo});
        if (contar(QStringLiteral("select count(*) from log_polling where POLLINGID = ?"), t.Evento_Id) > 0) {
            reconhecer({t.Evento_Id.trimmed()});
            return;
        }
        const QString &codigo = t.Evento_Codigo;
        // A code other than these four changes no order, yet its event is stored and acknowledged
        // with the rest. CFM imports only when pedidos lacks the order, so one already there is
        // not imported twice.
        if (codigo == QLatin1String("CFM")) {
            if (!pedidoExiste(t.Evento_OrderId)) Gravar_Pedido_iFood(t.Evento_OrderId);
        } else if (codigo == QLatin1String("DSP")) {
            despachado(t.Evento_OrderId);
        } else if (codigo == QLatin1String("PLC")) {
            Receber_Pedido_Ifood(t.Evento_OrderId);
        } else if (codigo == QLatin1String("CAN")) {
            cancelado(t.Evento_OrderId);
        }
    }
    reconhecer(eventosGuardados());
    // Logging and emptying go together in one unit: the table must not lose the batch without its
    // last event being on record for the repeat check in the loop.
    const bool ok = Executar_Unidade([&] {
        Executar_Comando(QStringLiteral("insert into log_polling (POLLINGID, orderid, code) values (?, ?, ?)"),
                 {t.Evento_Id, t.Evento_OrderId, t.Evento_Codigo});
        Executar_Comando(QStringLiteral("delete from ifood_polling"));
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O registro dos eventos do iFood não foi gravado."));
}

} // namespace

TTurnoIfood &Turno_Ifood() {
    static TTurnoIfood t;
    return t;
}

void Definir_Rotulos_Ifood(TRotulosIfood escrever) { rotulos() = std::move(escrever); }

void Escrever_Rotulos_Ifood(const QString &texto) {
    Variaveis().ifood.Texto_Status_Ifood = texto;
    if (rotulos()) rotulos()(texto, false);
}

void Verificar_Ifood() {
    // The handlers for the two error types that bring their own message stand before the general
    // one, which builds its text with Mensagem_Do_Erro.
    try {
        turno();
    } catch (const ErroIfood &e) {
        dialogos().aviso(e.mensagem());
    } catch (const ErroGravacao &e) {
        dialogos().aviso(e.mensagem());
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("Falha na rotina do iFood: ") + Mensagem_Do_Erro(e, QStringLiteral("concluir a rotina do iFood")));
    }
}
