/*
 * Takes a placed iFood order from its details answer to local rows. Receber_Pedido_Ifood drives
 * the path: it leaves when the order row already exists, requests the answer, has Ler_Pedido_Ifood
 * turn it into a TPedidoIfoodLido, shows the messages gathered there and passes the structure to
 * Gravar_Pedido_Ifood_Lido. Reading finishes before writing starts, so an answer that fails a
 * check throws while the tables are still untouched. The business date, operator and company come
 * from the workstation's shared state through Contexto_Pedido_Ifood.
 */
#include "online_orders/ifood_pedidos.h"

#include "online_orders/api/ifood_cliente.h"
#include "online_orders/api/json_valor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kTabelaPedido = QStringLiteral("IFOOD_PEDIDOS");
const QString kTabelaItem = QStringLiteral("ifood_pedidos_descricao");
const QString kTabelaOpcao = QStringLiteral("ifood_pedidos_descricao_adicion");

// The five address members an address must carry.
const char *const kEnderecoObrigatorio[] = {"neighborhood", "postalCode", "city", "state", "country"};

// Only builds the text; the caller throws it. The order id goes into the message so that the
// operator can tell which order was refused.
QString falta(const QString &orderid, const QString &membro) {
    return kJsonInvalidoIfood + QStringLiteral("\nO pedido iFood %1 chegou sem \"%2\"; nada foi gravado.").arg(orderid, membro);
}

// An amount as iFood sends it (decimal point); zero when it is not a number.
Currency valorOuZero(const QString &texto) { return Currency::parseSql(texto.trimmed().toStdString()).value_or(Currency()); }

// A number member of an item or option: required.
Currency numeroItem(const QJsonValue &v, const char *membro, const QString &onde) {
    // Unlike valorOuZero, an unreadable amount stops the order here, so an item is not stored with
    // a zero that iFood did not send. The parameter onde carries the position of the item or
    // option into the message.
    const auto c = Currency::parseSql(Valor_JSON(v, QLatin1String(membro)).trimmed().toStdString());
    if (!c) throw ErroPedidoIfood(kJsonInvalidoIfood + QStringLiteral("\n%1 chegou sem \"%2\" válido; nada foi gravado.").arg(onde, QLatin1String(membro)));
    return *c;
}

// The whole text must be an integer: "3" gives 3, while an empty text or "1.5" leaves ok false and
// refuses the order.
qint64 indiceItem(const QJsonValue &v, const QString &onde) {
    bool ok = false;
    const qint64 i = Valor_JSON(v, QStringLiteral("index")).trimmed().toLongLong(&ok);
    if (!ok) throw ErroPedidoIfood(kJsonInvalidoIfood + QStringLiteral("\n%1 chegou sem \"index\" válido; nada foi gravado.").arg(onde));
    return i;
}

} // namespace

// Takes a copy of the values at the moment of the call. Receber_Pedido_Ifood calls it for the
// order row's columns, and Gravar_Pedido_Ifood_Lido calls it again for the item rows.
TContextoPedidoIfood Contexto_Pedido_Ifood() {
    TContextoPedidoIfood c;
    c.data_movimento = Variaveis().movimento.Data_Movimento.date();
    c.operador = Operador().Usuario_Nome;
    c.cd_empresa = Variaveis().principal.Cd_Empresa;
    return c;
}

std::optional<QDateTime> Momento_Ifood(const QString &texto) {
    // Static, so the expression is built once. The anchors refuse extra text on either side, and
    // fractions of a second are matched without being captured, so ".000" is accepted and dropped.
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T(\\d{2}:\\d{2}:\\d{2})(?:\\.\\d+)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // The expression only counts digits. "2024-02-30" or "25:00:00" gets past it and is refused
    // here, because QDate and QTime turn out invalid.
    const QDate data = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QTime hora = QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss"));
    if (!data.isValid() || !hora.isValid()) return std::nullopt;
    const QString zona = m.captured(3);
    if (zona.isEmpty()) return QDateTime(data, hora);
    int segundos = 0;
    if (zona != QLatin1String("Z")) {
        // The colon is optional in an offset, so it is removed before cutting by position:
        // "-03:00" becomes "-0300", hours 03 and minutes 00, giving (3 * 60 + 0) * 60 * -1 =
        // -10800 seconds. "Z" skips this and keeps 0.
        const QString d = QString(zona).remove(QLatin1Char(':'));
        segundos = (d.mid(1, 2).toInt() * 60 + d.mid(3, 2).toInt()) * 60 * (d.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The conversion may change the date as well as the time: "2024-05-11T01:30:00Z" on a
    // workstation three hours behind UTC becomes 2024-05-10 22:30:00.
    return QDateTime(data, hora, QTimeZone(segundos)).toLocalTime();
}

// Works through the answer from the required members to the optional ones. The first required
// member that is missing or malformed throws; optional texts and amounts fall back to empty or
// zero. An answer without its own id and an incomplete address only add to avisos, and the order
// goes on.
TPedidoIfoodLido Ler_Pedido_Ifood(const QByteArray &resposta, const QString &orderid_pedido,
                                  const TContextoPedidoIfood &contexto) {
    QJsonParseError erroJson{};
    const QJsonDocument doc = QJsonDocument::fromJson(resposta, &erroJson);
    QJsonValue o;
    if (erroJson.error == QJsonParseError::NoError) {
        // Accepts a bare object or an array, of which only the first element is read. An empty
        // array falls to doc.object(), which is then an empty object and is refused by the next
        // check, as is a text that did not parse and left o null.
        o = doc.isArray() && !doc.array().isEmpty() ? doc.array().at(0) : QJsonValue(doc.object());
    }
    if (!o.isObject() || o.toObject().isEmpty())
        throw ErroPedidoIfood(kJsonInvalidoIfood +
                              QStringLiteral("\nO pedido iFood %1 não veio como um texto JSON válido; nada foi gravado.").arg(orderid_pedido));

    TPedidoIfoodLido p;
    const auto ler = [&o](const QString &caminho) { return Valor_JSON(o, caminho); };
    // Settled before the other checks because their messages quote p.orderid. With no id in the
    // answer, the requested one becomes the key and the operator gets a message.
    p.orderid = ler(QStringLiteral("id")).trimmed();
    if (p.orderid.isEmpty()) {
        p.avisos << kJsonInvalidoIfood;
        p.orderid = orderid_pedido;
    }
    p.numero_pedido = ler(QStringLiteral("displayId"));

    // Members the order cannot do without.
    for (const char *membro : {"merchant", "customer", "customer.phone", "total", "payments"})
        if (!No_JSON(o, QLatin1String(membro)).isObject()) throw ErroPedidoIfood(falta(p.orderid, QLatin1String(membro)));
    // Only the type is checked: an empty items array passes, and the order is then stored without
    // item rows.
    const QJsonValue itens = No_JSON(o, QStringLiteral("items"));
    if (!itens.isArray()) throw ErroPedidoIfood(falta(p.orderid, QStringLiteral("items")));
    // Only the first payment method is read; further ones in the list leave no trace in the
    // columns.
    const QJsonValue metodo = No_JSON(o, QStringLiteral("payments.methods.0"));
    if (!metodo.isObject()) throw ErroPedidoIfood(falta(p.orderid, QStringLiteral("payments.methods")));
    // The subtotal is the one total that must be readable. Delivery fee, additional fees and
    // benefit values go through valorOuZero further down.
    const auto subtotal = Currency::parseSql(ler(QStringLiteral("total.subTotal")).trimmed().toStdString());
    if (!subtotal) throw ErroPedidoIfood(falta(p.orderid, QStringLiteral("total.subTotal")));

    const QString criadoEm = ler(QStringLiteral("createdAt"));
    // DATA, HORA and HORA_FIM all derive from this moment, so there is no fallback for it. The
    // message quotes at most 60 characters of the text received.
    const std::optional<QDateTime> criado = Momento_Ifood(criadoEm);
    if (!criado)
        throw ErroPedidoIfood(kJsonInvalidoIfood + QStringLiteral("\nO pedido iFood %1 chegou com a data de criação \"%2\" inválida; nada foi gravado.")
                                                       .arg(p.orderid, criadoEm.left(60)));

    // The delivery address: an order without one (take-out, indoor) leaves its columns empty; an
    // address missing one of its required members is told and stored with what it has.
    QString endereco[7];  // neighborhood, postalCode, city, state, country, latitude, longitude
    const QJsonValue end = No_JSON(o, QStringLiteral("delivery.deliveryAddress"));
    // Street and number are not among the required address members, so they are kept even when the
    // address turns out incomplete.
    const QString rua = Valor_JSON(end, QStringLiteral("streetName"));
    const QString numero = Valor_JSON(end, QStringLiteral("streetNumber"));
    if (end.isObject()) {
        bool completo = true;
        // Stops at the first missing member, so there is one warning per address. Without "city"
        // (position 2), neighborhood and postalCode are kept, while city, state, country and both
        // coordinates stay empty. A member that is present with an empty text does not count as
        // missing.
        for (int i = 0; i < 5 && completo; ++i) {
            const QJsonValue v = No_JSON(end, QLatin1String(kEnderecoObrigatorio[i]));
            if (v.isUndefined()) {
                p.avisos << kJsonInvalidoIfood
                         << QStringLiteral("O endereço de entrega do pedido iFood %1 não tem o campo \"%2\".")
                                .arg(p.orderid, QLatin1String(kEnderecoObrigatorio[i]));
                completo = false;
            } else {
                endereco[i] = Valor_JSON(v, QString());
            }
        }
        if (completo) {
            endereco[5] = Valor_JSON(end, QStringLiteral("coordinates.latitude"));
            endereco[6] = Valor_JSON(end, QStringLiteral("coordinates.longitude"));
        }
    }

    // Without a schedule these have no value, and the AGENDAMENTO columns are then left out of the
    // row instead of being written empty.
    const std::optional<QDateTime> agendaIni = Momento_Ifood(ler(QStringLiteral("schedule.deliveryDateTimeStart")));
    const std::optional<QDateTime> agendaFim = Momento_Ifood(ler(QStringLiteral("schedule.deliveryDateTimeEnd")));

    // Benefits: the first benefit with up to two sponsors.
    const QJsonValue beneficio = No_JSON(o, QStringLiteral("benefits.0"));
    // The member is looked up in both spellings, since JSON names are case-sensitive; the second
    // counts only when the first gives nothing.
    QString alvoId = Valor_JSON(beneficio, QStringLiteral("targetid"));
    if (alvoId.isEmpty()) alvoId = Valor_JSON(beneficio, QStringLiteral("targetId"));

    // Payment and the change rule.
    QString bandeira = Valor_JSON(metodo, QStringLiteral("card.brand"));
    QString tipo = Valor_JSON(metodo, QStringLiteral("type"));
    // Change applies only when no card brand came and the amount is above zero. With changeFor
    // "50.00", PAGTO_BANDEIRA gets the label, PAGTO_TIPO gets "50.00" in place of the type sent,
    // and TROCO_PARA gets the amount. With a brand present both texts stay as sent, but TROCO_PARA
    // still carries the amount.
    const QString troco = Valor_JSON(metodo, QStringLiteral("cash.changeFor")).trimmed();
    const Currency trocoValor = valorOuZero(troco);
    if (bandeira.trimmed().isEmpty() && trocoValor > Currency()) {
        bandeira = QStringLiteral("TROCO PARA: R$ ");
        tipo = troco;
    }

    bool numeroOk = false;
    // The order row holds the number as an integer: "0012" is stored as 12, and a displayId with
    // letters as null. The item rows take the text in p.numero_pedido instead.
    const qint64 displayId = p.numero_pedido.trimmed().toLongLong(&numeroOk);
    const QTime hora = criado->time();

    // A reference into the result, so each par call below appends straight to p.colunas. ORDERID
    // is not among the pairs, because the store step writes it last as the key.
    std::vector<TParSql> &c = p.colunas;
    c.reserve(45);
    const auto par = [&c](const char *campo, const TValorSql &valor) { c.push_back({QLatin1String(campo), valor}); };
    par("CPF_CNPJ", ler(QStringLiteral("customer.documentNumber")));
    par("benefits_value", valorOuZero(Valor_JSON(beneficio, QStringLiteral("value"))));
    par("benefits_target", Valor_JSON(beneficio, QStringLiteral("target")));
    par("benefits_targetid", alvoId);
    par("BENEFITS_SPONSOR_name1", Valor_JSON(beneficio, QStringLiteral("sponsorshipValues.0.name")));
    par("BENEFITS_SPONSOR_name1_value", valorOuZero(Valor_JSON(beneficio, QStringLiteral("sponsorshipValues.0.value"))));
    par("BENEFITS_SPONSOR_name2", Valor_JSON(beneficio, QStringLiteral("sponsorshipValues.1.name")));
    par("BENEFITS_SPONSOR_name2_value", valorOuZero(Valor_JSON(beneficio, QStringLiteral("sponsorshipValues.1.value"))));
    par("operador", contexto.operador);
    par("PAGTO_BANDEIRA", bandeira);
    par("PAGTO_TIPO", tipo);
    par("PAGTO_METODO", Valor_JSON(metodo, QStringLiteral("method")));
    par("INDOOR_MODE", ler(QStringLiteral("indoor.mode")));
    par("MESA", ler(QStringLiteral("indoor.table")));
    par("AGENDADO_OU_IMEDIATO", ler(QStringLiteral("orderTiming")));
    par("OBS", ler(QStringLiteral("extraInfo")));
    par("numero_pedido", numeroOk ? TValorSql::Inteiro(displayId) : TValorSql::Nulo());
    // This status is what makes the order wait: Confirmar_Pedidos_iFood works on the orders that
    // carry it.
    par("STATUS", Status_Ifood::Aberto);
    par("DATA", criado->date());
    if (agendaIni) par("AGENDAMENTO_DATA", agendaIni->date());
    // The workstation's business date, which may differ from DATA, the local calendar date on
    // which the order was created.
    par("DATA_MOVIMENTO", contexto.data_movimento);
    if (agendaIni) par("AGENDAMENTO_HORAINI", agendaIni->time());
    if (agendaFim) par("AGENDAMENTO_HORAFIM", agendaFim->time());
    par("HORA", hora);
    // Eight minutes after creation. QTime wraps at midnight, so 23:55:00 gives 00:03:00, and no
    // date column records the change of day.
    par("HORA_FIM", hora.addSecs(8 * 60));
    par("RUA", rua);
    par("NUMERO", numero);
    par("BAIRRO", endereco[0]);
    par("CEP", endereco[1]);
    par("CIDADE", endereco[2]);
    par("TIPO_PEDIDO", ler(QStringLiteral("orderType")));
    par("ESTADO", endereco[3]);
    par("PAIS", endereco[4]);
    par("CLIENTE", ler(QStringLiteral("customer.name")));
    par("TELEFONE", ler(QStringLiteral("customer.phone.number")));
    par("SUBTOTAL", *subtotal);
    par("TX_ENTREGA", valorOuZero(ler(QStringLiteral("total.deliveryFee"))));
    par("TX_ADICIONAIS", valorOuZero(ler(QStringLiteral("total.additionalFees"))));
    par("TROCO_PARA", trocoValor);
    par("LATITUDE", endereco[5]);
    par("LONGITUDE", endereco[6]);
    par("CD_EMPRESA", contexto.cd_empresa);

    const QJsonArray lista = itens.toArray();
    p.itens.reserve(static_cast<size_t>(lista.size()));
    for (qsizetype n = 0; n < lista.size(); ++n) {
        const QJsonValue v = lista.at(n);
        // Positions in messages count from 1. They are separate from the "index" iFood sends,
        // which is what goes into ITEM and IDX.
        const QString onde = QStringLiteral("O item %1 do pedido iFood %2").arg(n + 1).arg(p.orderid);
        TItemIfood it;
        it.item = indiceItem(v, onde);
        it.itemid = Valor_JSON(v, QStringLiteral("id"));
        it.nome = Valor_JSON(v, QStringLiteral("name"));
        it.complemento = Valor_JSON(v, QStringLiteral("observations"));
        it.codigo = Valor_JSON(v, QStringLiteral("externalCode"));
        it.unidade = Valor_JSON(v, QStringLiteral("unit"));
        it.quantidade = numeroItem(v, "quantity", onde);
        it.unitario = numeroItem(v, "unitPrice", onde);
        it.total = numeroItem(v, "totalPrice", onde);
        // An item without options yields an empty array here, so the loop is skipped and no option
        // rows arise.
        const QJsonArray opcoes = No_JSON(v, QStringLiteral("options")).toArray();
        for (qsizetype k = 0; k < opcoes.size(); ++k) {
            const QJsonValue ov = opcoes.at(k);
            const QString ondeOpcao = QStringLiteral("A opção %1 do item %2 do pedido iFood %3").arg(k + 1).arg(n + 1).arg(p.orderid);
            TOpcaoIfood op;
            op.idx = indiceItem(ov, ondeOpcao);
            op.nome = Valor_JSON(ov, QStringLiteral("name"));
            op.codigo = Valor_JSON(ov, QStringLiteral("externalCode"));
            // A bad number in a single option throws as well, and the whole order is refused with
            // it.
            op.quant = numeroItem(ov, "quantity", ondeOpcao);
            op.preco = numeroItem(ov, "price", ondeOpcao);
            it.opcoes.push_back(std::move(op));
        }
        p.itens.push_back(std::move(it));
    }
    return p;
}

void Gravar_Pedido_Ifood_Lido(const TPedidoIfoodLido &p) {
    const TContextoPedidoIfood contexto = Contexto_Pedido_Ifood();
    // Returning false from the lambda undoes the unit, including rows already written in it. The
    // false then arrives in ok and becomes the ErroGravacao below.
    const bool ok = Executar_Unidade([&] {
        for (const TItemIfood &it : p.itens) {
            // The calls ending in false each hand over one column of the row. The call ending in
            // true carries the key and completes the row, and its result is the one checked.
            Gravar_Registro(kTabelaItem, QStringLiteral("DATA_MOVIMENTO"), contexto.data_movimento, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("numero_pedido"), p.numero_pedido, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("CD_EMPRESA"), contexto.cd_empresa, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("ITEM"), TValorSql::Inteiro(it.item), false);
            Gravar_Registro(kTabelaItem, QStringLiteral("ORDERID"), p.orderid, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("NOME"), it.nome, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("COMPLEMENTO"), it.complemento, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("CODIGO"), it.codigo, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("UNIDADE"), it.unidade, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("QUANTIDADE"), it.quantidade, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("UNITARIO"), it.unitario, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("TOTAL"), it.total, false);
            Gravar_Registro(kTabelaItem, QStringLiteral("ITEMID"), it.itemid, false);
            // The key is held in a variable because the option rows below need it to point back to
            // their item; the item row therefore comes before its options.
            const qint64 chaveItem = Gerar_Chave(QStringLiteral("CD_DESC"));
            // Keeps this row local. The flag is shared state that the record writer consults, so
            // it is set right before each completing call and raised to 1 only for the order row.
            Modo_Nuvem().Replicar_Nuvem = 0;
            if (!Gravar_Registro(kTabelaItem, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chaveItem), true)) return false;
            for (const TOpcaoIfood &op : it.opcoes) {
                // In an option row CD_DESC is the parent item's key. The option's own key goes
                // into ID, although it is drawn under the same "CD_DESC" name.
                Gravar_Registro(kTabelaOpcao, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chaveItem), false);
                Gravar_Registro(kTabelaOpcao, QStringLiteral("ORDERID"), p.orderid, false);
                Gravar_Registro(kTabelaOpcao, QStringLiteral("IDX"), TValorSql::Inteiro(op.idx), false);
                Gravar_Registro(kTabelaOpcao, QStringLiteral("NOME"), op.nome, false);
                Gravar_Registro(kTabelaOpcao, QStringLiteral("CODIGO"), op.codigo, false);
                Gravar_Registro(kTabelaOpcao, QStringLiteral("QUANT"), op.quant, false);
                Gravar_Registro(kTabelaOpcao, QStringLiteral("PRECO"), op.preco, false);
                const qint64 chaveOpcao = Gerar_Chave(QStringLiteral("CD_DESC"));
                Modo_Nuvem().Replicar_Nuvem = 0;
                if (!Gravar_Registro(kTabelaOpcao, QStringLiteral("ID"), TValorSql::Inteiro(chaveOpcao), true)) return false;
            }
        }
        // The order row comes after all items and options. Pedido_Ifood_Gravado looks at this
        // table alone, so the presence of this row stands for the whole order.
        for (const TParSql &par : p.colunas) Gravar_Registro(kTabelaPedido, par.campo, par.valor, false);
        // The order row is the one mirrored to the cloud, so the flag left at 0 by the item rows
        // has to be raised before the completing call.
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(kTabelaPedido, QStringLiteral("ORDERID"), p.orderid, true);
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O pedido iFood %1 não foi gravado; nada dele ficou guardado.").arg(p.orderid));
}

bool Pedido_Ifood_Gravado(const QString &orderid) {
    // A count returns one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    return Abrir_Consulta(QStringLiteral("select count(*) from IFOOD_PEDIDOS where orderid = ?"), {orderid})->Fields(0).AsLargeInt() > 0;
}

bool Receber_Pedido_Ifood(const QString &orderid) {
    // Checked before the request, so an event that arrives again for a stored order costs no call
    // to iFood and does not overwrite the row.
    if (Pedido_Ifood_Gravado(orderid)) return false;
    const QByteArray resposta = Cliente_Ifood().Enviar(Requisicao_Ifood::Pedido(orderid));
    TVarIFood &f = Variaveis().ifood;
    // The kept text is wrapped in brackets, so {...} becomes [{...}], an array with one order. The
    // reader below gets the unwrapped bytes.
    f.Ultima_Resposta_Ifood = QLatin1Char('[') + QString::fromUtf8(resposta) + QLatin1Char(']');
    // Both files are written before the answer is read, so an answer that Ler_Pedido_Ifood refuses
    // can still be looked at afterwards.
    Gravar_Diagnostico_Ifood(QStringLiteral("ultimo_pedido_json_cru.txt"), f.Ultima_Resposta_Ifood);
    // The answer is read as it came: the read text is the received one.
    Gravar_Diagnostico_Ifood(QStringLiteral("ultimo_pedido_json.txt"), f.Ultima_Resposta_Ifood);
    const TPedidoIfoodLido pedido = Ler_Pedido_Ifood(resposta, orderid, Contexto_Pedido_Ifood());
    // The answer's own id names the order; it may differ from the event's only in a broken answer.
    if (pedido.orderid != orderid && Pedido_Ifood_Gravado(pedido.orderid)) return false;
    // Shown before the unit of work begins, so no unit is open while the operator reads. A failure
    // to store is reported by exception after these messages.
    for (const QString &aviso : pedido.avisos) dialogos().aviso(aviso);
    Gravar_Pedido_Ifood_Lido(pedido);
    return true;
}
