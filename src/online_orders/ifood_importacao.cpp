/*
 * Copies a stored iFood order into the store's own delivery tables: the order, its payment, its
 * items with their stock movement, its options and, when switched on, the production monitor.
 * Gravar_Pedido_iFood reads the source row and the settings first and then does all its writing in
 * one unit, so a failed step leaves no partial order. The new CD_ENTREGA ties the written rows
 * together, while orderid identifies the order on both sides. Confirmar_Pedidos_iFood runs this
 * for each open order after confirming it with iFood. The writer takes columns one call at a time,
 * and the call ending in true closes the row with its key.
 */
#include "online_orders/ifood_importacao.h"

#include "cash_finance/movimento_caixa.h"
#include "cash_finance/recebimentos.h"
#include "online_orders/api/ifood_cliente.h"
#include "online_orders/ifood_pedidos.h"
#include "order_board/status_pedido.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque_pedido.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <cmath>

namespace {

const QString kPedidos = QStringLiteral("PEDIDOS");

QString texto(const TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString().trimmed(); }
Currency valor(const TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsCurrency(); }

// A count of the item tables ("2,5") as the whole number an integer column takes.
qint64 contagem(const QString &texto) {
    // A text that cannot be read as an amount counts as zero.
    const Currency c = Texto_Para_Moeda(texto).value_or(Currency());
    return static_cast<qint64>(std::llround(c.rounded(0).toDouble()));
}

// The product is looked up only when the setting asks for it. A code without a product, or a blank
// description, leaves the name as it came.
QString nomeComDescricao(const QString &nome, const QString &codigo, bool comDescricao) {
    if (!comDescricao) return nome;
    const auto q = Abrir_Consulta(QStringLiteral("select descricao from produtos where codigo = ?"), {codigo});
    const QString d = q->Eof() ? QString() : q->Fields(0).AsString().trimmed();
    return d.isEmpty() ? nome : nome + QStringLiteral(" - ") + d;
}

// Adds a duration written as "HH:mm:ss": 18:30 plus "00:45:00" is 2700 seconds more, 19:15. QTime
// wraps at midnight, so 23:30 gives 00:15 with no change of date. An unreadable duration leaves
// the hour unchanged.
QTime somarHora(const QTime &hora, const QString &acrescimo) {
    const QTime a = QTime::fromString(acrescimo.trimmed(), QStringLiteral("HH:mm:ss"));
    return a.isValid() ? hora.addSecs(a.msecsSinceStartOfDay() / 1000) : hora;
}

} // namespace

QString Codigo_Produto_Ifood(const QString &codigo) {
    const QString c = codigo.trimmed();
    // Eighteen digits always fit in a qint64; a longer code could overflow the conversion below,
    // so it is returned as text.
    if (c.isEmpty() || c.size() > 18) return c;
    // isDigit also accepts the digits of other scripts, so the second test limits the code to 0 to
    // 9. One other character leaves the whole code unchanged.
    for (const QChar ch : c)
        if (!ch.isDigit() || ch.unicode() > '9') return c;
    // Pads to six digits and drops extra leading zeros: "42" and "00000042" both give "000042",
    // and "1234567" stays as it is.
    return QStringLiteral("%1").arg(c.toLongLong(), 6, 10, QLatin1Char('0'));
}

void Gravar_Pedido_iFood(const QString &orderidDado) {
    const QString orderid = orderidDado.trimmed();
    // The source row stays open in `ifood` for the whole import, since the unit below reads its
    // columns through `f`.
    const auto ifood = Abrir_Consulta(QStringLiteral("select * from ifood_pedidos where orderid = ?"), {orderid});
    if (ifood->Eof()) throw ErroGravacao(QStringLiteral("O pedido iFood %1 não está guardado; nada foi importado.").arg(orderid));
    // An early answer for the common case, before any lock is taken. It does not settle the
    // matter, because another workstation can import the order after this count; the unit counts
    // again under the lock.
    if (Abrir_Consulta(QStringLiteral("select count(*) from pedidos where orderid = ?"), {orderid})->Fields(0).AsLargeInt() > 0)
        throw ErroGravacao(QStringLiteral("O pedido iFood %1 já está nos pedidos de entrega; nada foi importado de novo.").arg(orderid));
    const TConsulta &f = *ifood;

    // Read once, before the unit: the moment of the copy.
    const QDateTime servidor = Data_Servidor_Atual();
    // This is the workstation's clock and supplies the times of the order, while `servidor`
    // supplies the date that decides the numbering. Both are taken outside the unit, so a second
    // run of it writes the same moment.
    const QTime agora = QTime::currentTime();
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const QString operador = Operador().Usuario_Nome;
    const int empresa = Variaveis().principal.Cd_Empresa;
    const bool comDescricao = Ini_Ligada(Ini_Configuracoes(), kIni_IMPRIMIR_DESCRICAO_PRODUTOS);
    const bool monitor = Ini_Ligada(Ini_Configuracoes(), kIni_MONITOR_PRODUCAO_DELIVERY);
    const QDate agendamento = f.FieldByName(QStringLiteral("AGENDAMENTO_DATA")).AsDate();
    const QTime agendaIni = f.FieldByName(QStringLiteral("AGENDAMENTO_HORAINI")).AsTime();
    const QTime agendaFim = f.FieldByName(QStringLiteral("AGENDAMENTO_HORAFIM")).AsTime();
    const TFormaIFood forma = Forma_Pagamento_IFood(texto(f, "PAGTO_METODO"), texto(f, "PAGTO_BANDEIRA"));
    // The order's value is rebuilt from its parts: 50.00 + 7.00 + 0.99 gives 57.99. The benefits
    // are copied to the order but take no part in this sum.
    const Currency total = (valor(f, "SUBTOTAL") + valor(f, "TX_ENTREGA") + valor(f, "TX_ADICIONAIS")).rounded(2);
    const Currency troco = valor(f, "TROCO_PARA").rounded(2);
    // With change asked for 100.00 on an order of 57.99, the amount received is 100.00 and the
    // value stays 57.99. With no change asked for, the two are equal.
    const Currency recebido = troco > Currency() ? troco : total;

    // The body can run more than once, so it must keep no result from an earlier run: the keys are
    // generated inside it. Returning false gives the whole order up and leads to the exception
    // after the unit.
    const bool ok = Executar_Unidade([&] {
        // Two workstations (the automatic confirmation and a review screen, or the turn's event)
        // importing one order: the later one waits for the first, runs again and finds it here.
        Travar_Chave(QStringLiteral("IFOOD_PEDIDO"), orderid);
        if (Abrir_Consulta(QStringLiteral("select count(*) from pedidos where orderid = ?"), {orderid})->Fields(0).AsLargeInt() > 0)
            throw ErroGravacao(QStringLiteral("O pedido iFood %1 já está nos pedidos de entrega; nada foi importado de novo.").arg(orderid));
        // Marking the source row belongs to the same unit as the copy. Confirmar_Pedidos_iFood
        // picks rows by the open status, so an order whose import fails keeps that status and is
        // picked again.
        Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("STATUS"), Status_Ifood::Confirmado, false);
        // Only this write uses 1; the closing calls that follow in the unit set 0. The flag is
        // shared state and is set anew before each of them, so a write added here needs its own
        // setting.
        Modo_Nuvem().Replicar_Nuvem = 1;
        if (!Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("orderid"), orderid, true)) return false;

        // These helpers hand over columns of PEDIDOS only and close nothing. `copia` and `quantia`
        // rely on the column having the same name in the iFood row and in PEDIDOS.
        const auto par = [](const char *campo, const TValorSql &v) { Gravar_Registro(kPedidos, QLatin1String(campo), v, false); };
        const auto copia = [&](const char *campo) { par(campo, texto(f, campo)); };
        const auto quantia = [&](const char *campo) { par(campo, valor(f, campo)); };
        par("STATUS1", Linha_Tempo_Pedido::Recebido);
        par("status1hora", agora.toString(QStringLiteral("HH:mm")));
        // The movement date of the running program, which can differ from the calendar date
        // written to DATA below.
        par("DATA_MOVIMENTO", movimento);
        quantia("BENEFITS_VALUE");
        copia("BENEFITS_TARGET");
        copia("BENEFITS_TARGETID");
        copia("BENEFITS_SPONSOR_NAME1");
        quantia("BENEFITS_SPONSOR_NAME1_VALUE");
        copia("BENEFITS_SPONSOR_NAME2");
        quantia("BENEFITS_SPONSOR_NAME2_VALUE");
        par("recebedor", QString());  // the iFood row has no receiver
        copia("CPF_CNPJ");
        copia("PAGTO_BANDEIRA");
        copia("PAGTO_TIPO");
        copia("PAGTO_METODO");
        par("FEITO_POR", Origem_Pedido::IFood);
        par("STATUS", Status_Pedido::Aberto);
        par("DATA", f.FieldByName(QStringLiteral("DATA")).AsDate());
        // Cut to the whole minute, while HORA_FIM on the next line is counted from the full time
        // with its seconds.
        par("hora", QTime(agora.hour(), agora.minute()));
        par("HORA_FIM", somarHora(agora, Variaveis().principal.Hora_Padrao));
        // A missing number is written as null, since reading it as an integer would hide the
        // difference between no number and a number.
        par("numero_pedido", f.FieldByName(QStringLiteral("NUMERO_PEDIDO")).IsNull()
                                 ? TValorSql::Nulo()
                                 : TValorSql::Inteiro(f.FieldByName(QStringLiteral("NUMERO_PEDIDO")).AsLargeInt()));
        copia("AGENDADO_OU_IMEDIATO");
        // An absent schedule part is left out of the row altogether instead of being written as an
        // invalid date or time.
        if (agendamento.isValid()) par("AGENDAMENTO_DATA", agendamento);
        if (agendaIni.isValid()) par("AGENDAMENTO_HORAINI", agendaIni);
        if (agendaFim.isValid()) par("AGENDAMENTO_HORAFIM", agendaFim);
        for (const char *c : {"MESA", "INDOOR_MODE", "LATITUDE", "LONGITUDE", "OBS", "RUA", "NUMERO", "BAIRRO", "CEP", "CIDADE",
                              "TIPO_PEDIDO", "ESTADO", "PAIS", "CLIENTE", "TELEFONE"})
            copia(c);
        for (const char *c : {"SUBTOTAL", "TX_ENTREGA", "TX_ADICIONAIS", "TROCO_PARA"}) quantia(c);
        par("operador", operador);
        par("CD_EMPRESA", empresa);
        // Generated once per order and reused for the payment, the items, the options, the stock
        // and the monitor. It must exist before any of them is written.
        const qint64 entrega = Gerar_Chave(QStringLiteral("CD_ENTREGA"));
        par("CD_ENTREGA", TValorSql::Inteiro(entrega));
        // A scheduled order is numbered on its own day only.
        const qint64 numero = !agendamento.isValid() || agendamento == servidor.date() ? Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")) : 0;
        // An order scheduled for another day carries 0 and takes no number from the NUMERO_ENTREGA
        // sequence; an immediate one, or one scheduled for the server's today, takes the next.
        par("NUMERO_ENTREGA", TValorSql::Inteiro(numero));
        Modo_Nuvem().Replicar_Nuvem = 0;
        // First of two writes to this row: the item counts are added under the same ORDERID once
        // the items are in.
        if (!Gravar_Registro(kPedidos, QStringLiteral("ORDERID"), orderid, true)) return false;

        const QString tabRec = QStringLiteral("PEDIDOS_RECEBIMENTO");
        Gravar_Registro(tabRec, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
        Gravar_Registro(tabRec, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(entrega), false);
        Gravar_Registro(tabRec, QStringLiteral("FPAGTO"), forma.fpagto, false);
        Gravar_Registro(tabRec, QStringLiteral("BANDEIRA"), forma.bandeira, false);
        Gravar_Registro(tabRec, QStringLiteral("VALOR"), total, false);
        Gravar_Registro(tabRec, QStringLiteral("RECEBIDO"), recebido, false);
        Gravar_Registro(tabRec, QStringLiteral("CD_EMPRESA"), empresa, false);
        Gravar_Registro(tabRec, QStringLiteral("operador"), operador, false);
        // The CD_DESC sequence also serves the payment, the sold products and the options, so
        // numbers taken for one table leave gaps in the others.
        const qint64 chaveRec = Gerar_Chave(QStringLiteral("CD_DESC"));
        Modo_Nuvem().Replicar_Nuvem = 0;
        if (!Gravar_Registro(tabRec, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chaveRec), true)) return false;

        // The same payment goes to the receipts too, found by the sale's delivery key. Its amounts
        // must be those of the PEDIDOS_RECEBIMENTO row above, so both use `total` and `recebido`.
        TRecebimento r;
        r.feito_por = Feito_Por::IFood;
        r.chave = TChaveVenda::Entrega;
        r.valor_chave = entrega;
        r.fpagto = forma.fpagto;
        r.bandeira = forma.bandeira;
        r.valor = total;
        r.recebido = recebido;
        r.replicar = 0;
        Gravar_Recebimentos({r});

        const auto itens = Abrir_Consulta(QStringLiteral("select * from IFOOD_PEDIDOS_DESCRICAO where orderid = ?"), {orderid});
        // Each iFood item becomes two rows, one in PRODUTOS_VENDIDOS and one in PEDIDOS_DESCRICAO,
        // and then a stock movement. A refused write in any item gives up the whole order, not
        // just that item.
        for (; !itens->Eof(); itens->Next()) {
            const TConsulta &i = *itens;
            // The code is brought to its padded form before use, so the product lookup, both rows
            // and the stock movement work with the same text.
            const QString codigo = Codigo_Produto_Ifood(texto(i, "codigo"));
            const QString nome = nomeComDescricao(texto(i, "nome"), codigo, comDescricao);
            // The items keep the movement date stored with them in the iFood row, unlike the order
            // and its payment, which take the current one.
            const QDate movItem = i.FieldByName(QStringLiteral("DATA_MOVIMENTO")).AsDate();
            const QString vendidos = QStringLiteral("PRODUTOS_VENDIDOS");
            Gravar_Registro(vendidos, QStringLiteral("NOME"), nome, false);
            Gravar_Registro(vendidos, QStringLiteral("UNITARIO"), valor(i, "unitario"), false);
            Gravar_Registro(vendidos, QStringLiteral("QUANTIDADE"), valor(i, "quantidade"), false);
            Gravar_Registro(vendidos, QStringLiteral("TOTAL"), valor(i, "total"), false);
            Gravar_Registro(vendidos, QStringLiteral("COMPLEMENTO"), texto(i, "complemento"), false);
            Gravar_Registro(vendidos, QStringLiteral("CD_EMPRESA"), empresa, false);
            // The unit is fixed here, while the PEDIDOS_DESCRICAO row below keeps the one that
            // came with the item.
            Gravar_Registro(vendidos, QStringLiteral("UNIDADE"), QStringLiteral("un"), false);
            Gravar_Registro(vendidos, QStringLiteral("CODIGO"), codigo, false);
            Gravar_Registro(vendidos, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(entrega), false);
            Gravar_Registro(vendidos, QStringLiteral("operador"), operador, false);
            Gravar_Registro(vendidos, QStringLiteral("DATA"), servidor.date(), false);
            Gravar_Registro(vendidos, QStringLiteral("DATA_MOVIMENTO"), movItem, false);
            // This row gets a key of its own, unrelated to the cd_desc of the iFood item.
            const qint64 chaveVendido = Gerar_Chave(QStringLiteral("CD_DESC"));
            Modo_Nuvem().Replicar_Nuvem = 0;
            if (!Gravar_Registro(vendidos, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chaveVendido), true)) return false;

            const QString desc = QStringLiteral("PEDIDOS_DESCRICAO");
            Gravar_Registro(desc, QStringLiteral("DATA_MOVIMENTO"), movItem, false);
            Gravar_Registro(desc, QStringLiteral("ITEM"), TValorSql::Inteiro(i.FieldByName(QStringLiteral("item")).AsLargeInt()), false);
            Gravar_Registro(desc, QStringLiteral("ITEMID"), texto(i, "itemid"), false);
            Gravar_Registro(desc, QStringLiteral("ORDERID"), orderid, false);
            Gravar_Registro(desc, QStringLiteral("NOME"), nome, false);
            Gravar_Registro(desc, QStringLiteral("UNITARIO"), valor(i, "unitario"), false);
            Gravar_Registro(desc, QStringLiteral("QUANTIDADE"), valor(i, "quantidade"), false);
            Gravar_Registro(desc, QStringLiteral("TOTAL"), valor(i, "total"), false);
            Gravar_Registro(desc, QStringLiteral("COMPLEMENTO"), texto(i, "complemento"), false);
            Gravar_Registro(desc, QStringLiteral("CD_EMPRESA"), empresa, false);
            Gravar_Registro(desc, QStringLiteral("UNIDADE"), texto(i, "unidade"), false);
            Gravar_Registro(desc, QStringLiteral("CODIGO"), codigo, false);
            Gravar_Registro(desc, QStringLiteral("operador"), operador, false);
            Gravar_Registro(desc, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(entrega), false);
            Modo_Nuvem().Replicar_Nuvem = 0;
            // The iFood item's own cd_desc is kept as the key. The options loop below copies the
            // same column, and that is how an option still points to its item; a new key here
            // would break the link.
            if (!Gravar_Registro(desc, QStringLiteral("CD_DESC"), TValorSql::Inteiro(i.FieldByName(QStringLiteral("cd_desc")).AsLargeInt()), true))
                return false;
            // Runs inside the unit, once per item, so the stock movement stands or falls with the
            // order. Options are not passed to it.
            Estoque_Saida_Pedido_Importado(entrega, codigo, valor(i, "quantidade"));
        }

        const auto opcoes = Abrir_Consulta(QStringLiteral("select * from IFOOD_PEDIDOS_DESCRICAO_ADICION where orderid = ?"), {orderid});
        for (; !opcoes->Eof(); opcoes->Next()) {
            const TConsulta &o = *opcoes;
            const QString adic = QStringLiteral("PEDIDOS_DESCRICAO_ADICION");
            Gravar_Registro(adic, QStringLiteral("ORDERID"), orderid, false);
            Gravar_Registro(adic, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(entrega), false);
            Gravar_Registro(adic, QStringLiteral("NOME"), texto(o, "nome"), false);
            Gravar_Registro(adic, QStringLiteral("CODIGO"), Codigo_Produto_Ifood(texto(o, "codigo")), false);
            Gravar_Registro(adic, QStringLiteral("QUANT"), valor(o, "quant"), false);
            Gravar_Registro(adic, QStringLiteral("PRECO"), valor(o, "preco"), false);
            Gravar_Registro(adic, QStringLiteral("IDX"), TValorSql::Inteiro(o.FieldByName(QStringLiteral("idx")).AsLargeInt()), false);
            // Points to the parent item; the row's own key is the ID generated next.
            Gravar_Registro(adic, QStringLiteral("CD_DESC"), TValorSql::Inteiro(o.FieldByName(QStringLiteral("cd_desc")).AsLargeInt()), false);
            const qint64 id = Gerar_Chave(QStringLiteral("CD_DESC"));
            Modo_Nuvem().Replicar_Nuvem = 0;
            if (!Gravar_Registro(adic, QStringLiteral("ID"), TValorSql::Inteiro(id), true)) return false;
        }

        par("ITENS_PRONTOS", 0);
        // The counts are asked for by orderid after both loops, when this order's item and option
        // rows are already written. Moved up, they could miss them.
        par("TOTAL_ITENS", TValorSql::Inteiro(contagem(Qtd_Itens_Pedido(orderid))));
        par("ITENS_TOTAL", TValorSql::Inteiro(contagem(Qtd_Itens_Preparo(orderid))));
        Modo_Nuvem().Replicar_Nuvem = 0;
        if (!Gravar_Registro(kPedidos, QStringLiteral("ORDERID"), orderid, true)) return false;

        // Comes after both loops because the items are read back from PEDIDOS_DESCRICAO, and
        // Descricao_Item_Completa is given only the cd_desc to build the name from. The query runs
        // inside the unit, so it sees rows not yet committed.
        if (monitor) {
            const auto linhas = Abrir_Consulta(QStringLiteral("select * from PEDIDOS_DESCRICAO where CD_ENTREGA = ?"), {entrega});
            for (; !linhas->Eof(); linhas->Next()) {
                TItemMonitor m;
                m.cd_desc = texto(*linhas, "cd_desc");
                m.codigo = texto(*linhas, "codigo");
                m.nome = Descricao_Item_Completa(m.cd_desc, QStringLiteral("DELIVERY"));
                // An order scheduled for another day shows "0" here, as it has no delivery number
                // yet.
                m.numero = QString::number(numero);
                m.modulo = QStringLiteral("DELIVERY");
                m.garcom = QStringLiteral("Atendente: ") + operador.trimmed();
                m.quantidade = valor(*linhas, "QUANTIDADE").formatQ(3);
                m.complemento = texto(*linhas, "COMPLEMENTO");
                Lancar_Monitor_Producao(m);
            }
        }
        return true;
    });
    // Reached when a closing write returned false.
    if (!ok) throw ErroGravacao(QStringLiteral("O pedido iFood %1 não foi importado; nada dele foi gravado.").arg(orderid));
}

// iFood is told first and the local copy follows, so an order that iFood refuses is not imported.
// A failure in either call leaves the loop by exception: orders already handled stay imported, and
// the failed one and those after it remain open for the next call. If only the import failed, that
// next call sends the confirmation again.
void Confirmar_Pedidos_iFood() {
    const auto q = Abrir_Consulta(QStringLiteral("select orderid from IFOOD_PEDIDOS where status = ?"), {Status_Ifood::Aberto});
    for (; !q->Eof(); q->Next()) {
        const QString orderid = q->Fields(0).AsString().trimmed();
        Ifood_Confirmar(orderid);
        Gravar_Pedido_iFood(orderid);
    }
}
