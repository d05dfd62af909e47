// The record writer, the delete writer, the cloud-only writer and the outbox replay, against a
// real Firebird database and a real MariaDB server.
#include "shell/banco/chave_primaria.h"
#include "shell/banco/comandos_preparados.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/registro/gravar_registro.h"
#include "shell/banco/leitura.h"
#include "shell/registro/sql_pendente.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

const QString kNuvem = QStringLiteral("MyConnection_Servidor");

class Gravar : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        {
            QSqlDatabase db = s.conexao(kNuvem);
            ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        }
        nuvem(QStringLiteral("DROP TABLE IF EXISTS teste_gravar"));
        nuvem(QStringLiteral("CREATE TABLE teste_gravar (Id int(11) NOT NULL AUTO_INCREMENT, CODIGO int(11) DEFAULT NULL, "
                             "NOME varchar(255) DEFAULT NULL, OBS longtext, VALOR decimal(18,4) DEFAULT NULL, "
                             "DATA date DEFAULT NULL, DATA_ENTREGA date DEFAULT NULL, HORA time DEFAULT NULL, "
                             "MODULO varchar(255) DEFAULT NULL, ID_ITEM int(11) DEFAULT NULL, PRIMARY KEY (Id)) "
                             "ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci"));
        banco_ = std::make_unique<BancoTeste>();
        banco_->executar(QStringLiteral("CREATE TABLE TESTE_GRAVAR (CODIGO INTEGER, NOME D_STRING, OBS BLOB SUB_TYPE TEXT, "
                                        "VALOR MOEDA, DATA DATE, DATA_ENTREGA DATE, HORA TIME, MODULO D_STRING, ID_ITEM INTEGER)"));
        Modo_Nuvem() = TModoNuvem{};
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Replicar_Nuvem = 1;
        Modo_Nuvem().Conectado_Nuvem = true;
        Registro_Gravar().Limpar();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Registro_Gravar().Limpar();
        banco_.reset();
        Modo_Nuvem() = TModoNuvem{};
        QSqlDatabase::removeDatabase(kNuvem);
    }

    static bool nuvem(const QString &sql, QString *erro = nullptr) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        const bool ok = q.exec(sql);
        if (!ok && erro) *erro = q.lastError().text();
        EXPECT_TRUE(ok || erro) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    static QVariant nuvemValor(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }
    static void nuvemFora() { QSqlDatabase::database(kNuvem, false).close(); }
    static void nuvemDeVolta() { ASSERT_TRUE(QSqlDatabase::database(kNuvem, false).open()); }

    QString local(const QString &sql) { return banco_->valor(sql); }
    int pendentes() { return local(QStringLiteral("select count(*) from SQL_PENDENTE")).toInt(); }
    QStringList filaPendente() {
        auto q = banco_->dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("select ID, SQL from SQL_PENDENTE order by ID"));
        q->Open();
        QStringList l;
        for (; !q->Eof(); q->Next()) {
            const QVariant v = q->FieldByName(QStringLiteral("SQL")).Value();
            l << (v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
        }
        return l;
    }

    // One record of TESTE_GRAVAR through the writer.
    bool gravar(int codigo, const QString &nome, const QString &modulo = QStringLiteral("PDV")) {
        Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), nome, false);
        Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("VALOR"), *Currency::parseSql("12.3456"), false);
        Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("DATA"), QDate(2024, 3, 15), false);
        Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("MODULO"), modulo, false);
        // Set before each key call, as every caller does: the writer puts it back to 0.
        Modo_Nuvem().Replicar_Nuvem = replicar_;
        return Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), codigo, true);
    }
    int replicar_ = 1;

    std::unique_ptr<BancoTeste> banco_;
};

TEST_F(Gravar, UpdatesWhenTheKeyExistsAndInsertsOtherwiseOnBothSides) {
    ASSERT_TRUE(gravar(7, QStringLiteral("primeiro")));
    ASSERT_TRUE(gravar(7, QStringLiteral("segundo")));
    ASSERT_TRUE(gravar(8, QStringLiteral("outro")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("2"));
    EXPECT_EQ(local(QStringLiteral("select NOME from TESTE_GRAVAR where CODIGO = 7")), QStringLiteral("segundo"));
    EXPECT_EQ(local(QStringLiteral("select VALOR from TESTE_GRAVAR where CODIGO = 7")).left(7), QStringLiteral("12.3456"));
    EXPECT_EQ(local(QStringLiteral("select DATA from TESTE_GRAVAR where CODIGO = 7")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 2);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar where CODIGO = 7")).toString(), QStringLiteral("segundo"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select VALOR from teste_gravar where CODIGO = 7")).toString(), QStringLiteral("12.3456"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select DATA from teste_gravar where CODIGO = 7")).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_TRUE(Registro_Gravar().pares.empty());
}

TEST_F(Gravar, ExtraKeyConditionAppliesToOneCallOnly) {
    ASSERT_TRUE(gravar(5, QStringLiteral("pdv"), QStringLiteral("PDV")));
    // The same key under another module: the condition makes it a record of its own.
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("mesa"), false);
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("MODULO"), QStringLiteral("MESA"), false);
    Complemento_Where(QStringLiteral("MODULO"), QStringLiteral("MESA"));
    Modo_Nuvem().Replicar_Nuvem = 1;
    ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 5, true));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR where CODIGO = 5")), QStringLiteral("2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 5")).toInt(), 2);
    EXPECT_TRUE(Registro_Gravar().condicoes.empty());

    // Update under the condition touches only its row, locally and in the cloud.
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("mesa 2"), false);
    Complemento_Where(QStringLiteral("MODULO"), QStringLiteral("MESA"));
    Modo_Nuvem().Replicar_Nuvem = 1;
    ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 5, true));
    EXPECT_EQ(local(QStringLiteral("select NOME from TESTE_GRAVAR where MODULO = 'PDV'")), QStringLiteral("pdv"));
    EXPECT_EQ(local(QStringLiteral("select NOME from TESTE_GRAVAR where MODULO = 'MESA'")), QStringLiteral("mesa 2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar where MODULO = 'PDV'")).toString(), QStringLiteral("pdv"));

    // A hostile condition value matches nothing and deletes nothing.
    Complemento_Where(QStringLiteral("MODULO"), QStringLiteral("x' or '1'='1"));
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 5);
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR where CODIGO = 5")), QStringLiteral("2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 5")).toInt(), 2);

    // Delete under the condition, then the condition is gone: the next delete takes the key alone.
    Complemento_Where(QStringLiteral("MODULO"), QStringLiteral("MESA"));
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 5);
    EXPECT_EQ(local(QStringLiteral("select MODULO from TESTE_GRAVAR where CODIGO = 5")), QStringLiteral("PDV"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 5")).toInt(), 1);
    EXPECT_TRUE(Registro_Gravar().condicoes.empty());
    ASSERT_TRUE(gravar(5, QStringLiteral("sem condição"), QStringLiteral("PDV")));
    EXPECT_EQ(local(QStringLiteral("select NOME from TESTE_GRAVAR where CODIGO = 5")), QStringLiteral("sem condição"));
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 5);
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 0);
}

TEST_F(Gravar, CloudModes) {
    struct Caso {
        int estacao, replicacao, replicar;
        bool local, nuvem;
    } casos[] = {
        {1, 1, 1, true, false},  // local only, whatever the caller asks
        {1, 1, 0, true, false},
        {2, 1, 1, true, false},  // the store has no cloud configured
        {2, 2, 0, true, false},  // this write is not mirrored
        {2, 2, 1, true, true},   // local and cloud
        {3, 2, 0, false, true},  // cloud only: mirrored even when the caller said no
    };
    int codigo = 100;
    for (const Caso &c : casos) {
        ++codigo;
        Modo_Nuvem().Nivel_Estacao = c.estacao;
        Modo_Nuvem().Nivel_Replicacao = c.replicacao;
        replicar_ = c.replicar;
        ASSERT_TRUE(gravar(codigo, QStringLiteral("modo")));
        const QString onde = QStringLiteral(" where CODIGO = %1").arg(codigo);
        EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR") + onde).toInt(), c.local ? 1 : 0) << codigo;
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar") + onde).toInt(), c.nuvem ? 1 : 0) << codigo;
        // Never left set for an unrelated later write.
        EXPECT_EQ(Modo_Nuvem().Replicar_Nuvem, 0) << codigo;
        Modo_Nuvem().Replicar_Nuvem = c.replicar;
        Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), codigo);
        EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR") + onde).toInt(), 0) << codigo;
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar") + onde).toInt(), 0) << codigo;
    }
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(Gravar, EveryDateValueReachesTheCloudAsADate) {
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("data"), QDate(2024, 3, 15), false);
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("DATA_ENTREGA"), QDate(2023, 12, 31), false);
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("HORA"), QTime(23, 59, 58), false);
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("ID_ITEM"), 15, false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 1, true));
    EXPECT_EQ(nuvemValor(QStringLiteral("select date_format(DATA, '%Y-%m-%d') from teste_gravar")).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select date_format(DATA_ENTREGA, '%Y-%m-%d') from teste_gravar")).toString(),
              QStringLiteral("2023-12-31"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select time_format(HORA, '%H:%i:%s') from teste_gravar")).toString(), QStringLiteral("23:59:58"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select ID_ITEM from teste_gravar")).toInt(), 15);
    EXPECT_EQ(local(QStringLiteral("select DATA_ENTREGA from TESTE_GRAVAR")), QStringLiteral("31/12/2023"));

    // The statements themselves, as queued.
    const std::vector<TParSql> pares = {{QStringLiteral("DATA_MOVIMENTO"), QDate(2024, 3, 15)},
                                        {QStringLiteral("DATA_EMISSAO"), QDate(2024, 1, 2)},
                                        {QStringLiteral("ID"), 15}};
    EXPECT_EQ(Sql_Nuvem_Insert(QStringLiteral("PDV"), pares),
              QStringLiteral("insert into pdv (DATA_MOVIMENTO,DATA_EMISSAO,ID) values ('2024-03-15','2024-01-02',15)"));
}

TEST_F(Gravar, CloudDownQueuesOneStatementAndTheReplayRunsIt) {
    nuvemFora();
    ASSERT_TRUE(gravar(9, QStringLiteral("fila")));
    EXPECT_EQ(local(QStringLiteral("select NOME from TESTE_GRAVAR where CODIGO = 9")), QStringLiteral("fila"));
    EXPECT_FALSE(Modo_Nuvem().Conectado_Nuvem);
    QStringList fila = filaPendente();
    ASSERT_EQ(fila.size(), 1);
    EXPECT_TRUE(fila[0].startsWith(QStringLiteral("insert into teste_gravar ("))) << fila[0].toStdString();

    // While the cloud is down the replay does nothing.
    EXPECT_FALSE(Replicar_SQL_Pendente().conectado);
    EXPECT_EQ(pendentes(), 1);

    // The same record again: its update is queued after the insert.
    ASSERT_TRUE(gravar(9, QStringLiteral("fila 2")));
    fila = filaPendente();
    ASSERT_EQ(fila.size(), 2);
    EXPECT_TRUE(fila[1].startsWith(QStringLiteral("update teste_gravar set "))) << fila[1].toStdString();
    EXPECT_TRUE(fila[1].endsWith(QStringLiteral(" where CODIGO=9"))) << fila[1].toStdString();

    nuvemDeVolta();
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_TRUE(r.conectado);
    EXPECT_EQ(r.executados, 2);
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar where CODIGO = 9")).toString(), QStringLiteral("fila 2"));
}

TEST_F(Gravar, FailingReplayedStatementKeepsItsRowAndTheOthersRun) {
    const qint64 a = Enfileirar_SQL_Pendente(QStringLiteral("insert into teste_gravar (CODIGO, NOME) values (1, 'um')"));
    const qint64 b = Enfileirar_SQL_Pendente(QStringLiteral("insert into tabela_que_nao_existe (x) values (1)"));
    const qint64 c = Enfileirar_SQL_Pendente(QStringLiteral("insert into teste_gravar (CODIGO, NOME) values (2, 'dois')"));
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.executados, 2);
    EXPECT_EQ(r.falhas, 1);
    EXPECT_FALSE(r.ultimoErro.isEmpty());
    EXPECT_EQ(filaPendente(), QStringList{QStringLiteral("insert into tabela_que_nao_existe (x) values (1)")});
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(NOME order by CODIGO) from teste_gravar")).toString(), QStringLiteral("um,dois"));
    QFile diag(banco_->pasta().arquivo(QStringLiteral("SQL_PENDENTE.txt")));
    ASSERT_TRUE(diag.open(QIODevice::ReadOnly));
    EXPECT_TRUE(diag.readAll().contains("tabela_que_nao_existe"));

    // Once the cloud can take it, the next replay runs it and empties the outbox.
    nuvem(QStringLiteral("CREATE TABLE tabela_que_nao_existe (x int)"));
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 1);
    EXPECT_EQ(pendentes(), 0);
    nuvem(QStringLiteral("DROP TABLE tabela_que_nao_existe"));
}

TEST_F(Gravar, RowTakenByAnotherWorkstationIsNotReplayedTwice) {
    const qint64 um = Enfileirar_SQL_Pendente(QStringLiteral("insert into teste_gravar (CODIGO) values (1)"));
    Enfileirar_SQL_Pendente(QStringLiteral("insert into teste_gravar (CODIGO) values (2)"));
    // Another workstation, on its own connection, has taken the first row and is sending it.
    std::atomic<bool> tomou{false};
    std::atomic<bool> ok{false};
    const QString caminho = banco_->caminho();
    std::thread outra([&] {
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("outra_estacao"));
            c.setDatabaseName(caminho);
            c.setUserName(QStringLiteral("SYSDBA"));
            c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (c.open() && c.transaction()) {
                QSqlQuery q(c);
                ok = q.exec(QStringLiteral("delete from SQL_PENDENTE where ID = %1").arg(um)) && q.numRowsAffected() == 1;
                q.finish();
                tomou = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                c.commit();
            }
            tomou = true;
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    });
    while (!tomou) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const TResultadoReplay r = Replicar_SQL_Pendente();
    outra.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(r.executados, 1);
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 1")).toInt(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 2")).toInt(), 1);
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(Gravar, CloudStatementThatFailsWhileConnectedIsQueuedNotDropped) {
    nuvem(QStringLiteral("ALTER TABLE teste_gravar DROP COLUMN MODULO"));
    ASSERT_TRUE(gravar(3, QStringLiteral("sem coluna na nuvem")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("1"));
    ASSERT_EQ(pendentes(), 1);
    EXPECT_TRUE(filaPendente()[0].startsWith(QStringLiteral("insert into teste_gravar")));
    nuvem(QStringLiteral("ALTER TABLE teste_gravar ADD COLUMN MODULO varchar(255)"));
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select MODULO from teste_gravar where CODIGO = 3")).toString(), QStringLiteral("PDV"));
}

TEST_F(Gravar, HostileValuesRoundTripThroughLocalCloudAndOutbox) {
    const QStringList hostis = {
        QStringLiteral("O'Brien"),
        QStringLiteral("'; delete from teste_gravar; --"),
        QStringLiteral("a\\'; drop table TESTE_GRAVAR; -- \\"),
        QStringLiteral("\\"),
        QStringLiteral("x' or '1'='1"),
        QStringLiteral("linha\nnova; \"aspas\" `crase` /* */ #"),
        QStringLiteral("Coração de frango à parmegiana"),
        QString(250, QLatin1Char('\'')),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("'; --"),
    };
    const QString longo = QString(60000, QLatin1Char('\\')) + QStringLiteral("';--") + QString(60000, QLatin1Char('x'));
    for (bool fora : {false, true}) {
        if (fora) nuvemFora();
        int codigo = fora ? 200 : 100;
        for (const QString &h : hostis) {
            ++codigo;
            Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), h, false);
            Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("OBS"), h + longo, false);
            Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("MODULO"), TValorSql::Nulo(), false);
            Modo_Nuvem().Replicar_Nuvem = 1;
            ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), codigo, true));
            // Written twice: the second goes through the update.
            Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), h, false);
            Modo_Nuvem().Replicar_Nuvem = 1;
            ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), codigo, true));
        }
        if (fora) {
            EXPECT_EQ(pendentes(), 2 * hostis.size());
            nuvemDeVolta();
            const TResultadoReplay r = Replicar_SQL_Pendente();
            EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
            EXPECT_EQ(pendentes(), 0);
        }
    }
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")).toInt(), 2 * hostis.size());
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 2 * hostis.size());
    auto q = banco_->dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select CODIGO, NOME, OBS, MODULO from TESTE_GRAVAR order by CODIGO"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int codigo = q->FieldByName(QStringLiteral("CODIGO")).AsInteger();
        const QString esperado = hostis.at(codigo % 100 - 1);
        EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), esperado.trimmed()) << codigo;
        const QVariant obs = q->FieldByName(QStringLiteral("OBS")).Value();
        EXPECT_EQ(obs.typeId() == QMetaType::QByteArray ? QString::fromUtf8(obs.toByteArray()) : obs.toString(), esperado + longo);
        EXPECT_TRUE(q->FieldByName(QStringLiteral("MODULO")).IsNull());
        QSqlQuery n(QSqlDatabase::database(kNuvem));
        ASSERT_TRUE(n.exec(QStringLiteral("select NOME, OBS, MODULO from teste_gravar where CODIGO = %1").arg(codigo)));
        ASSERT_TRUE(n.next()) << codigo;
        EXPECT_EQ(n.value(0).toString(), esperado) << codigo;
        EXPECT_EQ(n.value(1).toString(), esperado + longo) << codigo;
        EXPECT_TRUE(n.value(2).isNull());
        EXPECT_FALSE(n.next()) << codigo;
    }
}

TEST_F(Gravar, TwoWorkstationsQueueingAtTheSameMomentGetDistinctIds) {
    // A second workstation on the same database.
    TDM2 outra;
    EnderecoBanco e;
    e.embutido = true;
    e.caminho = banco_->caminho();
    outra.Conectar(e, QStringLiteral("SYSDBA"), QString());
    TDM2 *esta = DM2;

    // This one queues inside an open block and has not committed when the other queues.
    esta->IBTransaction1.StartTransaction();
    const qint64 a = Enfileirar_SQL_Pendente(QStringLiteral("select 1"));
    Liberar_Queries();
    DM2 = &outra;
    const qint64 b = Enfileirar_SQL_Pendente(QStringLiteral("select 2"));
    Liberar_Queries();
    DM2 = esta;
    esta->IBTransaction1.Commit();
    EXPECT_NE(a, b);
    EXPECT_EQ(local(QStringLiteral("select count(distinct ID) from SQL_PENDENTE")), QStringLiteral("2"));
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 2);
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(Gravar, FullBufferIsAnErrorAndNothingLeaksIntoTheNextRecord) {
    for (int i = 0; i < TGravar_Registro::kMaximoCampos; ++i)
        Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("x"), false);
    EXPECT_THROW(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 1, true), ErroGravacao);
    EXPECT_TRUE(Registro_Gravar().pares.empty());
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("0"));

    // A name that is not an identifier is refused before any statement is built.
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("x"), false);
    EXPECT_THROW(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO=1 or 1"), 1, true), ErroGravacao);
    EXPECT_THROW(Complemento_Where(QStringLiteral("1=1;--"), 1), ErroGravacao);
    EXPECT_TRUE(Registro_Gravar().pares.empty());

    // An error of the local count leaves nothing behind either.
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("perdido"), false);
    EXPECT_THROW(Gravar_Registro(QStringLiteral("TABELA_INEXISTENTE"), QStringLiteral("CODIGO"), 1, true), ErroBanco);
    ASSERT_TRUE(gravar(1, QStringLiteral("limpo")));
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar where CODIGO = 1")).toString(), QStringLiteral("limpo"));
}

TEST_F(Gravar, FailedLocalInsertIsReportedAndNothingGoesToTheCloud) {
    // Longer than the 250 characters of the column.
    Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QString(300, QLatin1Char('n')), false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_FALSE(Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 4, true));
    ASSERT_EQ(dialogosTeste().mensagens().size(), 2u);
    EXPECT_TRUE(dialogosTeste().mensagens()[1].texto.startsWith(QStringLiteral("insert into teste_gravar (NOME,CODIGO)")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 0);
    EXPECT_EQ(pendentes(), 0);
    EXPECT_TRUE(Registro_Gravar().pares.empty());
}

TEST_F(Gravar, DeleteWithTheCloudDownIsQueued) {
    ASSERT_TRUE(gravar(11, QStringLiteral("apagar")));
    nuvemFora();
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 11);
    EXPECT_TRUE(Modo_Nuvem().Conectado_Nuvem);  // the delete writer leaves the flag alone
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("0"));
    EXPECT_EQ(filaPendente(), QStringList{QStringLiteral("delete from teste_gravar where CODIGO=11")});
    nuvemDeVolta();
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 0);
}

TEST_F(Gravar, CloudOnlyWorkstationOfflineQueuesAnUpsertThatReplaysOnce) {
    Modo_Nuvem().Nivel_Estacao = 3;
    nuvemFora();
    ASSERT_TRUE(gravar(12, QStringLiteral("só nuvem")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("0"));
    EXPECT_EQ(pendentes(), 2);
    nuvemDeVolta();
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 2);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 12")).toInt(), 1);
    // Replaying the same pair again (a replay cut short) neither duplicates nor loses the row.
    nuvemFora();
    ASSERT_TRUE(gravar(12, QStringLiteral("só nuvem 2")));
    nuvemDeVolta();
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 2);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar where CODIGO = 12")).toInt(), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar where CODIGO = 12")).toString(), QStringLiteral("só nuvem 2"));
}

TEST_F(Gravar, CloudOnlyWriter) {
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("NOME"), QStringLiteral("app"), false);
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("CODIGO"), 1, true);
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("NOME"), QStringLiteral("app 2"), false);
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("CODIGO"), 1, true);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_gravar")).toInt(), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar")).toString(), QStringLiteral("app 2"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("0"));

    // Disconnected: nothing written now, the buffer is empty, and the record waits in the outbox.
    nuvemFora();
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("NOME"), QStringLiteral("depois"), false);
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("CODIGO"), 2, true);
    EXPECT_TRUE(Registro_Gravar().pares.empty());
    EXPECT_EQ(pendentes(), 2);
    nuvemDeVolta();
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 2);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_gravar where CODIGO = 2")).toString(), QStringLiteral("depois"));

    // A store without a cloud keeps nothing.
    Modo_Nuvem().Nivel_Replicacao = 1;
    nuvemFora();
    Gravar_Registro_Nuvem(QStringLiteral("teste_gravar"), QStringLiteral("CODIGO"), 3, true);
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(Gravar, ServerClock) {
    Modo_Nuvem().Data_Servidor = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    Modo_Nuvem().Conectado_Nuvem = false;
    EXPECT_FALSE(Data_Hora_Servidor());
    EXPECT_EQ(Modo_Nuvem().Data_Servidor, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    Modo_Nuvem().Conectado_Nuvem = true;
    ASSERT_TRUE(Data_Hora_Servidor());
    EXPECT_LT(qAbs(Modo_Nuvem().Data_Servidor.secsTo(QDateTime::currentDateTime())), 120);
}

// MariaDB's usual collations take "abc", "ABC" and "ábc" for one text; Firebird does not. The cloud
// statements of the writer pick the same rows as the local ones: by key, by extra condition, in
// the cloud-only writer, in the set-based statements and in the outbox.
TEST_F(Gravar, TextoQueEscolheLinhasNaNuvemComparaComoNoBancoLocal) {
    const QStringList nomes = {QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("ábc")};
    const auto semear = [&] {
        nuvem(QStringLiteral("delete from teste_gravar"));
        banco_->executar(QStringLiteral("delete from TESTE_GRAVAR"));
        for (int i = 0; i < nomes.size(); ++i) {
            nuvem(QStringLiteral("insert into teste_gravar (CODIGO, NOME, MODULO) values (%1, '%2', 'Mesa')").arg(i + 1).arg(nomes[i]));
            banco_->executar(
                QStringLiteral("insert into TESTE_GRAVAR (CODIGO, NOME, MODULO) values (%1, '%2', 'Mesa')").arg(i + 1).arg(nomes[i]));
        }
    };
    // The cloud's codes by name, in the order of `nomes` ("-" for a row that is gone).
    const auto codigos = [&] {
        QStringList r;
        for (const QString &n : nomes) {
            QSqlQuery q(QSqlDatabase::database(kNuvem));
            q.prepare(QStringLiteral("select group_concat(CODIGO order by CODIGO) from teste_gravar where NOME = convert(? using utf8mb4) collate utf8mb4_bin"));
            q.addBindValue(n);
            EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
            r << (q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString());
        }
        return r.join(QLatin1Char(' '));
    };
    const auto gravarPorNome = [&](const QString &nome, int codigo) {
        Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), codigo, false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), nome, true);
    };

    semear();
    ASSERT_TRUE(gravarPorNome(QStringLiteral("abc"), 10));
    EXPECT_EQ(codigos(), QStringLiteral("10 2 3"));

    // A key the cloud has only in another case is a new row there, as it is here.
    semear();
    banco_->executar(QStringLiteral("delete from TESTE_GRAVAR where NOME = 'abc'"));
    nuvem(QStringLiteral("delete from teste_gravar where CODIGO = 1"));
    ASSERT_TRUE(gravarPorNome(QStringLiteral("abc"), 11));
    EXPECT_EQ(codigos(), QStringLiteral("11 2 3"));

    semear();
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("abc"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("2"));
    EXPECT_EQ(codigos(), QStringLiteral("- 2 3"));

    // An extra condition by text: MODULO 'MESA' is not 'Mesa'.
    semear();
    Complemento_Where(QStringLiteral("MODULO"), QStringLiteral("MESA"));
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("ABC"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("3"));
    EXPECT_EQ(codigos(), QStringLiteral("1 2 3"));

    // The cloud-only writer.
    semear();
    Gravar_Registro_Nuvem(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 22, false);
    EXPECT_EQ(Gravar_Registro_Nuvem(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("ABC"), true),
              TEnvioNuvem::Enviado);
    EXPECT_EQ(codigos(), QStringLiteral("1 22 3"));

    // A set-based statement: the values from its WHERE on pick rows exactly, the ones before it
    // are written as they are.
    semear();
    Enviar_Comando_Nuvem(QStringLiteral("update teste_gravar set NOME=? where NOME=? and MODULO=?"),
                         {QStringLiteral("ábc"), QStringLiteral("abc"), QStringLiteral("Mesa")});
    EXPECT_EQ(codigos(), QStringLiteral("- 2 1,3"));

    // Queued while the cloud is down, replayed later: the same rows.
    semear();
    nuvemFora();
    ASSERT_TRUE(gravarPorNome(QStringLiteral("ábc"), 33));
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("ABC"));
    EXPECT_EQ(pendentes(), 2);
    nuvemDeVolta();
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 2);
    EXPECT_EQ(codigos(), QStringLiteral("1 - 33"));

    // Trailing blanks do not count, as in Firebird's CHAR.
    semear();
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("ABC  "));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("2"));
    EXPECT_EQ(codigos(), QStringLiteral("1 - 3"));
}

} // namespace

namespace {

// The writer's statements on the local database during `f`, as sent.
QStringList comandosLocais(const std::function<void()> &f) {
    QStringList l;
    Observar_Comandos_Locais([&l](const QString &sql) { l << sql; });
    f();
    Observar_Comandos_Locais({});
    return l;
}

TEST_F(Gravar, UmaIdaAoBancoPorLinhaEOResultadoDeAntes) {
    nuvemFora();
    // Rows written in a unit, each in one statement: a new key, another, the first again.
    const QStringList comandos = comandosLocais([&] {
        ASSERT_TRUE(Executar_Unidade([&] {
            return gravar(1, QStringLiteral("um")) && gravar(2, QStringLiteral("dois")) && gravar(1, QStringLiteral("um de novo"));
        }));
    });
    QStringList registro;
    for (const QString &c : comandos)
        if (c.contains(QLatin1String("teste_gravar"), Qt::CaseInsensitive)) registro << c;
    ASSERT_EQ(registro.size(), 3) << registro.join(QLatin1Char('\n')).toStdString();
    for (const QString &c : registro) EXPECT_TRUE(c.startsWith(QLatin1String("update or insert"))) << c.toStdString();
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("2"));
    EXPECT_EQ(local(QStringLiteral("select NOME from TESTE_GRAVAR where CODIGO = 1")), QStringLiteral("um de novo"));
    // The outbox knows what each write was: two inserts, then the update of the first row.
    const QStringList fila = filaPendente();
    ASSERT_EQ(fila.size(), 3) << fila.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fila[0].startsWith(QLatin1String("insert"))) << fila[0].toStdString();
    EXPECT_TRUE(fila[1].startsWith(QLatin1String("insert"))) << fila[1].toStdString();
    EXPECT_TRUE(fila[2].startsWith(QLatin1String("update"))) << fila[2].toStdString();

    // Where the key alone does not pick one row the writer does as it always did: every row with
    // the key takes the values, none is added.
    banco_->executar(QStringLiteral("insert into TESTE_GRAVAR (CODIGO, NOME) values (9, 'a')"));
    banco_->executar(QStringLiteral("insert into TESTE_GRAVAR (CODIGO, NOME) values (9, 'b')"));
    const struct {
        const char *caso;
        std::function<bool()> gravar;
        const char *consulta;
        const char *esperado;
    } casos[] = {
        {"duas linhas com a chave", [&] { return gravar(9, QStringLiteral("as duas")); },
         "select count(*) || '/' || trim(min(NOME)) || '/' || trim(max(NOME)) from TESTE_GRAVAR where CODIGO = 9", "2/as duas/as duas"},
        {"dentro de uma unidade",
         [&] { return Executar_Unidade([&] { return gravar(9, QStringLiteral("na unidade")); }); },
         "select count(*) || '/' || trim(min(NOME)) || '/' || trim(max(NOME)) from TESTE_GRAVAR where CODIGO = 9", "2/na unidade/na unidade"},
        // A condition on a column that is not written: the count, then the update.
        {"condição fora dos pares",
         [&] {
             Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("NOME"), QStringLiteral("sem chave nos pares"), false);
             Complemento_Where(QStringLiteral("MODULO"), QStringLiteral("PDV"));
             return Gravar_Registro(QStringLiteral("TESTE_GRAVAR"), QStringLiteral("CODIGO"), 2, true);
         },
         "select NOME from TESTE_GRAVAR where CODIGO = 2", "sem chave nos pares"},
    };
    for (const auto &c : casos) {
        EXPECT_TRUE(c.gravar()) << c.caso;
        EXPECT_EQ(local(QString::fromLatin1(c.consulta)), QString::fromUtf8(c.esperado)) << c.caso;
    }
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_GRAVAR")), QStringLiteral("4"));
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}

// Inside a unit each table's statement is prepared once and run again for its next rows, with the
// other statements of the save (another table, the outbox) running between its runs; nothing is
// kept past the unit's block, whose end (commit, rollback, commit-retaining) ends the
// transaction a kept statement belongs to.
TEST_F(Gravar, ComandoPreparadoUmaVezNaUnidadeNaoPerdeOQueOutrosComandosGravamEntreSeusUsos) {
    nuvemFora();
    banco_->executar(QStringLiteral("CREATE TABLE TESTE_OUTRA (CODIGO INTEGER, NOME D_STRING, OBS BLOB SUB_TYPE TEXT)"));
    const auto outra = [](int codigo, const QString &nome, const TValorSql &obs) {
        Gravar_Registro(QStringLiteral("TESTE_OUTRA"), QStringLiteral("NOME"), nome, false);
        Gravar_Registro(QStringLiteral("TESTE_OUTRA"), QStringLiteral("OBS"), obs, false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(QStringLiteral("TESTE_OUTRA"), QStringLiteral("CODIGO"), codigo, true);
    };
    const auto lerTudo = [this] {
        return local(QStringLiteral("select cast(list(CODIGO || '=' || trim(NOME), ',') as varchar(4000)) from (select CODIGO, NOME from TESTE_GRAVAR "
                                    "order by CODIGO)")) +
               QStringLiteral(" | ") +
               local(QStringLiteral("select cast(list(CODIGO || '=' || trim(NOME) || '/' || cast(coalesce(OBS, '-') as "
                                    "varchar(100)), ',') as varchar(4000)) from (select CODIGO, NOME, OBS from TESTE_OUTRA order by CODIGO)"));
    };
    // What one select with a value reads inside the unit, run again between writes.
    const auto lerNaUnidade = [] {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select CODIGO, NOME from TESTE_GRAVAR where CODIGO >= ? order by CODIGO"));
        q->AddParam(1);
        q->Open();
        QStringList l;
        for (; !q->Eof(); q->Next()) l << q->Fields(0).AsString() + QLatin1Char('=') + q->Fields(1).AsString();
        return l.join(QLatin1Char(','));
    };
    int mantidosNaPrimeiraVolta = -1, mantidosNaSegunda = -1;
    QStringList lidos;
    const QStringList comandos = comandosLocais([&] {
        ASSERT_TRUE(Executar_Unidade([&] {
            if (!(gravar(1, QStringLiteral("um")) && outra(1, QStringLiteral("outra um"), QStringLiteral("obs 1")) &&
                  gravar(2, QStringLiteral("dois")) && outra(2, QStringLiteral("outra dois"), TValorSql::Nulo())))
                return false;
            lidos << lerNaUnidade();
            mantidosNaPrimeiraVolta = Comandos_Preparados();
            if (!(gravar(1, QStringLiteral("um de novo")) && outra(3, QStringLiteral("outra três"), QStringLiteral("obs 3")) &&
                  outra(2, QStringLiteral("outra dois de novo"), QStringLiteral("obs 2")) && gravar(3, QStringLiteral("três"))))
                return false;
            lidos << lerNaUnidade();
            mantidosNaSegunda = Comandos_Preparados();
            return true;
        }));
    });
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("1=um,2=dois"), QStringLiteral("1=um de novo,2=dois,3=três")}));
    // Prepared once each: more rows of the same tables keep no more statements.
    EXPECT_GT(mantidosNaPrimeiraVolta, 0);
    EXPECT_EQ(mantidosNaSegunda, mantidosNaPrimeiraVolta);
    EXPECT_EQ(Comandos_Preparados(), 0);
    EXPECT_EQ(lerTudo(), QStringLiteral("1=um de novo,2=dois,3=três | 1=outra um/obs 1,2=outra dois de novo/obs 2,3=outra três/obs 3"));
    EXPECT_EQ(pendentes(), 8);
    // Every row in one statement: none went the long way (a kept statement that failed would).
    for (const QString &c : comandos) EXPECT_FALSE(c.startsWith(QLatin1String("select count("))) << c.toStdString();

    // The next units run in transactions of their own: a rolled-back one leaves nothing, and the
    // one after it writes every row.
    EXPECT_FALSE(Executar_Unidade([&] { return gravar(4, QStringLiteral("desfeito")) && outra(4, QStringLiteral("desfeita"), QStringLiteral("x")) && false; }));
    EXPECT_EQ(Comandos_Preparados(), 0);
    const QStringList depois = comandosLocais([&] {
        ASSERT_TRUE(Executar_Unidade([&] {
            return gravar(2, QStringLiteral("dois de novo")) && outra(1, QStringLiteral("outra um de novo"), TValorSql::Nulo()) &&
                   gravar(5, QStringLiteral("cinco"));
        }));
        // A block opened by hand: the writer's commit-retaining after each row starts another
        // transaction, in which the next row is still written.
        DM2->IBTransaction1.StartTransaction();
        EXPECT_TRUE(outra(6, QStringLiteral("outra seis"), QStringLiteral("obs 6")));
        EXPECT_TRUE(outra(7, QStringLiteral("outra sete"), QStringLiteral("obs 7")));
        DM2->IBTransaction1.Rollback();
    });
    for (const QString &c : depois) EXPECT_FALSE(c.startsWith(QLatin1String("select count("))) << c.toStdString();
    EXPECT_EQ(lerTudo(), QStringLiteral("1=um de novo,2=dois de novo,3=três,5=cinco | 1=outra um de novo/-,2=outra dois de novo/obs 2,"
                                        "3=outra três/obs 3,6=outra seis/obs 6,7=outra sete/obs 7"));
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}

}  // namespace
