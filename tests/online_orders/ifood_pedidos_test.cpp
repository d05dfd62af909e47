// The iFood order intake's column mapping and the import into the delivery orders: every column
// field by field, payment mapping, item counts, scheduled orders, the monitor setting, the
// confirmation run refused midway, and failures forced midway with the cloud up and down.

#include "online_orders/apoio_ifood.h"

#include "online_orders/ifood_importacao.h"
#include "online_orders/ifood_pedidos.h"
#include "order_board/cancelamento_pedido.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/gravar_registro.h"
#include "support/dialogos_teste.h"

namespace {

// The tests work in two stages that can fail separately: guardar puts an order's JSON into the
// ifood_pedidos tables, and Gravar_Pedido_iFood turns that stored order into a delivery order in
// pedidos. A test that needs a delivery order must run both, in that sequence, and a test of the
// intake alone stops after the first.
class PedidoIfood : public IfoodTeste {
protected:
    // The stored order row as the columns read back, and the importing of it.
    void guardar(const QJsonObject &p) {
        // The id asked for is taken from the JSON itself, so the two agree whatever id the test
        // built the order with. Nothing reaches pedidos here.
        Gravar_Pedido_Ifood_Lido(Ler_Pedido_Ifood(texto(p), p.value(QStringLiteral("id")).toString(), Contexto_Pedido_Ifood()));
    }
    // The campo text goes into the select as it stands, so callers may pass a whole SQL
    // expression, such as trim(status) or several columns joined with ||, and compare many columns
    // in one query.
    QString pedidoCampo(const QString &campo, const QString &orderid = QStringLiteral("ped-1")) {
        return local(QStringLiteral("select %1 from pedidos where orderid='%2'").arg(campo, orderid));
    }
    // Counts the statements still waiting in the outbox for the cloud; zero after a failure means
    // the rolled-back order left nothing to be sent later.
    int pendentes() { return contar(QStringLiteral("select count(*) from SQL_PENDENTE")); }
};

// A value as the test compares it.
QString mostrar(const TValorSql &v) {
    // A null gets a marker of its own so that it can't pass for an empty text. Money is shown with
    // two decimals and a comma, as in 5,00, and dates with dots, which is the form the expected
    // values of MapeamentoDasColunas are written in.
    switch (v.tipo()) {
    case TipoValorSql::Nulo: return QStringLiteral("<nulo>");
    case TipoValorSql::Inteiro: return QString::number(v.inteiro());
    case TipoValorSql::Moeda: return v.moeda().formatQ(2);
    case TipoValorSql::Data: return v.data().toString(QStringLiteral("dd.MM.yyyy"));
    case TipoValorSql::Hora: return v.hora().toString(QStringLiteral("HH:mm:ss"));
    default: return v.texto();
    }
}

// Finds a column whatever the case of its name, since the tables of expected values mix
// benefits_value with PAGTO_TIPO.
QString coluna(const TPedidoIfoodLido &p, const QString &nome) {
    for (const TParSql &par : p.colunas)
        if (par.campo.compare(nome, Qt::CaseInsensitive) == 0) return mostrar(par.valor);
    // A column that was not written at all must differ from one written as null or empty: the
    // schedule columns of an immediate order are left out of the insert, not blanked.
    return QStringLiteral("<ausente>");
}

// Checks the reading step alone, with no database row written: the JSON goes through
// Ler_Pedido_Ifood and the resulting column list is compared by name.
TEST_F(PedidoIfood, MapeamentoDasColunas) {
    // An empty ajuste leaves the base order unchanged. The esperado list names just the columns
    // the variation is about, and avisos is the number of warnings the reading must give, zero
    // unless the case sets it.
    struct Caso {
        const char *nome;
        std::function<void(QJsonObject &)> ajuste;
        std::vector<std::pair<const char *, QString>> esperado;
        int avisos = 0;
    };
    // The first case lists the whole base order. Its benefit of 5,00 is split between two
    // sponsors, 3,00 and 2,00. HORA_FIM is eight minutes after HORA, 15:55:10 giving 16:03:10.
    // With cash and change, PAGTO_TIPO holds the amount to be changed, 100, instead of the payment
    // type.
    const Caso casos[] = {
        {"entrega em dinheiro com troco",
         {},
         {{"CPF_CNPJ", "12345678909"}, {"benefits_value", "5,00"}, {"benefits_target", "CART"}, {"benefits_targetid", "alvo-1"},
          {"BENEFITS_SPONSOR_name1", "IFOOD"}, {"BENEFITS_SPONSOR_name1_value", "3,00"}, {"BENEFITS_SPONSOR_name2", "MERCHANT"},
          {"BENEFITS_SPONSOR_name2_value", "2,00"}, {"operador", "MARIA"}, {"PAGTO_BANDEIRA", "TROCO PARA: R$ "}, {"PAGTO_TIPO", "100"},
          {"PAGTO_METODO", "CASH"}, {"INDOOR_MODE", ""}, {"MESA", ""}, {"AGENDADO_OU_IMEDIATO", "IMMEDIATE"},
          {"OBS", "Tocar {a campainha}, \"duas\" vezes, 'já'"}, {"numero_pedido", "4521"}, {"STATUS", "1 - ABERTO"},
          {"DATA", "10.05.2024"}, {"AGENDAMENTO_DATA", "<ausente>"}, {"AGENDAMENTO_HORAINI", "<ausente>"},
          {"AGENDAMENTO_HORAFIM", "<ausente>"}, {"DATA_MOVIMENTO", "10.05.2024"}, {"HORA", "15:55:10"}, {"HORA_FIM", "16:03:10"},
          {"RUA", "Rua das Flores"}, {"NUMERO", "12A"}, {"BAIRRO", "Boa Vista"}, {"CEP", "50050000"}, {"CIDADE", "Recife"},
          {"TIPO_PEDIDO", "DELIVERY"}, {"ESTADO", "PE"}, {"PAIS", "BR"}, {"CLIENTE", "Ana D'Ávila"}, {"TELEFONE", "0800 700 1234"},
          {"SUBTOTAL", "52,00"}, {"TX_ENTREGA", "8,00"}, {"TX_ADICIONAIS", "2,50"}, {"TROCO_PARA", "100,00"},
          {"LATITUDE", "-8.0631"}, {"LONGITUDE", "-34.8711"}, {"CD_EMPRESA", "1"}}},
        {"cartão", [](QJsonObject &p) { cartao(p); },
         {{"PAGTO_BANDEIRA", "VISA"}, {"PAGTO_TIPO", "ONLINE"}, {"PAGTO_METODO", "CREDIT"}, {"TROCO_PARA", "0,00"}}},
        {"dinheiro sem troco", [](QJsonObject &p) {
             // With no change amount in the payment, PAGTO_TIPO goes back to carrying the JSON's
             // own type, OFFLINE, and TROCO_PARA is zero rather than left out.
             p[QStringLiteral("payments")] = QJsonObject{{QStringLiteral("methods"), QJsonArray{QJsonObject{
                 {QStringLiteral("method"), QStringLiteral("CASH")}, {QStringLiteral("type"), QStringLiteral("OFFLINE")}}}}};
         },
         {{"PAGTO_BANDEIRA", ""}, {"PAGTO_TIPO", "OFFLINE"}, {"TROCO_PARA", "0,00"}}},
        {"um patrocinador", [](QJsonObject &p) {
             // With a single sponsor the second pair of columns is still written, as an empty name
             // and 0,00, so the column list keeps its length.
             p[QStringLiteral("benefits")] = QJsonArray{QJsonObject{{QStringLiteral("value"), 4.5}, {QStringLiteral("target"), QStringLiteral("DELIVERY_FEE")},
                                                                    {QStringLiteral("sponsorshipValues"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("IFOOD")}, {QStringLiteral("value"), 4.5}}}}}};
         },
         {{"benefits_value", "4,50"}, {"BENEFITS_SPONSOR_name1", "IFOOD"}, {"BENEFITS_SPONSOR_name1_value", "4,50"},
          {"BENEFITS_SPONSOR_name2", ""}, {"BENEFITS_SPONSOR_name2_value", "0,00"}}},
        {"sem benefícios", [](QJsonObject &p) { p.remove(QStringLiteral("benefits")); },
         {{"benefits_value", "0,00"}, {"benefits_target", ""}, {"benefits_targetid", ""}, {"BENEFITS_SPONSOR_name1", ""},
          {"BENEFITS_SPONSOR_name1_value", "0,00"}, {"BENEFITS_SPONSOR_name2_value", "0,00"}}},
        {"agendado, horas sem fuso", [](QJsonObject &p) {
             // Times that carry no zone are taken as the store's local time and stored as written,
             // 19:30 staying 19:30:00.
             p[QStringLiteral("orderTiming")] = QStringLiteral("SCHEDULED");
             p[QStringLiteral("schedule")] = QJsonObject{{QStringLiteral("deliveryDateTimeStart"), QStringLiteral("2024-05-10T19:30:00")},
                                                         {QStringLiteral("deliveryDateTimeEnd"), QStringLiteral("2024-05-10T20:00:00")}};
         },
         {{"AGENDADO_OU_IMEDIATO", "SCHEDULED"}, {"AGENDAMENTO_DATA", "10.05.2024"}, {"AGENDAMENTO_HORAINI", "19:30:00"},
          {"AGENDAMENTO_HORAFIM", "20:00:00"}}},
        {"agendado em UTC", [](QJsonObject &p) {
             // A time ending in Z is converted to local time, three hours back here, and the date
             // has to move with it: 01:30 on the 11th becomes 22:30 on the 10th. The schedule
             // block alone brings the three columns, as orderTiming is not touched in this case.
             p[QStringLiteral("schedule")] = QJsonObject{{QStringLiteral("deliveryDateTimeStart"), QStringLiteral("2024-05-11T01:30:00.000Z")},
                                                         {QStringLiteral("deliveryDateTimeEnd"), QStringLiteral("2024-05-11T02:00:00.000Z")}};
         },
         {{"AGENDAMENTO_DATA", "10.05.2024"}, {"AGENDAMENTO_HORAINI", "22:30:00"}, {"AGENDAMENTO_HORAFIM", "23:00:00"}}},
        {"no salão, sem entrega", [](QJsonObject &p) {
             // An order with no delivery block at all is a normal one: its address columns are
             // empty and no warning is expected, unlike an address that is there but lacks a
             // field, as in the last case.
             p.remove(QStringLiteral("delivery"));
             p[QStringLiteral("orderType")] = QStringLiteral("INDOOR");
             p[QStringLiteral("indoor")] = QJsonObject{{QStringLiteral("mode"), QStringLiteral("DEFAULT")}, {QStringLiteral("table"), QStringLiteral("12")}};
         },
         {{"INDOOR_MODE", "DEFAULT"}, {"MESA", "12"}, {"RUA", ""}, {"NUMERO", ""}, {"BAIRRO", ""}, {"CIDADE", ""}, {"LATITUDE", ""},
          {"TIPO_PEDIDO", "INDOOR"}}},
        {"criado perto da meia-noite, sem fuso", [](QJsonObject &p) { p[QStringLiteral("createdAt")] = QStringLiteral("2024-05-10T23:55:00"); },
         {{"DATA", "10.05.2024"}, {"HORA", "23:55:00"}, {"HORA_FIM", "00:03:00"}}},
        {"criado em UTC no dia seguinte", [](QJsonObject &p) { p[QStringLiteral("createdAt")] = QStringLiteral("2024-05-11T01:30:00.000Z"); },
         {{"DATA", "10.05.2024"}, {"HORA", "22:30:00"}, {"HORA_FIM", "22:38:00"}}},
        {"criado com deslocamento", [](QJsonObject &p) { p[QStringLiteral("createdAt")] = QStringLiteral("2024-05-10T18:55:10-03:00"); },
         {{"DATA", "10.05.2024"}, {"HORA", "18:55:10"}}},
        {"endereço sem bairro", [](QJsonObject &p) {
             // toObject returns a copy, so removing the field changes nothing in the order until
             // the address is put back into the delivery and the delivery into the order, from the
             // inside out.
             QJsonObject d = p[QStringLiteral("delivery")].toObject();
             QJsonObject e = d[QStringLiteral("deliveryAddress")].toObject();
             e.remove(QStringLiteral("neighborhood"));
             d[QStringLiteral("deliveryAddress")] = e;
             // The address is read in sequence and stops at the field it can't find: street and
             // number, read earlier, are kept, while the district and what follows it, down to the
             // coordinates, are empty. The customer is still read, and the two warnings are the
             // general one and the one naming the field.
             p[QStringLiteral("delivery")] = d;
         },
         {{"RUA", "Rua das Flores"}, {"NUMERO", "12A"}, {"BAIRRO", ""}, {"CEP", ""}, {"CIDADE", ""}, {"ESTADO", ""}, {"PAIS", ""},
          {"LATITUDE", ""}, {"LONGITUDE", ""}, {"CLIENTE", "Ana D'Ávila"}},
         2},
    };
    // Each variation starts from a fresh base order, so the cases don't depend on one another and
    // may be added or moved freely.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TPedidoIfoodLido p = Ler_Pedido_Ifood(texto(pedido(QStringLiteral("ped-1"), c.ajuste)), QStringLiteral("ped-1"), Contexto_Pedido_Ifood());
        EXPECT_EQ(p.orderid, QStringLiteral("ped-1"));
        for (const auto &[nome, valor] : c.esperado) EXPECT_EQ(coluna(p, QLatin1String(nome)), valor) << nome;
        EXPECT_EQ(p.avisos.size(), c.avisos) << p.avisos.join(QLatin1Char('|')).toStdString();
        if (c.avisos) {
            EXPECT_EQ(p.avisos[0], kJsonInvalidoIfood);
            EXPECT_TRUE(p.avisos[1].contains(QStringLiteral("\"neighborhood\"")));
        }
    }
    // The table's columns in writing order (the schedule's only when present).
    const TPedidoIfoodLido base = Ler_Pedido_Ifood(texto(pedido(QStringLiteral("ped-1"))), QStringLiteral("ped-1"), Contexto_Pedido_Ifood());
    // The names are collected in the sequence in which the insert writes them, so a column added,
    // dropped or moved at either end shows up here.
    QStringList ordem;
    for (const TParSql &par : base.colunas) ordem << par.campo;
    EXPECT_EQ(ordem.first(), QStringLiteral("CPF_CNPJ"));
    EXPECT_EQ(ordem.last(), QStringLiteral("CD_EMPRESA"));
    // The first case names 42 columns and three of them, the schedule's, are absent, which leaves
    // these 39. A new column needs this number changed and a line in the first case.
    EXPECT_EQ(ordem.size(), 39);
}

// The intake keeps the item as iFood sent it: the code stays 123 here and becomes 000123 when the
// order is imported.
TEST_F(PedidoIfood, ItensEOpcoesGuardadosComoVieram) {
    guardar(pedido(QStringLiteral("ped-1")));
    // The item's total includes its option: 2 x 20.50 is 41, and the option's 2 x 2.00 adds 4,
    // giving 45.
    EXPECT_EQ(local(QStringLiteral("select item||'|'||trim(itemid)||'|'||trim(nome)||'|'||trim(codigo)||'|'||trim(unidade)||'|'||quantidade||'|'||unitario||'|'||total||'|'||trim(numero_pedido) "
                                   "from ifood_pedidos_descricao where item=1")),
              QStringLiteral("1|item-a|Pizza Calabresa|123|UN|2.0000|20.5000|45.0000|4521"));
    // The text holds braces, double quotes and apostrophes on purpose: it must pass through the
    // JSON reading and the SQL insert without being cut or altered.
    EXPECT_EQ(local(QStringLiteral("select trim(complemento) from ifood_pedidos_descricao where item=1")), QStringLiteral("sem cebola}, {\"x\":1}, 'ok'"));
    EXPECT_EQ(local(QStringLiteral("select trim(obs) from ifood_pedidos")), QStringLiteral("Tocar {a campainha}, \"duas\" vezes, 'já'"));
    // The option carries its item's key.
    EXPECT_EQ(local(QStringLiteral("select count(*) from ifood_pedidos_descricao_adicion a join ifood_pedidos_descricao d on d.cd_desc = a.cd_desc "
                                   "where d.item = 1 and a.idx = 1 and trim(a.nome) = 'Borda catupiry' and a.quant = 2 and a.preco = 2 and trim(a.codigo) = '77'")),
              QStringLiteral("1"));
    // The whole table is counted, so this also shows that the second item, which has no option,
    // produced no row.
    EXPECT_EQ(local(QStringLiteral("select count(*) from ifood_pedidos_descricao_adicion")), QStringLiteral("1"));
    EXPECT_EQ(local(QStringLiteral("select hora_fim from ifood_pedidos")), QStringLiteral("16:03:10"));
}

// Follows one order through the import into every table it touches. The rows are found by the keys
// the import gave or kept: cd_entrega for the order and its receipts, cd_desc for its items.
TEST_F(PedidoIfood, ImportacaoCampoACampo) {
    // The group gives the product a print destination, and an item gets a monitor row through it.
    // The other item, REFRI-L, has no product in this test and so gets none.
    db.executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('PIZZAS', 'COZINHA')"));
    // The product is registered with the six-digit code while the order says 123, so it is found
    // only if the import fills the code with zeros first.
    db.executar(QStringLiteral("insert into produtos (codigo, descricao, grupo, preparo) values ('000123', 'Pizza de calabresa grande', 'PIZZAS', 1)"));
    db.b().pasta().definir(QStringLiteral("IMPRIMIR_DESCRICAO_PRODUTOS"), QStringLiteral("1"));
    guardar(pedido(QStringLiteral("ped-1")));
    // The key is read before the import because the import carries it over: the delivery item, its
    // option and its monitor row are all looked up by this same value below.
    const QString cdItem = local(QStringLiteral("select cd_desc from ifood_pedidos_descricao where item=1"));
    // The blanks around the id are deliberate; the import has to trim them, as a leading blank
    // would match no stored order.
    Gravar_Pedido_iFood(QStringLiteral(" ped-1 "));
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();

    // The import itself moves the iFood row to confirmed, while the new delivery order starts its
    // own course as 1 - ABERTO.
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos")), QStringLiteral("2 - CONFIRMADO"));
    const QString cd = pedidoCampo(QStringLiteral("cd_entrega"));
    // The two item counts differ: total_itens adds the quantities, two pizzas and one soft drink
    // making 3, and itens_total counts the lines, 2. Likewise numero_entrega is the store's daily
    // number, 41, and numero_pedido is iFood's, 4521.
    const std::vector<std::pair<const char *, QString>> campos = {
        {"trim(status)", "1 - ABERTO"}, {"trim(status1)", "Recebido"}, {"trim(feito_por)", "IFOOD"},
        {"data_movimento", "10/05/2024"}, {"data", "10/05/2024"}, {"numero_entrega", "41"}, {"numero_pedido", "4521"},
        {"benefits_value", "5"}, {"trim(benefits_targetid)", "alvo-1"}, {"trim(benefits_sponsor_name2)", "MERCHANT"},
        {"benefits_sponsor_name2_value", "2"}, {"coalesce(trim(recebedor), '')", ""}, {"trim(cpf_cnpj)", "12345678909"},
        {"trim(pagto_bandeira)", "TROCO PARA: R$"}, {"trim(pagto_tipo)", "100"}, {"trim(pagto_metodo)", "CASH"},
        {"trim(rua)||'/'||trim(numero)||'/'||trim(bairro)||'/'||trim(cep)||'/'||trim(cidade)||'/'||trim(estado)||'/'||trim(pais)",
         "Rua das Flores/12A/Boa Vista/50050000/Recife/PE/BR"},
        {"trim(cliente)||'/'||trim(telefone)", "Ana D'Ávila/0800 700 1234"}, {"trim(latitude)", "-8.0631"},
        {"subtotal||'/'||tx_entrega||'/'||tx_adicionais||'/'||troco_para", "52.0000/8.0000/2.5000/100.0000"},
        {"trim(operador)", "MARIA"}, {"cd_empresa", "1"}, {"agendamento_data", ""}, {"itens_prontos", "0"},
        {"total_itens", "3"}, {"itens_total", "2"}, {"trim(agendado_ou_imediato)", "IMMEDIATE"}, {"trim(tipo_pedido)", "DELIVERY"},
    };
    for (const auto &[campo, valor] : campos) EXPECT_EQ(pedidoCampo(QLatin1String(campo)), valor) << campo;
    EXPECT_EQ(pedidoCampo(QStringLiteral("char_length(trim(status1hora))")), QStringLiteral("5"));

    // The amount due is 52.00 of items, 8.00 of delivery and 2.50 of additional fees, 62.50; the
    // benefit of 5.00 is not taken off it. The amount received is the 100.00 the customer pays
    // with, so the change can be worked out from the row.
    EXPECT_EQ(local(QStringLiteral("select trim(fpagto)||'|'||coalesce(trim(bandeira),'')||'|'||valor||'|'||recebido||'|'||trim(operador) from pedidos_recebimento where cd_entrega=") + cd),
              QStringLiteral("DINHEIRO||62.5000|100.0000|MARIA"));
    EXPECT_EQ(local(QStringLiteral("select trim(feito_por)||'|'||trim(coalesce(modulo,'<nulo>'))||'|'||trim(fpagto)||'|'||valor||'|'||recebido||'|'||cd_caixa||'|'||n_caixa "
                                   "from recebimento where cd_entrega=") + cd),
              QStringLiteral("IFOOD|<nulo>|DINHEIRO|62.5000|100.0000|7|1"));

    // Items: the numeric code zero-filled with the product's description, the other unchanged.
    EXPECT_EQ(local(QStringLiteral("select trim(codigo)||'|'||trim(nome)||'|'||quantidade||'|'||unitario||'|'||total||'|'||trim(unidade)||'|'||trim(complemento) "
                                   "from produtos_vendidos where cd_entrega=%1 and trim(codigo)='000123'").arg(cd)),
              QStringLiteral("000123|Pizza Calabresa - Pizza de calabresa grande|2.0000|20.5000|45.0000|un|sem cebola}, {\"x\":1}, 'ok'"));
    // A code that is not a number is left without zeros, and with no product registered under it
    // the name stays as iFood sent it.
    EXPECT_EQ(local(QStringLiteral("select trim(nome) from produtos_vendidos where trim(codigo)='REFRI-L'")), QStringLiteral("Refrigerante"));
    // The unit stays UN here, as it came, whereas produtos_vendidos holds it as un; the two tables
    // are not interchangeable on that column.
    EXPECT_EQ(local(QStringLiteral("select trim(codigo)||'|'||trim(nome)||'|'||trim(unidade)||'|'||item||'|'||trim(itemid)||'|'||cd_entrega "
                                   "from pedidos_descricao where cd_desc=") + cdItem),
              QStringLiteral("000123|Pizza Calabresa - Pizza de calabresa grande|UN|1|item-a|") + cd);
    // The option's 77 becomes 000077 although no product has that code: the zero filling depends
    // on the code being numeric, not on finding it in the catalogue.
    EXPECT_EQ(local(QStringLiteral("select trim(codigo)||'|'||cd_desc||'|'||idx||'|'||quant||'|'||preco||'|'||trim(nome) from pedidos_descricao_adicion where cd_entrega=") + cd),
              QStringLiteral("000077|%1|1|2.0000|2.0000|Borda catupiry").arg(cdItem));

    // The monitor row of the item whose product has a destination, with the daily number.
    EXPECT_EQ(local(QStringLiteral("select count(*) from monitor_producao")), QStringLiteral("1"));
    EXPECT_EQ(local(QStringLiteral("select trim(numero)||'|'||trim(modulo)||'|'||trim(garcom) from monitor_producao where cd_desc=") + cdItem),
              QStringLiteral("41|DELIVERY|Atendente: MARIA"));

    // The same order again is refused and nothing changes.
    try {
        // Written as a try block because the message matters too: the caller must be told that the
        // order is already there, not just that the save failed. Reaching the line after the call
        // is itself a failure.
        Gravar_Pedido_iFood(QStringLiteral("ped-1"));
        ADD_FAILURE() << "importou de novo";
    } catch (const ErroGravacao &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("já está nos pedidos de entrega")));
    }
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pedidos")), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from recebimento")), 1);
}

// Each payment is checked in both receipt tables, which must agree, since one belongs to the order
// and the other to the cash register.
TEST_F(PedidoIfood, FormaDePagamentoNosDoisRecebimentos) {
    struct Caso {
        const char *nome;
        std::function<void(QJsonObject &)> ajuste;
        QString esperado;  // fpagto|bandeira|valor|recebido
    };
    // Cash, credit and debit are translated to the store's names, and a method with no
    // translation, such as MEAL_VOUCHER, is kept as it came. The amount received equals the amount
    // due, 62.50, except when the customer asked for change.
    const Caso casos[] = {
        {"dinheiro com troco", {}, "DINHEIRO||62.5000|100.0000"},
        {"dinheiro sem troco", [](QJsonObject &p) {
             p[QStringLiteral("payments")] = QJsonObject{{QStringLiteral("methods"), QJsonArray{QJsonObject{{QStringLiteral("method"), QStringLiteral("CASH")}}}}};
         },
         "DINHEIRO||62.5000|62.5000"},
        {"crédito", [](QJsonObject &p) { cartao(p); }, "CRÉDITO|VISA|62.5000|62.5000"},
        {"débito", [](QJsonObject &p) { cartao(p, QStringLiteral("DEBIT"), QStringLiteral("MASTERCARD")); }, "DÉBITO|MASTERCARD|62.5000|62.5000"},
        {"pix", [](QJsonObject &p) { cartao(p, QStringLiteral("PIX"), QString()); }, "PIX||62.5000|62.5000"},
        {"vale-refeição", [](QJsonObject &p) { cartao(p, QStringLiteral("MEAL_VOUCHER"), QStringLiteral("VR")); }, "MEAL_VOUCHER|VR|62.5000|62.5000"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new id for each case, since an order whose id is already in pedidos would be refused.
        const QString id = QStringLiteral("pg-%1").arg(++n);
        guardar(pedido(id, c.ajuste));
        Gravar_Pedido_iFood(id);
        const QString cd = pedidoCampo(QStringLiteral("cd_entrega"), id);
        for (const char *t : {"pedidos_recebimento", "recebimento"})
            EXPECT_EQ(local(QStringLiteral("select trim(fpagto)||'|'||coalesce(trim(bandeira),'')||'|'||valor||'|'||recebido from %1 where cd_entrega=%2")
                                .arg(QLatin1String(t), cd)),
                      c.esperado)
                << t;
    }
}

// The cases share one database and one daily counter, so their sequence is part of what is
// expected.
TEST_F(PedidoIfood, NumeroDiarioDoAgendadoEMonitor) {
    // Just the drink is registered with a destination, so an order with two items gives one
    // monitor row.
    db.executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('BEBIDAS', 'BAR')"));
    db.executar(QStringLiteral("insert into produtos (codigo, descricao, grupo) values ('REFRI-L', 'Refri', 'BEBIDAS')"));
    // Read once, so that today and tomorrow are counted from the same day in all the cases.
    const QDate hoje = QDate::currentDate();
    const auto agendado = [](const QDate &dia) {
        // The day is captured by value because the returned function runs later, when the order is
        // built, and the parameter it came from no longer exists.
        return [dia](QJsonObject &p) {
            p[QStringLiteral("schedule")] = QJsonObject{{QStringLiteral("deliveryDateTimeStart"), dia.toString(Qt::ISODate) + QStringLiteral("T19:30:00")},
                                                        {QStringLiteral("deliveryDateTimeEnd"), dia.toString(Qt::ISODate) + QStringLiteral("T20:00:00")}};
        };
    };
    struct Caso {
        const char *nome;
        std::function<void(QJsonObject &)> ajuste;
        QString monitorLigado;
        QString numero;
        int linhasMonitor;
    };
    // An order for tomorrow gets number 0 and uses none up: the numbers run 41, 42, 0, 43. It
    // still gets its monitor row, with 0 on it. Turning the monitor off removes the row but not
    // the number.
    const Caso casos[] = {
        {"imediato", {}, QStringLiteral("1"), QStringLiteral("41"), 1},
        {"agendado para hoje", agendado(hoje), QStringLiteral("1"), QStringLiteral("42"), 1},
        {"agendado para amanhã", agendado(hoje.addDays(1)), QStringLiteral("1"), QStringLiteral("0"), 1},
        {"monitor desligado", {}, QStringLiteral("0"), QStringLiteral("43"), 0},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set before the import and in every case, as the value stays in force until it is
        // changed.
        db.b().pasta().definir(QStringLiteral("MONITOR_PRODUCAO_DELIVERY"), c.monitorLigado);
        const QString id = QStringLiteral("ag-%1").arg(++n);
        guardar(pedido(id, c.ajuste));
        Gravar_Pedido_iFood(id);
        EXPECT_EQ(pedidoCampo(QStringLiteral("numero_entrega"), id), c.numero);
        const QString cd = pedidoCampo(QStringLiteral("cd_entrega"), id);
        // The monitor rows of the earlier cases are still there, so they are tied to this order
        // through the item key they share with pedidos_descricao.
        const QString monitor = QStringLiteral("select count(*) from monitor_producao m join pedidos_descricao d on d.cd_desc = m.cd_desc where d.cd_entrega = ") + cd;
        EXPECT_EQ(contar(monitor), c.linhasMonitor);
        if (c.linhasMonitor)
            EXPECT_EQ(local(QStringLiteral("select trim(m.numero) from monitor_producao m join pedidos_descricao d on d.cd_desc = m.cd_desc where d.cd_entrega = ") + cd), c.numero);
    }
    // ag-2 is the order scheduled for today. Joined with || the date comes out in Firebird's ISO
    // form, unlike a date column read by itself, which reads back as 10/05/2024.
    EXPECT_EQ(pedidoCampo(QStringLiteral("agendamento_data||' '||agendamento_horaini"), QStringLiteral("ag-2")),
              hoje.toString(Qt::ISODate) + QStringLiteral(" 19:30:00.0000"));
}

// The run confirms with iFood and imports one order at a time, so a refusal must keep what was
// done before it and leave the rest waiting.
TEST_F(PedidoIfood, ConfirmacaoRecusadaNoMeioParaAli) {
    // Nothing waiting: no request.
    Confirmar_Pedidos_iFood();
    EXPECT_TRUE(srv.pedidos().empty());

    for (const char *id : {"c-1", "c-2", "c-3"}) guardar(pedido(QLatin1String(id)));
    srv.responder(caminhoPedido(QStringLiteral("c-1")) + QStringLiteral("/confirm"), json("", 202));
    srv.responder(caminhoPedido(QStringLiteral("c-2")) + QStringLiteral("/confirm"), json("{\"message\":\"recusado\"}", 400));
    // c-3 would be accepted if asked, so its absence from the requests below shows that the run
    // stopped at the refusal.
    srv.responder(caminhoPedido(QStringLiteral("c-3")) + QStringLiteral("/confirm"), json("", 202));
    EXPECT_THROW(Confirmar_Pedidos_iFood(), ErroIfood);
    // c-1 keeps its confirmation although the run ended in an error, and c-2 and c-3 are still
    // open for the next run.
    EXPECT_EQ(local(QStringLiteral("select list(trim(orderid)||'='||trim(status), ';') from (select orderid, status from ifood_pedidos order by orderid)")),
              QStringLiteral("c-1=2 - CONFIRMADO;c-2=1 - ABERTO;c-3=1 - ABERTO"));
    EXPECT_EQ(local(QStringLiteral("select list(trim(orderid)) from pedidos")), QStringLiteral("c-1"));
    EXPECT_EQ(caminhos(), (std::vector<QString>{QStringLiteral("POST /order/v1.0/orders/c-1/confirm"), QStringLiteral("POST /order/v1.0/orders/c-2/confirm")}));

    // Accepted now, the run takes the two still waiting.
    srv.responder(caminhoPedido(QStringLiteral("c-2")) + QStringLiteral("/confirm"), json("", 202));
    // c-1 is no longer waiting, so this run leaves it alone; importing it again would be refused
    // as a repeated order.
    Confirmar_Pedidos_iFood();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pedidos")), 3);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos where status = '2 - CONFIRMADO'")), 3);
}

// A failure forced at the last row of an intake and in the middle of an import leaves nothing of
// that order: no local row, no cloud row, nothing in the outbox, with the cloud up and down.
TEST_F(PedidoIfood, FalhaNoMeioNaoDeixaNadaLocalNemNaNuvem) {
    // A fatal assertion inside a helper leaves only the helper, so the test has to look at the
    // failure state itself before going on.
    ligarNuvem();
    if (HasFatalFailure()) return;
    db.executar(QStringLiteral("CREATE EXCEPTION E_TESTE_IFOOD 'gravacao recusada'"));
    // The triggers choose their orders by the start of the id: falha fails while being stored,
    // quebra is stored normally and fails while being imported, and other ids pass both.
    db.executar(QStringLiteral("CREATE TRIGGER T_TESTE_IFOOD FOR IFOOD_PEDIDOS BEFORE INSERT AS BEGIN "
                               "IF (NEW.ORDERID STARTING WITH 'falha') THEN EXCEPTION E_TESTE_IFOOD; END"));
    // The option is written in the course of the import, so rows of the order already written by
    // then have to be undone.
    db.executar(QStringLiteral("CREATE TRIGGER T_TESTE_ADICION FOR PEDIDOS_DESCRICAO_ADICION BEFORE INSERT AS BEGIN "
                               "IF (NEW.ORDERID STARTING WITH 'quebra') THEN EXCEPTION E_TESTE_IFOOD; END"));
    // With guardado true the intake had succeeded, so its two items and one option must survive
    // the failed import; with false nothing of the order may remain.
    const auto nada = [&](const QString &id, bool guardado) {
        for (const auto &[t, linhas] : {std::pair{"ifood_pedidos_descricao", 2}, std::pair{"ifood_pedidos_descricao_adicion", 1}})
            EXPECT_EQ(contar(QStringLiteral("select count(*) from %1 where orderid='%2'").arg(QLatin1String(t), id)), guardado ? linhas : 0) << t;
        for (const char *t : {"pedidos", "pedidos_descricao", "pedidos_descricao_adicion"})
            EXPECT_EQ(contar(QStringLiteral("select count(*) from %1 where orderid='%2'").arg(QLatin1String(t), id)), 0) << t;
        // These tables are counted whole, without the order's id, which works because no import in
        // this test succeeds.
        for (const char *t : {"pedidos_recebimento", "recebimento", "produtos_vendidos", "monitor_producao"})
            EXPECT_EQ(contar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
        EXPECT_EQ(nuvem(QStringLiteral("select count(*) from ifood_pedidos where orderid='%1'").arg(id)), guardado ? QStringLiteral("1") : QStringLiteral("0"));
        // The cloud must not have been told of a confirmation that was undone locally.
        if (guardado) EXPECT_EQ(nuvem(QStringLiteral("select trim(status) from ifood_pedidos where orderid='%1'").arg(id)), QStringLiteral("1 - ABERTO"));
        EXPECT_EQ(pendentes(), 0);
    };
    // The pass with the cloud up has to come first: the other one imports quebra-a, which this
    // pass stored.
    for (const bool nuvemNoAr : {true, false}) {
        SCOPED_TRACE(nuvemNoAr ? "nuvem no ar" : "nuvem fora");
        // The false asks Qt for the connection without opening it, which it would otherwise do by
        // default.
        if (!nuvemNoAr) QSqlDatabase::database(QLatin1String(kNuvem), false).close();
        const QString sufixo = nuvemNoAr ? QStringLiteral("-a") : QStringLiteral("-b");

        const QString falha = QStringLiteral("falha") + sufixo;
        // Clears the texts of earlier dialogs, so that the message checked below can only come
        // from this failure.
        dialogosTeste().limpar();
        EXPECT_THROW(guardar(pedido(falha)), ErroGravacao);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("gravacao recusada")));
        EXPECT_EQ(contar(QStringLiteral("select count(*) from ifood_pedidos where orderid='%1'").arg(falha)), 0);
        nada(falha, false);

        if (nuvemNoAr) {
            const QString quebra = QStringLiteral("quebra") + sufixo;
            guardar(pedido(quebra));
            EXPECT_THROW(Gravar_Pedido_iFood(quebra), ErroGravacao);
            // The change of status is undone with the rest of the import, which leaves the order
            // waiting and able to be imported again.
            EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='%1'").arg(quebra)), QStringLiteral("1 - ABERTO"));
            nada(quebra, true);
        } else {
            // The order stored while the cloud was up, imported while it is down.
            const QString quebra = QStringLiteral("quebra-a");
            EXPECT_THROW(Gravar_Pedido_iFood(quebra), ErroGravacao);
            EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='%1'").arg(quebra)), QStringLiteral("1 - ABERTO"));
            nada(quebra, true);
        }
    }
    // A whole intake with the cloud up reaches the cloud after the commit.
    QSqlDatabase::database(QLatin1String(kNuvem), false).open();
    guardar(pedido(QStringLiteral("inteiro")));
    EXPECT_EQ(nuvem(QStringLiteral("select trim(cliente) from ifood_pedidos where orderid='inteiro'")), QStringLiteral("Ana D'Ávila"));
}

} // namespace

// The import takes the known items out of stock as a store-made delivery's save does, once; the
// cancellation gives back what it took, once; an iFood order imported by a build that took
// nothing gives back nothing.
TEST_F(PedidoIfood, ImportacaoTiraOEstoqueUmaVezECancelamentoDevolve) {
    // Starting from 10 and 5, the order's two pizzas and one drink leave 8 and 4.
    db.executar(QStringLiteral("insert into produtos (codigo, nome, estoque) values ('000123', 'Pizza Calabresa', 10)"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome, estoque) values ('REFRI-L', 'Refrigerante', 5)"));
    // The inner select fixes the order of the codes, so the joined text can be compared as a
    // whole.
    const auto estoques = [this] {
        return local(QStringLiteral("select list(trim(codigo) || '=' || cast(estoque as numeric(9,1)), ' ') from "
                                    "(select codigo, estoque from produtos where codigo in ('000123', 'REFRI-L') order by codigo)"));
    };
    guardar(pedido(QStringLiteral("ped-1")));
    Gravar_Pedido_iFood(QStringLiteral("ped-1"));
    EXPECT_EQ(estoques(), QStringLiteral("000123=8.0 REFRI-L=4.0"));
    // The refused second import must leave the stock untouched, which the next line checks.
    EXPECT_THROW(Gravar_Pedido_iFood(QStringLiteral("ped-1")), ErroGravacao);
    EXPECT_EQ(estoques(), QStringLiteral("000123=8.0 REFRI-L=4.0"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from estoque_pendente")), 0);

    cancelar_pedido(QStringLiteral("ped-1"));
    EXPECT_EQ(estoques(), QStringLiteral("000123=10.0 REFRI-L=5.0"));
    // Cancelling again raises no error and gives back nothing more; otherwise the stock would rise
    // to 12 and 6.
    cancelar_pedido(QStringLiteral("ped-1"));
    EXPECT_EQ(estoques(), QStringLiteral("000123=10.0 REFRI-L=5.0"));

    guardar(pedido(QStringLiteral("ped-2")));
    Gravar_Pedido_iFood(QStringLiteral("ped-2"));
    // Without its estoque_pedido rows the order stands as one that took nothing. The cancellation
    // goes by that record, not by the order's items.
    db.executar(QStringLiteral("delete from estoque_pedido"));
    // The stock is put back to its starting figures, so a wrong return of the two pizzas would
    // show as 12.
    db.executar(QStringLiteral("update produtos set estoque = 10 where codigo = '000123'"));
    db.executar(QStringLiteral("update produtos set estoque = 5 where codigo = 'REFRI-L'"));
    cancelar_pedido(QStringLiteral("ped-2"));
    EXPECT_EQ(estoques(), QStringLiteral("000123=10.0 REFRI-L=5.0"));
}
