/*
 * Builds the state shared by tests of the order board and takes it down again. SetUp points the
 * program's settings and its global cloud mode at servers run by the test, and TearDown resets
 * that mode before dropping the connection. Orders enter through pedido(), which writes the local
 * row and, unless the order is from iFood, a cloud row under different keys. Tests then read
 * either side back as text and compare. SetUp adds no orders itself: a test or derived fixture
 * calls semearDia() or pedido() afterwards.
 */
#pragma once
// A business day of delivery orders for the order board's tests: the embedded local database
// with its day open, the cloud app tables on the private MariaDB server (the cloud on, station
// mode 2), and iFood played by the fake HTTPS iFood that answers the dispatch of any order.
// semearDia() lays out orders of every status, kind and origin, with couriers in the register.

#include "cash_finance/apoio_caixa.h"

#include "online_orders/api/ifood_cliente.h"
#include "order_board/quadro_pedidos.h"
#include "shell/banco/modo_nuvem.h"
#include "support/base/pki_teste.h"
#include "support/base/servidor_https_teste.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

// A derived fixture has to run this SetUp first and check HasFatalFailure() before going on, and
// has to destroy its windows before calling this TearDown, which takes the cloud connection away.
class QuadroTeste : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        // Opens the fixed business day kDia, the same date pedido() gives to DATA_MOVIMENTO, so
        // seeded orders belong to the open day unless a test says otherwise.
        diaAberto(kDia);
        db.executar(QStringLiteral("update parametros set cd_caixa=7, caixa_status='ABERTO', cd_desc=100"));
        // The certificates are checked before the server that uses them, so a failure there is
        // reported as the cause and not as a server that did not start.
        ASSERT_TRUE(pki_teste::PKI().erro.isEmpty()) << pki_teste::PKI().erro.toStdString();
        ASSERT_TRUE(ifood.ativo()) << ifood.erro().toStdString();
        PastaTeste &p = db.b().pasta();
        p.definir(QStringLiteral("IFOOD_URL_BASE"), ifood.url(QString()));
        // The fake iFood's certificate is signed by the test's own authority, which the system
        // does not know. Without this file the HTTPS client would refuse the connection.
        p.definir(QStringLiteral("ARQUIVO_CA_HTTPS"), pki_teste::PKI().ca);
        p.definir(QStringLiteral("DELIVERY_MANUAL_INTEGRADO_COM_ENTREGADOR"), QStringLiteral("1"));
        TVarIFood &f = Variaveis().ifood;
        f.IFood_ClienteID = QStringLiteral("id");
        f.IFood_ClientSecret = QStringLiteral("segredo");
        f.IFood_AccessToken = QStringLiteral("tok");
        f.Ifood_Ativo = false;

        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        QString erro;
        // Creates the app tables on the connection named kNuvem, the name through which the
        // helpers below and Modo_Nuvem() reach the cloud.
        ASSERT_TRUE(criarNuvemApp(s.conexao(kNuvem), &erro)) << erro.toStdString();
        // This is global state and is filled in last, so the program is not told it is connected
        // before the connection and its tables exist.
        TModoNuvem &m = Modo_Nuvem();
        m.Conexao = kNuvem;
        m.Nivel_Estacao = 2;
        m.Nivel_Replicacao = 2;
        m.Conectado_Nuvem = true;
    }
    void TearDown() override {
        // The mode goes back to its defaults before the connection is removed, so it never names a
        // connection that is gone.
        Modo_Nuvem() = TModoNuvem{};
        // Qt warns and breaks queries that are still open on a removed connection. The helpers
        // here keep theirs in local variables, so none is left by now.
        QSqlDatabase::removeDatabase(kNuvem);
        CaixaTeste::TearDown();
    }

    // The body is valid, empty JSON whatever the status, so the status alone tells a reply that
    // accepts (202) from one that refuses (500).
    static ServidorHttpsTeste::Resposta resposta(int status = 200) {
        ServidorHttpsTeste::Resposta r;
        r.status = status;
        r.corpo = "{}";
        r.tipo = QStringLiteral("application/json");
        return r;
    }
    static QString despacho(const QString &orderid) {
        // The id is one path segment, so it is percent encoded: "A/1" becomes "A%2F1". The result
        // is pure ASCII, which is why fromLatin1 is enough.
        return QStringLiteral("/order/v1.0/orders/") + QString::fromLatin1(QUrl::toPercentEncoding(orderid)) + QStringLiteral("/dispatch");
    }
    std::vector<QString> caminhosIfood() {
        std::vector<QString> r;
        for (const auto &p : ifood.pedidos()) r.push_back(p.caminho);
        return r;
    }

    // One row of a local table, every value bound.
    void inserir(const QString &tabela, const QVariantMap &campos) {
        // Goes through the program's own local data module, whereas inserirNuvem opens its query
        // on the cloud connection by name.
        auto q = DM2->Nova_Consulta();
        QStringList marcas;
        for (int i = 0; i < campos.size(); ++i) marcas << QStringLiteral("?");
        // Names cannot be bound and go into the text, values can. QVariantMap is sorted by key, so
        // keys() and the loop below run in the same order: fields B=2 and A=1 give "(A,B) values
        // (?,?)" bound with 1 and 2.
        q->SetSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, campos.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
        for (const QVariant &v : campos) q->AddParam(v);
        q->ExecSQL();
    }
    void inserirNuvem(const QString &tabela, const QVariantMap &campos) {
        QSqlQuery n(QSqlDatabase::database(kNuvem));
        QStringList marcas;
        for (int i = 0; i < campos.size(); ++i) marcas << QStringLiteral("?");
        // A failed ASSERT leaves only this helper. The caller goes on and the test is marked as
        // failed, so the first message printed is the one to read.
        ASSERT_TRUE(n.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(tabela, campos.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))))
            << n.lastError().text().toStdString();
        for (const QVariant &v : campos) n.addBindValue(v);
        ASSERT_TRUE(n.exec()) << n.lastError().text().toStdString();
    }
    QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
        // query, no row and a null column all come back as an empty string.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    // A delivery order of today's business day: the origin's cloud row too (an app order by its
    // cd_pedido, a store order by cd_entrega), so that the test sees which row a statement reached.
    void pedido(qint64 cd, qint64 numero, const QString &status, const QString &feito_por = QStringLiteral("LOJA"),
                const QString &tipo = QStringLiteral("DELIVERY"), QVariantMap extra = {}) {
        // The defaults give an order that is not late: its time window runs from 00:00:01 to
        // 23:59:59 of the current date, whatever the hour of the run. DATA follows the clock while
        // DATA_MOVIMENTO is the fixed kDia.
        QVariantMap c{{QStringLiteral("CD_ENTREGA"), cd},
                      {QStringLiteral("ORDERID"), feito_por == QLatin1String("IFOOD") ? QStringLiteral("IF-%1").arg(cd) : QString::number(cd)},
                      {QStringLiteral("NUMERO_ENTREGA"), numero},
                      {QStringLiteral("STATUS"), status},
                      {QStringLiteral("FEITO_POR"), feito_por},
                      {QStringLiteral("TIPO_PEDIDO"), tipo},
                      {QStringLiteral("CLIENTE"), QStringLiteral("Cliente %1").arg(cd)},
                      {QStringLiteral("RUA"), QStringLiteral("das Flores")},
                      {QStringLiteral("NUMERO"), QStringLiteral("12A")},
                      {QStringLiteral("BAIRRO"), QStringLiteral("Centro")},
                      {QStringLiteral("CIDADE"), QStringLiteral("Recife")},
                      {QStringLiteral("ESTADO"), QStringLiteral("PE")},
                      {QStringLiteral("SUBTOTAL"), 40.0},
                      {QStringLiteral("TX_ENTREGA"), 5.0},
                      {QStringLiteral("DATA"), QDate::currentDate()},
                      {QStringLiteral("HORA"), QTime(0, 0, 1)},
                      {QStringLiteral("HORA_FIM"), QTime(23, 59, 59)},
                      {QStringLiteral("DATA_MOVIMENTO"), kDia},
                      {QStringLiteral("STATUS1"), QStringLiteral("Recebido")}};
        // App orders get their app number from the delivery number: 103 becomes 903. It is set
        // before the extras, so a test can still replace it.
        if (feito_por == QLatin1String("APP")) c[QStringLiteral("CD_PEDIDO_APP")] = 800 + cd;
        // Extras replace defaults by key, and the keys are case sensitive: "data" would not
        // replace "DATA" but add the column a second time and break the insert.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) c[it.key()] = it.value();
        inserir(QStringLiteral("pedidos"), c);
        if (feito_por == QLatin1String("IFOOD")) return;
        const bool app = feito_por == QLatin1String("APP");
        // App order 103 gets cd_pedido 903 and cd_entrega 9103, store order 101 gets 801 and 101,
        // so a statement using the wrong key misses the row. Avoid an app order and a store order
        // 100 apart: app 103 and store 203 would both get 903. The cloud status starts as open
        // whatever the local one, which makes an update visible.
        inserirNuvem(QStringLiteral("app_pedidos"),
                     {{QStringLiteral("cd_pedido"), app ? c.value(QStringLiteral("CD_PEDIDO_APP")) : QVariant(700 + cd)},
                      {QStringLiteral("cd_entrega"), app ? QVariant(9000 + cd) : QVariant(cd)},
                      {QStringLiteral("feito_por"), app ? QStringLiteral("APP") : QStringLiteral("LOJA")},
                      {QStringLiteral("cliente"), c.value(QStringLiteral("CLIENTE"))},
                      {QStringLiteral("status"), QStringLiteral("1 - ABERTO")}});
    }
    void entregador(const QString &cpf, const QString &reduzido) {
        inserir(QStringLiteral("funcionarios"),
                {{QStringLiteral("CPF"), cpf}, {QStringLiteral("REDUZIDO"), reduzido}, {QStringLiteral("FUNCAO"), QStringLiteral("ENTREGADOR")}});
    }
    QString local(const QString &sql) { return valor(sql); }
    // trim() takes off padding blanks, so tests can compare with the exact status text.
    QString status(qint64 cd) { return local(QStringLiteral("select trim(status) from pedidos where cd_entrega=%1").arg(cd)); }

    // The day: every status, kind and origin, a late order, a scheduled one, an order of the day
    // before with the same number as one of today's, the iFood inbox and the app inbox.
    void semearDia() {
        const QString loja = QStringLiteral("LOJA");
        pedido(101, 3, QStringLiteral("1 - ABERTO"), loja, QStringLiteral("DELIVERY"), {{QStringLiteral("BENEFITS_VALUE"), 10.0}, {QStringLiteral("ITENS_PRONTOS"), 0}, {QStringLiteral("ITENS_TOTAL"), 0},
                {QStringLiteral("TOTAL_ITENS"), 4}});
        // The late order: it was due yesterday between 20:00 and 20:10, yet keeps kDia as its
        // business day and so still belongs to the open day.
        pedido(102, 1, QStringLiteral("1 - ABERTO"), QStringLiteral("IFOOD"), QStringLiteral("DELIVERY"),
               {{QStringLiteral("DATA"), QDate::currentDate().addDays(-1)}, {QStringLiteral("HORA"), QTime(20, 0)},
                {QStringLiteral("HORA_FIM"), QTime(20, 10)}, {QStringLiteral("NUMERO_PEDIDO"), 4521}});
        // Orders 101, 102 and 103 carry the numbers 3, 1 and 2, so a list sorted by number differs
        // from one in order of insertion.
        pedido(103, 2, QStringLiteral("1 - ABERTO"), QStringLiteral("APP"), QStringLiteral("TAKEOUT"));
        pedido(104, 5, QStringLiteral("4 - PRONTO"));
        pedido(105, 4, QStringLiteral("4 - PRONTO"), QStringLiteral("APP"));
        pedido(106, 6, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), loja, QStringLiteral("DELIVERY"),
               {{QStringLiteral("ENTREGADOR_CODIGO"), QStringLiteral("12345678901")}, {QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("JOÃO")},
                {QStringLiteral("TROCO_PARA"), 100.0}, {QStringLiteral("SUBTOTAL"), 62.5}});
        // The same courier also has order 106, so one order of his waits to leave while this one
        // is already out.
        pedido(107, 7, QStringLiteral("5 - SAIU PARA ENTREGA"), loja, QStringLiteral("DELIVERY"),
               {{QStringLiteral("ENTREGADOR_CODIGO"), QStringLiteral("12345678901")}, {QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("JOÃO")}});
        pedido(108, 8, QStringLiteral("6 - PEDIDO ENTREGUE"));
        pedido(109, 9, QStringLiteral("3 - CANCELADO"));
        pedido(110, 10, QStringLiteral("7 - RETIRAR"), loja, QStringLiteral("TAKEOUT"));
        // Scheduled for two days after kDia and still without a delivery number, the zero;
        // NUMERO_PEDIDO is the number it carries.
        pedido(111, 0, QStringLiteral("1 - ABERTO"), QStringLiteral("IFOOD"), QStringLiteral("DELIVERY"),
               {{QStringLiteral("AGENDADO_OU_IMEDIATO"), QStringLiteral("SCHEDULED")}, {QStringLiteral("AGENDAMENTO_DATA"), QDate(2026, 3, 7)},
                {QStringLiteral("AGENDAMENTO_HORAINI"), QTime(18, 30)}, {QStringLiteral("AGENDAMENTO_HORAFIM"), QTime(19, 0)},
                {QStringLiteral("NUMERO_PEDIDO"), 7788}});
        // Shares number 3 with order 101 and differs in the business day, not in DATA, so a search
        // by number has to look at DATA_MOVIMENTO to tell them apart.
        pedido(112, 3, QStringLiteral("6 - PEDIDO ENTREGUE"), loja, QStringLiteral("DELIVERY"),
               {{QStringLiteral("DATA_MOVIMENTO"), kDia.addDays(-1)}});
        inserir(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-9")},
                                                  {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                                  {QStringLiteral("NUMERO_PEDIDO"), 9911},
                                                  {QStringLiteral("CLIENTE"), QStringLiteral("Cliente iFood")},
                                                  {QStringLiteral("HORA"), QTime(19, 0)},
                                                  {QStringLiteral("SUBTOTAL"), 50.0},
                                                  {QStringLiteral("TX_ENTREGA"), 6.0},
                                                  {QStringLiteral("BENEFITS_VALUE"), 10.0},
                                                  {QStringLiteral("TIPO_PEDIDO"), QStringLiteral("DELIVERY")}});
        // Already confirmed, next to the open IF-9: a list of what waits in the iFood inbox can be
        // checked for leaving it out.
        inserir(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-8")},
                                                  {QStringLiteral("STATUS"), QStringLiteral("2 - CONFIRMADO")},
                                                  {QStringLiteral("HORA"), QTime(18, 0)}});
        inserirNuvem(QStringLiteral("app_pedidos"), {{QStringLiteral("cd_pedido"), 950},
                                                     {QStringLiteral("cliente"), QStringLiteral("Primeira Vez")},
                                                     {QStringLiteral("status"), QStringLiteral("01 - AGUARDANDO")},
                                                     {QStringLiteral("f_pagto"), QStringLiteral("PIX")},
                                                     {QStringLiteral("primeiro_pedido"), 1},
                                                     {QStringLiteral("total"), 30.0},
                                                     {QStringLiteral("valor_taxa_entrega"), 4.0},
                                                     {QStringLiteral("tipo_pedido"), QStringLiteral("DELIVERY")}});
        // Has a fee of zero and gives neither primeiro_pedido nor tipo_pedido, so those columns
        // keep their table defaults, unlike in 950.
        inserirNuvem(QStringLiteral("app_pedidos"), {{QStringLiteral("cd_pedido"), 951},
                                                     {QStringLiteral("cliente"), QStringLiteral("Sem Taxa")},
                                                     {QStringLiteral("status"), QStringLiteral("01 - AGUARDANDO")},
                                                     {QStringLiteral("f_pagto"), QStringLiteral("DINHEIRO")},
                                                     {QStringLiteral("total"), 20.0},
                                                     {QStringLiteral("valor_taxa_entrega"), 0.0}});
        // No longer waiting, so it stands for the rows the app inbox has to skip.
        inserirNuvem(QStringLiteral("app_pedidos"), {{QStringLiteral("cd_pedido"), 952},
                                                     {QStringLiteral("status"), QStringLiteral("03 - CONFIRMADO")}});
        // The register keeps this CPF with punctuation, while orders 106 and 107 hold the digits
        // alone, 12345678901. Matching courier and order has to allow for both forms.
        entregador(QStringLiteral("123.456.789-01"), QStringLiteral("JOÃO"));
        entregador(QStringLiteral("98765"), QStringLiteral("ANA"));
    }

    static inline const QDate kDia{2026, 3, 5};
    // Connection names are global in Qt, so this one must differ from any other in use during the
    // test.
    const QString kNuvem = QStringLiteral("quadro_pedidos_nuvem");
    // Built with the fixture, before SetUp runs, which is why SetUp can only check that it came
    // up. Each test has its own fixture object, so the list of requests starts empty.
    ServidorHttpsTeste ifood{pki_teste::PKI().servidorCert, pki_teste::PKI().servidorChave, pki_teste::PKI().ca, true};
};
