// Production monitor rows, item descriptions, order item counts, and the monitor window.

#include "shell/apoio/encerramento_apoio.h"

#include "printing/unit_monitor_producao.h"
#include "shell/registro/monitor_producao.h"
#include "support/firebird_servidor.h"
#include "support/base/prazo_teste.h"
#include "support/pasta_teste.h"

#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QWidget>

namespace {

// The catalogue covers the ways a product can be routed: a named destination, the word NENHUMA, a
// blank destination and no group at all. Codes 30 and 40 are both pizza codes, but only 40 sits in
// a group with a destination, which lets the tests tell which of the two rules wins. The preparo
// values of 10 and 20 matter to the quantity test.
void cadastro(BancoAtual &db) {
    db.executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('LANCHES', 'Cozinha')"));
    db.executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('REFRI', 'NENHUMA')"));
    db.executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('SEM', '')"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome, grupo, preparo) values ('10', 'X-Burguer', 'LANCHES', 1)"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome, grupo, preparo) values ('20', 'Coca', 'REFRI', 0)"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome, grupo) values ('30', 'Calabresa', 'SEM')"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome, grupo) values ('40', 'Pizza da casa', 'LANCHES')"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome) values ('50', 'Avulso')"));
    db.executar(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values ('30')"));
    db.executar(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values ('40')"));
}

// Builds an item with awkward values on purpose: an apostrophe in the name, accents in the waiter
// and a decimal comma in the quantity. chave_nova and descricao_completa keep their defaults, so a
// test that needs the plain insert or a full text must set them itself.
TItemMonitor item(const QString &cd, const QString &codigo) {
    TItemMonitor i;
    i.cd_desc = cd;
    i.codigo = codigo;
    i.nome = QStringLiteral("Item d'Ouro");
    i.descricao = QString();
    i.complemento = QStringLiteral("sem cebola");
    i.quantidade = QStringLiteral("1,5");
    i.garcom = QStringLiteral("Garçom: Zé");
    i.modulo = QStringLiteral("MESA");
    i.numero = QStringLiteral("12");
    return i;
}

} // namespace

// The group's destination is stored in upper case, so Cozinha becomes COZINHA. The pizza list
// counts when that destination is blank, and then PIZZA replaces the product code in the row as
// well as the destination. An item left without any destination is skipped silently, with no row
// and no exception.
TEST(MonitorProducao, DestinoPorGrupoOuPizzaENenhuma) {
    BancoAtual db;
    cadastro(db);
    struct {
        const char *codigo;
        const char *destino;  // nullptr: no row
        const char *codigoGravado;
    } casos[] = {
        {"10", "COZINHA", "10"},
        {"20", nullptr, nullptr},         // group NENHUMA
        {"30", "PIZZA", "PIZZA"},         // pizza code, group without destination
        {"40", "COZINHA", "40"},          // pizza code whose group has a destination keeps it
        {"50", nullptr, nullptr},         // no group, not a pizza
        {"PIZZA", "PIZZA", "PIZZA"},      // the caller's pizza
    };
    // Both write paths: the record writer's, and the plain insert of a key just drawn (with a
    // consolidated card's whole text in the same row).
    for (const bool nova : {false, true}) {
        // The two passes share one database, so their keys start from different bases. The
        // increment comes before use, giving 101 to 106 and then 201 to 206, and a row of the
        // first pass can never be counted in the second.
        int cd = nova ? 200 : 100;
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.codigo) + (nova ? " nova" : ""));
            const QString chave = QString::number(++cd);
            TItemMonitor i = item(chave, QLatin1String(c.codigo));
            i.chave_nova = nova;
            // The first pass leaves this text unset and the column stays null, which the query
            // further down shows as '-'.
            if (nova) i.descricao_completa = QStringLiteral("(1) Item d'Ouro\rsem cebola");
            Lancar_Monitor_Producao(i);
            const QString n = db.valor(QStringLiteral("select count(*) from monitor_producao where cd_desc=%1").arg(chave));
            // A null destination in the table means the launch must leave no row, so the remaining
            // checks, which read that row, are skipped.
            if (!c.destino) {
                EXPECT_EQ(n, QStringLiteral("0"));
                continue;
            }
            // Four of the six codes get this far in each pass (10, 30, 40 and PIZZA), which is
            // where the eight distinct sequence numbers expected at the end come from.
            EXPECT_EQ(n, QStringLiteral("1"));
            EXPECT_EQ(db.valor(QStringLiteral("select destino from monitor_producao where cd_desc=%1").arg(chave)), QLatin1String(c.destino));
            EXPECT_EQ(db.valor(QStringLiteral("select codigo from monitor_producao where cd_desc=%1").arg(chave)),
                      QLatin1String(c.codigoGravado));
        }
        // The first case of each pass is code 10, which has a destination, so its row is sure to
        // exist. Its quantity went in as the text 1,5 and must come back as the number 1.50.
        const int primeira = nova ? 201 : 101;
        // The row holds the caller's values, quotes and accents as typed.
        EXPECT_EQ(db.valor(QStringLiteral("select trim(nome)||'|'||trim(garcom)||'|'||trim(complemento)||'|'||trim(modulo)||'|'||trim(numero)||'|'||pronto||'|'||"
                                          "cast(quantidade as numeric(18,2))||'|'||coalesce(trim(descricao_completa), '-') from monitor_producao where cd_desc=%1")
                               .arg(primeira)),
                  nova ? QStringLiteral("Item d'Ouro|Garçom: Zé|sem cebola|MESA|12|0|1.50|(1) Item d'Ouro\rsem cebola")
                       : QStringLiteral("Item d'Ouro|Garçom: Zé|sem cebola|MESA|12|0|1.50|-"));
        EXPECT_EQ(db.valor(QStringLiteral("select data from monitor_producao where cd_desc=%1").arg(primeira)),
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Every written row drew its own sequence number.
    EXPECT_EQ(db.valor(QStringLiteral("select count(distinct sequencia) from monitor_producao")), QStringLiteral("8"));
}

// The key cd_desc identifies the row, so launching key 7 again overwrites it instead of adding
// another. The second launch still draws a new number, which moves the item from position 1 to
// position 2.
TEST(MonitorProducao, MesmoItemDuasVezesUmaLinhaDuasSequencias) {
    BancoAtual db;
    cadastro(db);
    TItemMonitor i = item(QStringLiteral("7"), QStringLiteral("10"));
    Lancar_Monitor_Producao(i);
    i.quantidade = QStringLiteral("3");
    i.nome = QStringLiteral("Segundo");
    Lancar_Monitor_Producao(i);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from monitor_producao")), QStringLiteral("1"));
    EXPECT_EQ(db.valor(QStringLiteral("select trim(nome)||'|'||sequencia from monitor_producao")), QStringLiteral("Segundo|2"));
    // CH_PRIMARIA_ATUAL reports the last number taken without taking another: the same query after
    // the refused launch still has to give 2.
    EXPECT_EQ(db.valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_SEQ')")), QStringLiteral("2"));
    // Not a number: refused before anything is written.
    i.cd_desc = QStringLiteral("7 or 1=1");
    EXPECT_THROW(Lancar_Monitor_Producao(i), std::runtime_error);
    EXPECT_EQ(db.valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_SEQ')")), QStringLiteral("2"));
}

// Launching a whole vector must number its items in order and without gaps, counting just those
// that have a destination. The run is all or nothing: one bad item stops the good ones before it
// too, and the counter does not move.
TEST(MonitorProducao, UmaLevaNumeraEmSequenciaSoOsItensComDestino) {
    BancoAtual db;
    cadastro(db);
    // Starting the counter at 40 shows that numbering continues from the stored value, so the
    // first item written must get 41.
    db.executar(QStringLiteral("update parametros set cd_seq = 40"));
    // Codes repeated, some without destination, both write paths in one run.
    std::vector<TItemMonitor> itens;
    int cd = 300;
    for (const char *codigo : {"10", "20", "30", "10", "50", "40"}) {
        TItemMonitor i = item(QString::number(++cd), QLatin1String(codigo));
        // Keys run from 301 to 306 and the even ones go as new keys, so the two write paths
        // alternate within a single run. Key 304 is even, so its full text travels with the plain
        // insert.
        i.chave_nova = cd % 2 == 0;
        if (cd == 304) i.descricao_completa = QStringLiteral("(2) Item d'Ouro");
        itens.push_back(i);
    }
    Lancar_Monitor_Producao(itens);
    // Keys 302 (code 20) and 305 (code 50) have no destination. They leave neither a row nor a
    // hole in the numbering: 301, 303, 304 and 306 receive 41, 42, 43 and 44.
    EXPECT_EQ(db.valor(QStringLiteral("select list(c, ' ') from (select cd_desc || ':' || sequencia || ':' || trim(destino) || ':' || "
                                      "trim(codigo) || ':' || coalesce(trim(descricao_completa), '-') as c from monitor_producao order by cd_desc)")),
              QStringLiteral("301:41:COZINHA:10:- 303:42:PIZZA:PIZZA:- 304:43:COZINHA:10:(2) Item d'Ouro 306:44:COZINHA:40:-"));
    EXPECT_EQ(db.valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_SEQ')")), QStringLiteral("44"));

    // One item that is not a number: nothing of the run is written, no number is taken.
    EXPECT_THROW(Lancar_Monitor_Producao({item(QStringLiteral("401"), QStringLiteral("10")), item(QStringLiteral("4x"), QStringLiteral("10"))}),
                 std::runtime_error);
    // Here the key is valid and the quantity is the bad value. Item 401 comes first and is good,
    // so a row for it would show that the run had been written before all its items were checked.
    TItemMonitor semQuantidade = item(QStringLiteral("402"), QStringLiteral("10"));
    semQuantidade.quantidade = QStringLiteral("um");
    EXPECT_THROW(Lancar_Monitor_Producao({item(QStringLiteral("401"), QStringLiteral("10")), semQuantidade}), std::runtime_error);
    // A run without any item for the monitor takes no number either.
    Lancar_Monitor_Producao({item(QStringLiteral("501"), QStringLiteral("20")), item(QStringLiteral("502"), QStringLiteral("50"))});
    // The type is spelled out because bare braces could also stand for a single default item. An
    // empty run must be accepted quietly.
    Lancar_Monitor_Producao(std::vector<TItemMonitor>{});
    // The four rows are those of the first run, so the two refused runs and the two runs with
    // nothing to launch added none.
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from monitor_producao")), QStringLiteral("4"));
    EXPECT_EQ(db.valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_SEQ')")), QStringLiteral("44"));
}

// Each module word selects its own pair of tables, and the name column differs among them: nome in
// some, descricao in others. The records use different keys, 1 to 5, so a text read from the wrong
// module's table cannot match by chance.
TEST(MonitorProducao, DescricaoCompletaPorModulo) {
    BancoAtual db;
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO (cd_desc, nome, complemento, orderid, quantidade, codigo) values "
                               "(1, 'Pizza G ', 'bem assada', 'P1', 2, '10')"));
    // The addition is inserted between the two options on purpose. The expected text lists both
    // options first and the addition last, so the output is arranged by kind and not by order of
    // insertion.
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO_ADICION (cd_desc, codigo, nome) values (1, 'OPC', 'Calabresa')"));
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO_ADICION (cd_desc, codigo, nome) values (1, 'ADICIONAL', 'Bacon')"));
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO_ADICION (cd_desc, codigo, nome) values (1, 'OPC', 'Mussarela')"));
    // An empty note must not produce an Obs line, as the expected text for key 2 shows.
    db.executar(QStringLiteral("insert into MESAS_DESCRICAO (cd_desc, nome, obs) values (2, 'X-Tudo', '')"));
    db.executar(QStringLiteral("insert into MESAS_DESCRICAO_ADICION (cd_desc, codigo, nome) values (2, 'ADICIONAL', 'Ovo')"));
    db.executar(QStringLiteral("insert into COMANDA_DESCRICAO (cd_desc, descricao, obs) values (3, 'Chopp', 'gelado')"));
    db.executar(QStringLiteral("insert into PDV_DESCRICAO (cd_desc, descricao) values (4, 'Agua')"));
    db.executar(QStringLiteral("insert into IFOOD_PEDIDOS_DESCRICAO (cd_desc, nome, complemento) values (5, 'Acai', '')"));

    // The separators are mixed: the note follows a carriage return and line feed, while options
    // and additions follow a lone carriage return. The trailing blank of 'Pizza G ' is dropped
    // before the note is joined.
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("1"), QStringLiteral("DELIVERY")),
              QStringLiteral("Pizza G\r\nObs: bem assada\rCalabresa\rMussarela\r+Adicional: Bacon"));
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("2"), QStringLiteral("MESA")), QStringLiteral("X-Tudo\r+Adicional: Ovo"));
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("3"), QStringLiteral("COMANDA")), QStringLiteral("Chopp\r\nObs: gelado"));
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("4"), QStringLiteral("PDV")), QStringLiteral("Agua"));
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("5"), QStringLiteral("IFOOD")), QStringLiteral("Acai"));
    // Another module's key or an unknown word never gives a previous item's text.
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("2"), QStringLiteral("DELIVERY")), QString());
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("1"), QStringLiteral("BALCAO")), QString());
    // A key that is not a plain number gives an empty text here, whereas Lancar_Monitor_Producao
    // throws for such a key.
    EXPECT_EQ(Descricao_Item_Completa(QStringLiteral("1 or 1=1"), QStringLiteral("MESA")), QString());
}

// The order total adds the lines of P1: 2 + 1.25 + 0.5 = 3.75. The preparation total keeps just
// the products marked with preparo 1, here code 10: 2 + 0.5 = 2.5. Both come back as text with a
// decimal comma and no trailing zeros. The 9 of order P2 must not enter either sum.
TEST(MonitorProducao, QuantidadesDoPedido) {
    BancoAtual db;
    cadastro(db);
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO (orderid, codigo, quantidade) values ('P1', '10', 2)"));
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO (orderid, codigo, quantidade) values ('P1', '20', 1.25)"));
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO (orderid, codigo, quantidade) values ('P1', '10', 0.5)"));
    db.executar(QStringLiteral("insert into PEDIDOS_DESCRICAO (orderid, codigo, quantidade) values ('P2', '10', 9)"));
    EXPECT_EQ(Qtd_Itens_Pedido(QStringLiteral("P1")), QStringLiteral("3,75"));
    EXPECT_EQ(Qtd_Itens_Preparo(QStringLiteral("P1")), QStringLiteral("2,5"));
    // An order without items gives the text 0, not an empty string.
    EXPECT_EQ(Qtd_Itens_Pedido(QStringLiteral("P9")), QStringLiteral("0"));
    // The quotes are part of the order id being looked up. No order has that id, so the sum is 0.
    EXPECT_EQ(Qtd_Itens_Preparo(QStringLiteral("P1' or '1'='1")), QStringLiteral("0"));
}

// The host comes from the shared settings, which are reset before and after the test so that
// neither an earlier value nor this one crosses into another test.
TEST(MonitorProducaoJanela, SetoresAbremAPaginaDoHost) {
    Reiniciar_Variaveis();
    Variaveis().movimento.Ip_Servidor_Comanda = QStringLiteral("cozinha-pc");
    Tform_monitor_producao f;
    QList<QUrl> abertas;
    // Replacing abrirPagina records the addresses instead of opening a browser. It is set before
    // show so that a page opened during start-up would be caught too.
    f.abrirPagina = [&](const QUrl &u) { abertas << u; };
    f.show();
    EXPECT_TRUE(abertas.isEmpty());  // nothing opens by itself
    EXPECT_EQ(f.Panel5()->text(), QStringLiteral("Monitor de Produção"));
    const struct {
        const char *botao, *titulo, *url;
    } casos[] = {
        {"LANCHONETE", ":: LANCHONETE ::", "http://cozinha-pc:6077/m?chave=lanchonete"},
        {"COZINHA", ":: COZINHA ::", "http://cozinha-pc:6077/m?chave=cozinha"},
        {"BEBIDAS", ":: BEBIDAS ::", "http://cozinha-pc:6077/m?chave=bebidas"},
        {"CHURRASCO", ":: CHURRASCO ::", "http://cozinha-pc:6077/m?chave=churrasco"},
        {"CHAPA", ":: CHAPA ::", "http://cozinha-pc:6077/m?chave=chapa"},
        {"PIZZA", ":: PIZZA ::", "http://cozinha-pc:6077/m?chave=pizza"},
    };
    for (const auto &c : casos) {
        QPushButton *b = f.Botao(QLatin1String(c.botao));
        ASSERT_NE(b, nullptr) << c.botao;
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(f.Panel5()->text(), QLatin1String(c.titulo));
        // This has to stop the test, because last() on an empty list is not allowed.
        ASSERT_FALSE(abertas.isEmpty());
        EXPECT_EQ(abertas.last().toString(), QLatin1String(c.url));
    }
    // Six clicks and six addresses: a button that opened its page twice would pass the checks
    // inside the loop and fail here.
    EXPECT_EQ(abertas.size(), 6);
    f.close();
    Reiniciar_Variaveis();
}

TEST(MonitorProducaoJanela, EscEFecharFecham) {
    for (bool esc : {true, false}) {
        Tform_monitor_producao f;
        f.abrirPagina = [](const QUrl &) {};
        f.show();
        QPushButton *b = f.Botao(QStringLiteral("CHAPA"));
        // The key is sent to a sector button, not to the window. A push button ignores Escape, so
        // the event climbs to the dialog, which rejects; this is what happens when the operator
        // has just used a button.
        if (esc) QTest::keyClick(b, Qt::Key_Escape);
        else QTest::mouseClick(f.Botao(QStringLiteral("FECHAR")), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
}

// The offsets are half of what the main window leaves over around a window of 1024 by 768: (1366 -
// 1024) / 2 = 171 and (900 - 768) / 2 = 66. A change of the monitor's size changes both numbers.
TEST(MonitorProducaoJanela, CentraNaJanelaPrincipalLarga) {
    QWidget principal;
    principal.setGeometry(0, 0, 1366, 900);
    Tform_monitor_producao f(&principal);
    f.abrirPagina = [](const QUrl &) {};
    f.show();
    EXPECT_EQ(f.pos(), principal.pos() + QPoint(171, 66));
    // Some platforms never activate a test window, and then no widget has focus. The check
    // therefore applies only when some widget does.
    EXPECT_TRUE(f.Botao(QStringLiteral("COZINHA"))->hasFocus() || !QApplication::focusWidget());
    f.close();
}

// ---- two workstations launching items at the same time

namespace {

// This variable carries the database address to the second process, and its mere presence makes
// that process register the workstation test.
const char *kVarMonitor = "VELKARO_TESTE_MONITOR_ENDERECO";
constexpr int kLancamentos = 150;

// After its first launch each workstation says so in the file `meu` and waits for the other's
// `dela`: the two then launch at the same time however the machine schedules them, and each
// one's later numbers come after the other's first.
void lancarMuitos(int base, const QString &meu, const QString &dela) {
    for (int i = 0; i < kLancamentos; ++i) {
        // Code 10 has a destination, so each launch writes one row and takes one number. The
        // totals checked at the end depend on that.
        Lancar_Monitor_Producao(item(QString::number(base + i), QStringLiteral("10")));
        if (i > 0) continue;
        QFile(meu).open(QIODevice::WriteOnly);
        QElapsedTimer espera;
        espera.start();
        while (!QFile::exists(dela)) {
            // ASSERT_LT returns from this function only, and the caller carries on. In the second
            // process the failure shows up as a nonzero exit code, which the main test checks.
            ASSERT_LT(espera.elapsed(), 60000) << "a outra estação não lançou";
            QThread::usleep(500);
        }
    }
}

// The other workstation: its own connection, its own items, started by the signal file.
void estacaoMonitor() {
    // Runs in the second process. It opens its own connection, reports ready through one file,
    // waits for the start file and then launches its items, so connection time does not eat into
    // the period when both are launching.
    PastaTeste pasta;
    TDM2 dm;
    dm.banco.SetDatabaseName(qEnvironmentVariable(kVarMonitor));
    dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_MONITOR_SENHA"));
    dm.banco.Open();
    // Lancar_Monitor_Producao receives no connection, so the global DM2 has to point to this one
    // before the first launch. It is cleared at the end because dm is destroyed when the function
    // returns.
    DM2 = &dm;
    const QString largada = qEnvironmentVariable("VELKARO_TESTE_MONITOR_LARGADA");
    // Connected and waiting: the other side gives the start only now, however slow this start-up.
    QFile(largada + QStringLiteral(".pronta")).open(QIODevice::WriteOnly);
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(largada) && espera.elapsed() < 60000) QThread::usleep(500);
    // Keys start at 200000 here and at 100000 in the main process. With 150 launches each the
    // ranges cannot meet, so no launch overwrites the other side's row. The two file names are
    // passed in the opposite order on the other side.
    lancarMuitos(200000, largada + QStringLiteral(".lancou_b"), largada + QStringLiteral(".lancou_a"));
    DM2 = nullptr;
}

// The constant exists for the side effect of its initialiser, which runs before main, as
// registration must precede RUN_ALL_TESTS. In an ordinary run the variable is empty and the
// workstation test does not exist, so it cannot start without a database address.
[[maybe_unused]] const bool kMonitorRegistrado = [] {
    if (qEnvironmentVariableIsEmpty(kVarMonitor)) return false;
    ::testing::RegisterTest("EstacaoMonitor", "LancaItens", nullptr, nullptr, __FILE__, __LINE__, []() -> ::testing::Test * {
        struct T : ::testing::Test {
            void TestBody() override { estacaoMonitor(); }
        };
        // Ownership passes to the test framework, which deletes the object after running it.
        return new T;
    });
    return true;
}();

} // namespace

// Starts this same executable again as a second workstation and lets both launch against one
// server database. The order is fixed: catalogue first, then the child, its ready file, the start
// file, this side's launches, the child's end and finally the counts. Counting before the child
// ends would miss rows.
TEST(MonitorProducaoConcorrente, DuasEstacoesNuncaTiramAMesmaSequencia) {
    BancoServidorTeste banco(QStringLiteral("monitor.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ServidorFirebird &servidor = banco.servidor();
    const EnderecoBanco e = banco.endereco();
    TDM2 &dm = banco.dm();
    // The second workstation needs this catalogue too: without the group's destination its
    // launches would write no rows.
    for (const char *sql : {"insert into grupos (grupo, destino_impressao) values ('LANCHES', 'Cozinha')",
                            "insert into produtos (codigo, nome, grupo) values ('10', 'X-Burguer', 'LANCHES')"}) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QString::fromUtf8(sql));
        q->ExecSQL();
    }

    // Declared before the process, so it is destroyed after it and the signal folder outlives the
    // child.
    QTemporaryDir sinal;
    const QString largada = sinal.filePath(QStringLiteral("largada"));
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarMonitor), e.nomeConexao());
    env.insert(QStringLiteral("VELKARO_TESTE_MONITOR_SENHA"), servidor.senha());
    env.insert(QStringLiteral("VELKARO_TESTE_MONITOR_LARGADA"), largada);
    filho.setProcessEnvironment(env);
    // Errors and normal output arrive in one stream, so the readAll in the failure messages shows
    // both.
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoMonitor.*")});
    ASSERT_TRUE(filho.waitForStarted(10000));
    // The wait also ends if the child dies, which avoids sitting out the whole limit; the next
    // assertion then tells the two outcomes apart. qWaitFor keeps processing events, which lets
    // QProcess notice that the child has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(largada + QStringLiteral(".pronta")) || filho.state() == QProcess::NotRunning; },
                                kPrazoTeste))
        << "a outra estação não ficou pronta";
    ASSERT_TRUE(QFile::exists(largada + QStringLiteral(".pronta"))) << filho.readAll().toStdString();
    QFile(largada).open(QIODevice::WriteOnly);
    lancarMuitos(100000, largada + QStringLiteral(".lancou_a"), largada + QStringLiteral(".lancou_b"));
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitCode(), 0) << filho.readAll().toStdString();

    auto valor = [&](const QString &sql) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsString();
    };
    EXPECT_EQ(valor(QStringLiteral("select count(*) from monitor_producao")), QString::number(2 * kLancamentos));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct sequencia) from monitor_producao")), QString::number(2 * kLancamentos));
    // With 300 rows and 300 distinct numbers, a maximum of 300 means the numbers are exactly 1 to
    // 300: none repeated and none lost between the workstations.
    EXPECT_EQ(valor(QStringLiteral("select max(sequencia) from monitor_producao")), QString::number(2 * kLancamentos));
    // Both ran at once: the numbers of each workstation interleave (each waited for the other's
    // first).
    EXPECT_LT(valor(QStringLiteral("select min(sequencia) from monitor_producao where cd_desc >= 200000")).toInt(),
              valor(QStringLiteral("select max(sequencia) from monitor_producao where cd_desc < 200000")).toInt());
}
