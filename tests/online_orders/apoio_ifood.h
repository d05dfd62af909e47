/*
 * Gives order tests a whole iFood exchange without the network: the fixture points the program's
 * iFood address at a local HTTPS server and scripts what that server answers. A test builds an
 * order with pedido(), serves it with servirPedido(), announces it with lote(), runs the code and
 * then reads the requests back with caminhos() and reconhecimentos(). Results in the databases are
 * read with local() and contar(), or with nuvem() once ligarNuvem() has created the cloud tables.
 * The program's settings are global objects, so SetUp() fills them and TearDown() puts the cloud
 * state back.
 */
#pragma once
// An open business day with the cash register open, iFood played by the fake HTTPS iFood on
// 127.0.0.1 (events, order details, acknowledgments and confirmations answered from the test's
// script), the store's time zone America/Sao_Paulo, and the order JSON of iFood's member list
// with the parts a test changes.

#include "cash_finance/apoio_caixa.h"

#include "online_orders/api/ifood_cliente.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "support/base/pki_teste.h"
#include "support/base/servidor_https_teste.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <ctime>
#include <functional>

// GoogleTest builds a new object for each test, so the scripted answers and the recorded requests
// belong to one test only. The global settings and the named Qt connection outlive the object and
// need the work done in SetUp() and TearDown().
class IfoodTeste : public CaixaTeste {
protected:
    // Name of the Qt connection to the cloud tables. ligarNuvem() opens it, nuvem() queries it and
    // TearDown() removes it, so the three must use the same name.
    static constexpr const char *kNuvem = "nuvem_ifood";
    // The open business day. It is the date of the fixed timestamps in evento() and pedido(), so
    // an order created at 18:55 UTC falls on this day in the store's time too.
    static inline const QDate kDia = QDate(2024, 5, 10);

    void SetUp() override {
        // Set before anything else converts a time, and tzset() makes the C library read it again.
        // São Paulo is three hours behind UTC on this date, so 18:55:10Z in the JSON is 15:55:10
        // in the store, whatever the zone of the machine running the tests.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        CaixaTeste::SetUp();
        diaAberto(kDia);
        // Fixed starting values that a test can compare with: register number 7 is open and the
        // delivery counter stands at 40.
        db.executar(QStringLiteral("update parametros set cd_caixa=7, caixa_status='ABERTO', numero_entrega=40"));
        // The certificates are checked before the server that is built from them, so a failure to
        // make them is reported as such and not as a server that did not start.
        ASSERT_TRUE(pki_teste::PKI().erro.isEmpty()) << pki_teste::PKI().erro.toStdString();
        ASSERT_TRUE(srv.ativo()) << srv.erro().toStdString();
        PastaTeste &p = db.b().pasta();
        // The program finds the fake server through its own configuration: the base address
        // replaces iFood's, and the CA file lets it accept the test certificate over HTTPS.
        p.definir(QStringLiteral("IFOOD_URL_BASE"), srv.url(QString()));
        p.definir(QStringLiteral("ARQUIVO_CA_HTTPS"), pki_teste::PKI().ca);
        // Variaveis() is shared by the whole process, so the credentials, the token and the active
        // flag are written again for each test and do not depend on what an earlier one left.
        TVarIFood &f = Variaveis().ifood;
        f.IFood_ClienteID = QStringLiteral("id");
        f.IFood_ClientSecret = QStringLiteral("segredo");
        f.IFood_AccessToken = QStringLiteral("tok");
        f.Ifood_Ativo = true;
        Canais().Texto_Aux.clear();
        // The turn runs only with the cloud connection up; the writes stay local unless a test
        // turns the cloud on.
        Modo_Nuvem().Conectado_Nuvem = true;
        // Acknowledgments get an empty 202 by default, so a test scripts only the events and
        // orders it cares about.
        srv.responder(QStringLiteral("/order/v1.0/events/acknowledgment"), json("", 202));
    }
    void TearDown() override {
        // Assigning a fresh TModoNuvem undoes both the connected flag from SetUp() and the
        // connection name and levels from ligarNuvem(); otherwise the next test would start with
        // the cloud on.
        Modo_Nuvem() = TModoNuvem{};
        // Qt keeps connections by name for the whole process. Removing this one frees the name for
        // the next test, and does nothing when the test never called ligarNuvem().
        QSqlDatabase::removeDatabase(QLatin1String(kNuvem));
        CaixaTeste::TearDown();
    }

    // The cloud app tables on the private MariaDB server, the workstation mirroring to them.
    void ligarNuvem() {
        // An ASSERT here returns from this helper only, not from the test that called it. A caller
        // that cannot go on without the cloud must check HasFatalFailure() afterwards.
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        QString erro;
        ASSERT_TRUE(criarNuvemApp(s.conexao(QLatin1String(kNuvem)), &erro)) << erro.toStdString();
        // The mode is switched on last, after the tables exist, so no write is mirrored to a cloud
        // that is still being built.
        TModoNuvem &m = Modo_Nuvem();
        m.Conexao = QLatin1String(kNuvem);
        m.Nivel_Estacao = 2;
        m.Nivel_Replicacao = 2;
        m.Conectado_Nuvem = true;
    }
    // Returns the first field of the first row. No row, a NULL and a failed statement all come
    // back as an empty string, but the failed one also marks the test as failed, without stopping
    // it.
    QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(QLatin1String(kNuvem)));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    static ServidorHttpsTeste::Resposta json(const QByteArray &corpo, int status = 200) {
        ServidorHttpsTeste::Resposta r;
        r.status = status;
        r.corpo = corpo;
        r.tipo = QStringLiteral("application/json");
        return r;
    }
    // Compact output has no blanks or line breaks between the members, and QJsonObject keeps its
    // keys sorted, so the same object gives the same bytes each time.
    static QByteArray texto(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

    // The same word fills both code and fullCode, so a test may pass either form. The creation
    // time is fixed and equals the one in pedido().
    static QJsonObject evento(const QString &id, const QString &codigo, const QString &orderid) {
        return {{QStringLiteral("id"), id}, {QStringLiteral("code"), codigo}, {QStringLiteral("fullCode"), codigo},
                {QStringLiteral("orderId"), orderid}, {QStringLiteral("createdAt"), QStringLiteral("2024-05-10T18:55:10.000Z")}};
    }
    // Scripts the answer to the event polling as one JSON array, in the order given. An empty
    // vector is answered with "[]" and status 200, not with an empty body.
    void lote(const std::vector<QJsonObject> &eventos) {
        QJsonArray a;
        for (const QJsonObject &e : eventos) a.append(e);
        srv.responder(QStringLiteral("/order/v1.0/events:polling"), json(QJsonDocument(a).toJson(QJsonDocument::Compact)));
    }
    // The id is percent-encoded to fit in one path segment: "a/b c" becomes "a%2Fb%20c". The
    // scripted path has to match the one requested, so both the setup and the checks should build
    // it here.
    static QString caminhoPedido(const QString &orderid) {
        return QStringLiteral("/order/v1.0/orders/") + QString::fromLatin1(QUrl::toPercentEncoding(orderid));
    }
    // Takes the body as raw bytes, so a test can also serve a cut or malformed answer that no
    // QJsonObject could produce.
    void servirPedido(const QString &orderid, const QByteArray &corpo) { srv.responder(caminhoPedido(orderid), json(corpo)); }
    // The path comes from the order's own id, so an id changed by the adjustment in pedido() is
    // served under the new one.
    void servirPedido(const QJsonObject &p) { servirPedido(p.value(QStringLiteral("id")).toString(), texto(p)); }

    // An order as iFood sends it: delivery with address, two items (the first with an option),
    // two sponsors, cash with change for 100 on 62.50.
    static QJsonObject pedido(const QString &id, const std::function<void(QJsonObject &)> &ajuste = {}) {
        // The amounts agree with each other: 2 x 20.5 = 41 plus options 2 x 2 = 4 gives 45, and 45
        // + 7 = 52 is the subtotal. Adding 8 for delivery and 2.5 of fees gives the 62.5 of the
        // payment; less the benefit of 5 (3 + 2 from the sponsors) it is the orderAmount of 57.5.
        // The texts hold braces, quotes and apostrophes on purpose for JSON and SQL handling, and
        // "12A" and "REFRI-L" are not numbers. A test that changes one amount must change the ones
        // derived from it.
        QJsonObject p{
            {QStringLiteral("id"), id},
            {QStringLiteral("displayId"), QStringLiteral("4521")},
            {QStringLiteral("orderType"), QStringLiteral("DELIVERY")},
            {QStringLiteral("orderTiming"), QStringLiteral("IMMEDIATE")},
            {QStringLiteral("salesChannel"), QStringLiteral("IFOOD")},
            {QStringLiteral("createdAt"), QStringLiteral("2024-05-10T18:55:10.000Z")},
            {QStringLiteral("preparationStartDateTime"), QStringLiteral("2024-05-10T18:55:10.000Z")},
            {QStringLiteral("extraInfo"), QStringLiteral("Tocar {a campainha}, \"duas\" vezes, 'já'")},
            {QStringLiteral("merchant"), QJsonObject{{QStringLiteral("id"), QStringLiteral("loja-1")}, {QStringLiteral("name"), QStringLiteral("Loja")}}},
            {QStringLiteral("delivery"),
             QJsonObject{{QStringLiteral("mode"), QStringLiteral("DEFAULT")},
                         {QStringLiteral("deliveredBy"), QStringLiteral("IFOOD")},
                         {QStringLiteral("deliveryDateTime"), QStringLiteral("2024-05-10T19:40:00.000Z")},
                         {QStringLiteral("deliveryAddress"),
                          QJsonObject{{QStringLiteral("streetName"), QStringLiteral("Rua das Flores")},
                                      {QStringLiteral("streetNumber"), QStringLiteral("12A")},
                                      {QStringLiteral("neighborhood"), QStringLiteral("Boa Vista")},
                                      {QStringLiteral("postalCode"), QStringLiteral("50050000")},
                                      {QStringLiteral("city"), QStringLiteral("Recife")},
                                      {QStringLiteral("state"), QStringLiteral("PE")},
                                      {QStringLiteral("country"), QStringLiteral("BR")},
                                      {QStringLiteral("coordinates"),
                                       QJsonObject{{QStringLiteral("latitude"), -8.0631}, {QStringLiteral("longitude"), -34.8711}}}}}}},
            {QStringLiteral("customer"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("cli-9")},
                         {QStringLiteral("name"), QStringLiteral("Ana D'Ávila")},
                         {QStringLiteral("documentNumber"), QStringLiteral("12345678909")},
                         {QStringLiteral("ordersCountOnMerchant"), 3},
                         {QStringLiteral("phone"), QJsonObject{{QStringLiteral("number"), QStringLiteral("0800 700 1234")},
                                                               {QStringLiteral("localizer"), QStringLiteral("55443322")}}}}},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("index"), 1},
                                    {QStringLiteral("id"), QStringLiteral("item-a")},
                                    {QStringLiteral("name"), QStringLiteral("Pizza Calabresa")},
                                    {QStringLiteral("externalCode"), QStringLiteral("123")},
                                    {QStringLiteral("unit"), QStringLiteral("UN")},
                                    {QStringLiteral("quantity"), 2},
                                    {QStringLiteral("unitPrice"), 20.5},
                                    {QStringLiteral("price"), 41},
                                    {QStringLiteral("optionsPrice"), 4},
                                    {QStringLiteral("totalPrice"), 45},
                                    {QStringLiteral("observations"), QStringLiteral("sem cebola}, {\"x\":1}, 'ok'")},
                                    {QStringLiteral("options"),
                                     QJsonArray{QJsonObject{{QStringLiteral("index"), 1},
                                                            {QStringLiteral("name"), QStringLiteral("Borda catupiry")},
                                                            {QStringLiteral("externalCode"), QStringLiteral("77")},
                                                            {QStringLiteral("quantity"), 2},
                                                            {QStringLiteral("price"), 2}}}}},
                        QJsonObject{{QStringLiteral("index"), 2},
                                    {QStringLiteral("id"), QStringLiteral("item-b")},
                                    {QStringLiteral("name"), QStringLiteral("Refrigerante")},
                                    {QStringLiteral("externalCode"), QStringLiteral("REFRI-L")},
                                    {QStringLiteral("unit"), QStringLiteral("UN")},
                                    {QStringLiteral("quantity"), 1},
                                    {QStringLiteral("unitPrice"), 7},
                                    {QStringLiteral("price"), 7},
                                    {QStringLiteral("totalPrice"), 7}}}},
            {QStringLiteral("benefits"),
             QJsonArray{QJsonObject{{QStringLiteral("value"), 5},
                                    {QStringLiteral("target"), QStringLiteral("CART")},
                                    {QStringLiteral("targetId"), QStringLiteral("alvo-1")},
                                    {QStringLiteral("sponsorshipValues"),
                                     QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("IFOOD")}, {QStringLiteral("value"), 3}},
                                                QJsonObject{{QStringLiteral("name"), QStringLiteral("MERCHANT")}, {QStringLiteral("value"), 2}}}}}}},
            {QStringLiteral("total"), QJsonObject{{QStringLiteral("subTotal"), 52},
                                                  {QStringLiteral("deliveryFee"), 8},
                                                  {QStringLiteral("additionalFees"), 2.5},
                                                  {QStringLiteral("benefits"), 5},
                                                  {QStringLiteral("orderAmount"), 57.5}}},
            {QStringLiteral("payments"),
             QJsonObject{{QStringLiteral("prepaid"), 0},
                         {QStringLiteral("pending"), 62.5},
                         {QStringLiteral("methods"),
                          QJsonArray{QJsonObject{{QStringLiteral("value"), 62.5},
                                                 {QStringLiteral("currency"), QStringLiteral("BRL")},
                                                 {QStringLiteral("method"), QStringLiteral("CASH")},
                                                 {QStringLiteral("type"), QStringLiteral("OFFLINE")},
                                                 {QStringLiteral("cash"), QJsonObject{{QStringLiteral("changeFor"), 100}}}}}}}}};
        // The adjustment runs last, so it can replace or remove any member. The test for an empty
        // function is needed because calling an empty std::function throws.
        if (ajuste) ajuste(p);
        return p;
    }
    // The order paid online by card.
    static void cartao(QJsonObject &p, const QString &metodo = QStringLiteral("CREDIT"), const QString &bandeira = QStringLiteral("VISA")) {
        // The amount is the same 62.5 as the cash payment, so the order's other totals still fit.
        // To use this as the adjustment of pedido(), wrap it in a lambda: default arguments are
        // not part of a function's type.
        QJsonObject m{{QStringLiteral("value"), 62.5}, {QStringLiteral("currency"), QStringLiteral("BRL")},
                      {QStringLiteral("method"), metodo}, {QStringLiteral("type"), QStringLiteral("ONLINE")}};
        // An empty brand leaves the whole "card" object out instead of sending an empty name, for
        // methods that carry no card.
        if (!bandeira.isEmpty()) m[QStringLiteral("card")] = QJsonObject{{QStringLiteral("brand"), bandeira}};
        // Replaces the whole payments object, so the cash method and its changeFor are gone, and
        // the amount moves from pending to prepaid.
        p[QStringLiteral("payments")] = QJsonObject{{QStringLiteral("prepaid"), 62.5}, {QStringLiteral("pending"), 0},
                                                    {QStringLiteral("methods"), QJsonArray{m}}};
    }

    // Each entry is the method, a blank and the path, so one comparison of the list checks which
    // calls were made and in what order.
    std::vector<QString> caminhos() {
        std::vector<QString> r;
        for (const auto &p : srv.pedidos()) r.push_back(p.metodo + QLatin1Char(' ') + p.caminho);
        return r;
    }
    // The bodies of the acknowledgments, in order.
    QStringList reconhecimentos() {
        // One entry per acknowledgment request, not per event: a body that acknowledges several
        // events is a single string here.
        QStringList r;
        for (const auto &p : srv.pedidos())
            if (p.caminho == QLatin1String("/order/v1.0/events/acknowledgment")) r << QString::fromUtf8(p.corpo);
        return r;
    }
    QString local(const QString &sql) { return valor(sql); }
    // toInt() turns an empty or non-numeric text into 0, so use this with count(*) or numeric
    // fields, where 0 has a clear meaning.
    int contar(const QString &sql) { return valor(sql).toInt(); }

    // Built with the fixture object, before SetUp() runs, which is why SetUp() can only check
    // afterwards that the certificates were made and that the server is up.
    ServidorHttpsTeste srv{pki_teste::PKI().servidorCert, pki_teste::PKI().servidorChave, pki_teste::PKI().ca, true};
};
