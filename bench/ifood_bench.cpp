// An iFood order of 30 items with 60 options: its reading from the JSON answer into rows (no
// database), its intake into the iFood tables as one unit, and its import into the delivery
// orders as one unit, on embedded Firebird with the cloud off. Median of one order in
// microseconds.

#include "online_orders/ifood_importacao.h"
#include "online_orders/ifood_pedidos.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include "banco_bench_apoio.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The amounts agree with each other: an item is 10 plus two options of 1.5, so 13, and 30 items
// give the subtotal of 390. Only the order's id varies between calls; the item ids, it-1 to it-30,
// are the same in every order.
QByteArray pedidoGrande(const QString &id) {
    QJsonArray itens;
    for (int i = 1; i <= 30; ++i) {
        QJsonArray opcoes;
        // Both options have the same codes, 501 and 502, under every item.
        for (int k = 1; k <= 2; ++k)
            opcoes.append(QJsonObject{{QStringLiteral("index"), k}, {QStringLiteral("name"), QStringLiteral("Adicional %1").arg(k)},
                                      {QStringLiteral("externalCode"), QString::number(500 + k)}, {QStringLiteral("quantity"), 1},
                                      {QStringLiteral("price"), 1.5}});
        // The note holds braces and single quotes, so free text with characters that mean
        // something in SQL goes through the reading and the save.
        itens.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("id"), QStringLiteral("it-%1").arg(i)},
                                 {QStringLiteral("name"), QStringLiteral("Produto %1").arg(i)}, {QStringLiteral("externalCode"), QString::number(i)},
                                 {QStringLiteral("unit"), QStringLiteral("UN")}, {QStringLiteral("quantity"), 1}, {QStringLiteral("unitPrice"), 10},
                                 {QStringLiteral("price"), 10}, {QStringLiteral("optionsPrice"), 3}, {QStringLiteral("totalPrice"), 13},
                                 {QStringLiteral("observations"), QStringLiteral("sem {cebola}, 'obrigado'")}, {QStringLiteral("options"), opcoes}});
    }
    // QJsonObject keeps its keys sorted, so the bytes do not follow the order written here.
    const QJsonObject p{
        {QStringLiteral("id"), id}, {QStringLiteral("displayId"), QStringLiteral("1234")}, {QStringLiteral("orderType"), QStringLiteral("DELIVERY")},
        {QStringLiteral("orderTiming"), QStringLiteral("IMMEDIATE")}, {QStringLiteral("createdAt"), QStringLiteral("2024-05-10T18:55:10.000Z")},
        {QStringLiteral("merchant"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Loja")}}},
        {QStringLiteral("delivery"), QJsonObject{{QStringLiteral("deliveryAddress"),
                                                  QJsonObject{{QStringLiteral("streetName"), QStringLiteral("Rua A")}, {QStringLiteral("streetNumber"), QStringLiteral("1")},
                                                              {QStringLiteral("neighborhood"), QStringLiteral("Centro")}, {QStringLiteral("postalCode"), QStringLiteral("50000000")},
                                                              {QStringLiteral("city"), QStringLiteral("Recife")}, {QStringLiteral("state"), QStringLiteral("PE")},
                                                              {QStringLiteral("country"), QStringLiteral("BR")},
                                                              {QStringLiteral("coordinates"), QJsonObject{{QStringLiteral("latitude"), -8.1}, {QStringLiteral("longitude"), -34.9}}}}}}},
        {QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ana")},
                                                 {QStringLiteral("phone"), QJsonObject{{QStringLiteral("number"), QStringLiteral("0800")}}}}},
        {QStringLiteral("items"), itens},
        {QStringLiteral("total"), QJsonObject{{QStringLiteral("subTotal"), 390}, {QStringLiteral("deliveryFee"), 8}, {QStringLiteral("additionalFees"), 0}}},
        {QStringLiteral("payments"), QJsonObject{{QStringLiteral("methods"), QJsonArray{QJsonObject{{QStringLiteral("method"), QStringLiteral("CREDIT")},
                                                                                                   {QStringLiteral("type"), QStringLiteral("ONLINE")},
                                                                                                   {QStringLiteral("card"), QJsonObject{{QStringLiteral("brand"), QStringLiteral("VISA")}}}}}}}}};
    return QJsonDocument(p).toJson(QJsonDocument::Compact);
}

// The date and operator match the ones bancoIfood puts in the program's globals, and the date is
// also the day of the order's createdAt; change them together.
TContextoPedidoIfood contexto() {
    TContextoPedidoIfood c;
    c.data_movimento = QDate(2024, 5, 10);
    c.operador = QStringLiteral("MARIA");
    return c;
}

// The intake and import benchmarks share this one database, so rows from the first are still there
// when the second runs. Their ids have different prefixes to keep the orders apart.
void bancoIfood() {
    static TDM2 *dm = nullptr;
    if (!dm) {
        dm = Novo_Banco_Bench(QStringLiteral("ifood"));
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        Operador().Usuario_Nome = QStringLiteral("MARIA");
    }
    // Done on every call, not just the first, because another benchmark in the same program may
    // have left DM2 or the cloud mode set differently.
    DM2 = dm;
    Modo_Nuvem() = TModoNuvem{};
}

// Needs no store: the same bytes are read on every pass, and they are built before the loop so
// that only the reading is timed.
void BM_IfoodLerPedido30Itens(benchmark::State &state) {
    garantirAplicacao();
    const QByteArray json = pedidoGrande(QStringLiteral("ped-bench"));
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        // DoNotOptimize keeps the compiler from dropping a result nobody uses. Building the
        // context falls inside the measured time too.
        benchmark::DoNotOptimize(Ler_Pedido_Ifood(json, QStringLiteral("ped-bench"), contexto()));
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_IfoodLerPedido30Itens)->Unit(benchmark::kMicrosecond)->Iterations(500);

// Times the intake alone. Building the JSON and reading it happen before the timer starts on each
// pass.
void BM_IfoodGuardarPedido30Itens(benchmark::State &state) {
    bancoIfood();
    std::vector<qint64> ns;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : state) {
        // Each pass has its own id, guardar-1 to guardar-30, so every save is of a new order and
        // not a repeat of one already in the tables. The tables therefore grow a little during the
        // run.
        const QString id = QStringLiteral("guardar-%1").arg(++n);
        const TPedidoIfoodLido p = Ler_Pedido_Ifood(pedidoGrande(id), id, contexto());
        t.start();
        Gravar_Pedido_Ifood_Lido(p);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_IfoodGuardarPedido30Itens)->Unit(benchmark::kMillisecond)->Iterations(30);

// The import is given only the order's id, so the order has to be in the iFood tables first. Each
// pass therefore does the intake before starting the timer and times only the step from those
// tables to the delivery orders.
void BM_IfoodImportarPedido30Itens(benchmark::State &state) {
    bancoIfood();
    std::vector<qint64> ns;
    QElapsedTimer t;
    int n = 0;
    for (auto _ : state) {
        // A fresh id per pass, as in the intake benchmark, so no import meets an order that was
        // already imported.
        const QString id = QStringLiteral("importar-%1").arg(++n);
        Gravar_Pedido_Ifood_Lido(Ler_Pedido_Ifood(pedidoGrande(id), id, contexto()));
        t.start();
        Gravar_Pedido_iFood(id);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
}
// The framework's own time covers the whole loop body, with the JSON, the reading and the intake;
// only the values gathered in ns isolate the import.
BENCHMARK(BM_IfoodImportarPedido30Itens)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
