/*
 * Carries an order through its last steps: ready, out for delivery, delivered. Each step reads the
 * order again by CD_ENTREGA, writes the new status columns to PEDIDOS by ORDERID and, when the
 * order's origin is mirrored, updates its row in the cloud table app_pedidos; with the iFood work
 * on, the first two steps may call iFood as well. The delivered step also turns the order's
 * tenders into receipts, once per order. The local writes all go through one update routine that
 * throws when the change was not stored. The rule for a late order is kept here in three forms,
 * one in C++ and one for each database's SQL, which must agree.
 */
#include "order_board/status_pedido.h"

#include "cash_finance/recebimentos.h"
#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/tabelas_app.h"
#include "order_board/nuvem_quadro.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <optional>
#include <vector>

namespace {

const QString kPedidos = QStringLiteral("PEDIDOS");

// The order as the steps need it, read again from the database.
struct TPedido {
    // The key the order is read by; the writes of the steps use orderid instead, so both must
    // belong to the same row.
    qint64 cd_entrega = 0;
    qint64 cd_pedido_app = 0;
    // Delivery number, which is how the production monitor's rows are matched to the order.
    qint64 numero_entrega = 0;
    QString feito_por, orderid, tipo_pedido, entregador_nome;
};

TPedido lerPedido(qint64 cd_entrega) {
    auto q = Abrir_Consulta_Quadro(QStringLiteral("select feito_por, orderid, tipo_pedido, cd_pedido_app, entregador_nome, numero_entrega "
                                                  "from pedidos where cd_entrega=?"),
                                   {cd_entrega});
    // Throwing here stops a step before it has written anything, locally or in the cloud.
    if (q->IsEmpty()) throw ErroGravacao(QStringLiteral("O pedido %1 não foi encontrado.").arg(cd_entrega));
    TPedido p;
    p.cd_entrega = cd_entrega;
    // The text fields are trimmed because the steps compare them for equality with constants;
    // trailing blanks would send an order down the wrong branch.
    p.feito_por = q->FieldByName(QStringLiteral("FEITO_POR")).AsString().trimmed();
    p.orderid = q->FieldByName(QStringLiteral("ORDERID")).AsString().trimmed();
    p.tipo_pedido = q->FieldByName(QStringLiteral("TIPO_PEDIDO")).AsString().trimmed();
    p.cd_pedido_app = q->FieldByName(QStringLiteral("CD_PEDIDO_APP")).AsLargeInt();
    p.entregador_nome = q->FieldByName(QStringLiteral("ENTREGADOR_NOME")).AsString().trimmed();
    p.numero_entrega = q->FieldByName(QStringLiteral("NUMERO_ENTREGA")).AsLargeInt();
    return p;
}

QString horaMinuto() { return QTime::currentTime().toString(QStringLiteral("hh:mm")); }

void gravarPedido(const TPedido &p, const std::vector<TParSql> &pares) { Gravar_Pedido_Local(p.orderid, pares); }

// A cloud statement with its values written by the MySQL quoting routine (nuvem_quadro.h: a
// cloud that is not available, or is lost now, leaves a change in the outbox and answers a select
// with nothing). Returns the first row's first column for a select (empty otherwise).
std::optional<QString> nuvem(const QString &sql, const std::vector<TValorSql> &valores, bool consulta = false) {
    if (!consulta) {
        Nuvem_Quadro_Executar(sql, valores);
        return QString();
    }
    const auto q = Nuvem_Quadro_Consultar(sql, valores);
    // No value means the cloud did not answer, while an empty string means it answered with no
    // rows; a caller of a select can tell the two apart.
    if (!q) return std::nullopt;
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

TEnderecoApp endereco(const TPedido &p) { return Endereco_Pedido_App(p.feito_por, p.cd_pedido_app, p.cd_entrega); }

// An iFood order handled while the iFood work is off gives false, and the steps then treat it by
// their ordinary local path, without calling iFood.
bool ifoodLigado(const TPedido &p) { return p.feito_por == Origem_Pedido::IFood && Ifood_Ativo(); }

// Whether the order's tenders are already among the receipts (live or archived).
bool recebimentosLancados(qint64 cd_entrega) {
    // Both counts come from one select over rdb$database, Firebird's one-row table, so there is
    // always exactly one row to read. The archive is counted too, so that an order whose receipts
    // have already been moved there is not posted a second time.
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select (select count(*) from recebimento where cd_entrega=:a) + "
                             "(select count(*) from recebimento_mov where cd_entrega=:b) from rdb$database"));
    q->ParamByName(QStringLiteral("a"), cd_entrega);
    q->ParamByName(QStringLiteral("b"), cd_entrega);
    q->Open();
    return q->Fields(0).AsLargeInt() > 0;
}

} // namespace

void Lancar_Recebimentos_Pedido(qint64 cd_entrega) {
    // The test is all or nothing: one existing receipt is enough to post none of the tenders. This
    // is what lets the delivered step or the day close run again on the same order without
    // doubling the cash.
    if (recebimentosLancados(cd_entrega)) return;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_entrega, fpagto, bandeira, valor, recebido from pedidos_recebimento "
                             "where cd_entrega=:cd_entrega order by cd_desc"));
    q->ParamByName(QStringLiteral("cd_entrega"), cd_entrega);
    q->Open();
    std::vector<TRecebimento> linhas;
    for (; !q->Eof(); q->Next()) {
        TRecebimento r;
        // The receipts are marked as the store's whatever the order's own origin; the link back to
        // the order is the Entrega key with its CD_ENTREGA.
        r.feito_por = Feito_Por::Loja;
        r.chave = TChaveVenda::Entrega;
        r.valor_chave = q->Fields(0).AsLargeInt();
        r.fpagto = q->Fields(1).AsString().trimmed();
        r.bandeira = q->Fields(2).AsString().trimmed();
        r.valor = q->Fields(3).AsCurrency();
        r.recebido = q->Fields(4).AsCurrency();
        linhas.push_back(r);
    }
    // The tenders are handed over as one list, and an order without any posts nothing and raises
    // no error.
    if (!linhas.empty()) Gravar_Recebimentos(linhas);
}

void Lancar_Recebimentos_Entregue(qint64 cd_entrega) {
    // The local row, as the day close reads the orders it closes.
    auto q = Abrir_Consulta(QStringLiteral("select feito_por from pedidos where cd_entrega = ?"), {cd_entrega});
    // A missing order is passed over silently, unlike in the steps, which throw. iFood orders are
    // left out because their payment is not posted from here.
    if (q->Eof() || q->Fields(0).AsString().trimmed() == Origem_Pedido::IFood) return;
    Lancar_Recebimentos_Pedido(cd_entrega);
}

// Builds one parameterised update, for example "update pedidos set STATUS=?, STATUS2=? where
// ORDERID=?". The column names go into the text as they are, so they must be fixed names from the
// code and never typed input; `pares` must hold at least one column or the statement is not valid
// SQL.
void Alterar_Pedido(const QString &coluna_chave, const TValorSql &chave, const std::vector<TParSql> &pares) {
    QStringList colunas;
    std::vector<TValorSql> valores;
    for (const TParSql &par : pares) {
        colunas << par.campo + QStringLiteral("=?");
        valores.push_back(par.valor);
    }
    // The placeholders are filled by position, and the key's is the last one, after those of the
    // set list.
    valores.push_back(chave);
    const QString sql = QStringLiteral("update pedidos set ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" where ") +
                        coluna_chave + QStringLiteral("=?");
    int linhas = 0;
    const bool ok = Executar_Unidade([&] {
        // Mirrored whenever this workstation replicates: a cloud-only station reads its board
        // from the cloud copy of PEDIDOS. A change, never a record: an order the cloud copy does
        // not hold (an app or iFood order imported here, local only) gets no row there made of
        // its status alone.
        Modo_Nuvem().Replicar_Nuvem = 1;
        linhas = Alterar_Registros(sql, valores);
        return true;
    });
    const QString nome = chave.Parametro().toString();
    // A unit that ran but matched no row is also a failure at station levels up to 2, so a wrong
    // key does not pass for a saved change. Above that level a count of zero is accepted.
    if (!ok || (Modo_Nuvem().Nivel_Estacao <= 2 && linhas == 0)) throw ErroGravacao(QStringLiteral("O pedido %1 não foi gravado.").arg(nome));
}

void Gravar_Pedido_Local(const QString &orderid, const std::vector<TParSql> &pares) {
    Alterar_Pedido(QStringLiteral("ORDERID"), orderid, pares);
}

// An open order with a delivery number is late from the very minute it is due. A due time earlier
// than the order time belongs to the next day: taken on the 10th at 23:40 and due at 00:20, it is
// late from the 11th at 00:20. Without a valid order time the due time stays on the order's own
// date.
bool Pedido_Atrasado(const QString &status, qint64 numero_entrega, const QDate &data, const QTime &hora,
                     const QTime &hora_fim, const QDateTime &agora) {
    if (status.trimmed() != Status_Pedido::Aberto || numero_entrega <= 0 || !hora_fim.isValid() || !data.isValid())
        return false;
    const QDate dia = hora.isValid() && hora_fim < hora ? data.addDays(1) : data;
    return QDateTime(dia, hora_fim) <= agora;
}

// The same rule as Pedido_Atrasado in Firebird's SQL, where a date plus a time gives a timestamp.
// Null columns make the condition unknown, so such rows drop out just as the invalid values do
// there; change the three forms together.
QString Sql_Condicao_Atraso() {
    return QStringLiteral("status = '1 - ABERTO' and numero_entrega > 0 and hora_fim is not null and "
                          "(case when hora is not null and hora_fim < hora then dateadd(1 day to data) else data end) "
                          "+ hora_fim <= :agora");
}

// The cloud's form, in MySQL's functions: timestamp(date, time) joins the two parts and date_add
// moves the due date past midnight.
QString Sql_Condicao_Atraso_Nuvem() {
    return QStringLiteral("status = '1 - ABERTO' and numero_entrega > 0 and hora_fim is not null and "
                          "timestamp(case when hora is not null and hora_fim < hora then date_add(data, interval 1 day) else data end, "
                          "hora_fim) <= :agora");
}

// Expects a code field 12 characters wide, then " - " and the name. "000000000012 - Ana" gives the
// code "000000000012", zeros kept, and the name "Ana": position 14 is the blank after the dash,
// which the trim removes. A text too short to reach the name leaves it empty.
TEntregador Entregador_Do_Texto(const QString &texto) {
    TEntregador e;
    for (const QChar c : texto.left(12))
        if (c.isDigit()) e.codigo += c;
    e.nome = texto.mid(14, 86).trimmed();
    return e;
}

// App orders are mirrored unconditionally and the store's own only when the ini option is on; any
// other origin, iFood included, gives false.
bool Pedido_Espelhado(const QString &feito_por) {
    const QString f = feito_por.trimmed();
    if (f == Origem_Pedido::App) return true;
    return f == Origem_Pedido::Loja && Ini_Ligada(Ini_Configuracoes(), kIni_DELIVERY_MANUAL_INTEGRADO_COM_ENTREGADOR);
}

// The test for an existing row is inside the insert itself, so repeated calls with the same
// courier add no second row. That is why the client and the code are passed twice.
void Garantir_Linha_Entregador(const QString &codigo, const QByteArray &foto) {
    // No look first: a look finds nothing while the cloud is away, and the row would never come.
    nuvem(QStringLiteral("insert into app_pedidos (visivel, cliente, ENTREGADOR_CODIGO) select 1, ?, ? from dual where not exists "
                         "(select 1 from app_pedidos where cliente=? and ENTREGADOR_CODIGO=?)"),
          {kClienteEntregador, codigo, kClienteEntregador, codigo});
    if (foto.isEmpty()) return;
    try {
        // Only a row still without a picture is filled, so a stored photo is never replaced. A
        // database error here becomes a warning on the screen and the dispatch goes on, since the
        // photo is not essential to it.
        nuvem(QStringLiteral("update app_pedidos set imgMotoboy=? where cliente=? and ENTREGADOR_CODIGO=? and imgMotoboy is null"),
              {TValorSql::Bytes(foto), kClienteEntregador, codigo});
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem());
    }
}

void Chamar_pedido_pronto(qint64 cd_entrega) {
    const TPedido p = lerPedido(cd_entrega);
    const QString hora = horaMinuto();
    // An iFood order that is not a delivery ends here: iFood is told it can be collected, and the
    // local row goes to the pick-up status. An iFood delivery follows the general path below, with
    // no call to iFood.
    if (ifoodLigado(p) && p.tipo_pedido != kTipoDelivery) {
        Ifood_Pronto_Para_Retirar(p.orderid);
        gravarPedido(p, {{QStringLiteral("STATUS2"), Linha_Tempo_Pedido::Pronto_Para_Retirar},
                         {QStringLiteral("STATUS2HORA"), hora},
                         {QStringLiteral("STATUS"), Status_Pedido::Retirar}});
        return;
    }
    QString status;
    if (p.tipo_pedido == kTipoTakeout) status = Status_Pedido::Retirar;
    else status = p.entregador_nome.isEmpty() ? Status_Pedido::Pronto : Status_Pedido::Aguardando_Inicio;
    gravarPedido(p, {{QStringLiteral("STATUS"), status},
                     {QStringLiteral("STATUS2"), Linha_Tempo_Pedido::Pronto},
                     {QStringLiteral("STATUS2HORA"), hora}});
    if (!Pedido_Espelhado(p.feito_por)) return;
    nuvem(QStringLiteral("update app_pedidos set STATUS2=?, status2hora=?, status=?, entregando_pedido=? ") + endereco(p).Where(),
          {Linha_Tempo_App::Pronto, hora, Status_App::Pronto, kEntregandoPedidoPronto});
}

void Chamar_pedido_saiu_para_entrega(qint64 cd_entrega, const QString &entregador_escolhido, const QByteArray &foto_entregador) {
    const TEntregador e = Entregador_Do_Texto(entregador_escolhido);
    const TPedido p = lerPedido(cd_entrega);
    const QString hora = horaMinuto();
    if (Pedido_Espelhado(p.feito_por)) {
        // The courier's finished deliveries are hidden before this order's row is written. In the
        // other order, a row of this order still marked as delivered would be hidden again right
        // after being shown.
        nuvem(QStringLiteral("update app_pedidos set visivel=0 where visivel=1 and status_entrega in (?,?) and ENTREGADOR_CODIGO=?"),
              {Status_Entrega_App::Entregue, Status_Entrega_App::Entregue_Baixado, e.codigo});
        nuvem(QStringLiteral("update app_pedidos set STATUS3=?, status3hora=?, status=?, visivel=1, ENTREGADOR_CODIGO=? ") +
                  endereco(p).Where(),
              {Linha_Tempo_App::Saiu_Para_Entrega, hora, Status_App::Saiu_Para_Entrega, e.codigo});
        Garantir_Linha_Entregador(e.codigo, foto_entregador);
    }
    std::vector<TParSql> pares;
    // With the iFood work on, the list stays empty here, so the courier and the STATUS3 columns of
    // the local row keep their values; the departure date, time and status below are written for
    // either kind.
    if (ifoodLigado(p)) {
        if (p.tipo_pedido == kTipoDelivery) Ifood_Despachar(p.orderid);
    } else {
        pares = {{QStringLiteral("ENTREGADOR_CODIGO"), e.codigo},
                 {QStringLiteral("ENTREGADOR_NOME"), e.nome},
                 {QStringLiteral("STATUS3"), Linha_Tempo_Pedido::Saiu_Para_Entrega},
                 {QStringLiteral("STATUS3HORA"), hora}};
    }
    const QDateTime agora = QDateTime::currentDateTime();
    pares.push_back({QStringLiteral("DATA_SAIU_ENTREGA"), agora.date()});
    // The time is rebuilt from hour, minute and second to drop the milliseconds.
    pares.push_back({QStringLiteral("HORA_SAIU_ENTREGA"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second())});
    // A pick-up order stays in the pick-up status even when this step is run on it.
    pares.push_back({QStringLiteral("STATUS"), p.tipo_pedido == kTipoTakeout ? Status_Pedido::Retirar : Status_Pedido::Saiu_Para_Entrega});
    gravarPedido(p, pares);
}

void Chamar_pedido_entregue(qint64 cd_entrega) {
    const TPedido p = lerPedido(cd_entrega);
    {
        auto q = DM2->Nova_Consulta();
        // Closes the order's rows still at pronto=0 on the production monitor; rows with another
        // value are left as they are. The number is compared as text.
        q->SetSQL(QStringLiteral("update monitor_producao set pronto=6 where pronto=0 and modulo='DELIVERY' and numero=:numero"));
        q->ParamByName(QStringLiteral("numero"), QString::number(p.numero_entrega));
        q->ExecSQL();
    }
    const QDateTime agora = QDateTime::currentDateTime();
    gravarPedido(p, {{QStringLiteral("STATUS4"), Linha_Tempo_Pedido::Entregue},
                     {QStringLiteral("STATUS4HORA"), agora.toString(QStringLiteral("hh:mm"))},
                     {QStringLiteral("DATA_ENTREGA"), agora.date()},
                     {QStringLiteral("HORA_ENTREGA"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second())},
                     {QStringLiteral("STATUS"), Status_Pedido::Entregue}});
    // Holds a cloud error until the receipts are posted, then it is thrown to the caller. By then
    // the local order is already delivered, so the error does not mean the step was undone. A
    // failure of the local write above is not held and stops the step before the cloud and the
    // receipts.
    std::optional<ErroBanco> falha;
    if (Pedido_Espelhado(p.feito_por)) {
        try {
            nuvem(QStringLiteral("update app_pedidos set status_entrega=?, STATUS4=?, status4hora=?, status=? ") + endereco(p).Where(),
                  {Status_Entrega_App::Entregue, Linha_Tempo_App::Entregue, agora.toString(QStringLiteral("hh:mm")), Status_App::Entregue});
        } catch (const ErroBanco &e) {
            // The money was taken whatever the cloud says: the receipts are posted first.
            falha = e;
        }
    }
    // What the courier or the counter took for the order is in the shift's cash whether or not
    // the order is mirrored; an iFood order's payment came in with its import.
    if (p.feito_por != Origem_Pedido::IFood) Lancar_Recebimentos_Pedido(p.cd_entrega);
    if (falha) throw *falha;
}
