/*
 * Runs the shell's Firebird layer against real database files and checks what callers rely on: how
 * a file is found and created, when a write becomes durable, what a transaction block guarantees,
 * and how values go in as parameters and come back as fields. Most cases take a fresh database
 * from BancoTeste and work through its TDM2, whose queries share one connection and one
 * transaction. Whether work is committed is judged through a second TDM2 on the same file, since
 * the first sees its own pending rows. The address and login cases set up a PastaTeste before they
 * resolve anything.
 */
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "support/banco_teste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The last argument of Conectar is the permission to create the file, and the result tells whether
// one was created. Without the permission a missing file throws and stays missing; with it the
// call returns true, and a later call on the existing file returns false.
TEST(Dm2Conexao, EmptyProgramFolderCreatesAndOpensTheDatabase) {
    PastaTeste pasta;
    TDM2 dm;
    const EnderecoBanco e = Resolver_Endereco_Banco(QString(), QStringLiteral("banco.fdb"));
    ASSERT_TRUE(e.embutido);
    EXPECT_EQ(e.caminho, pasta.arquivo(QStringLiteral("banco.fdb")));
    EXPECT_THROW(dm.Conectar(e, QStringLiteral("SYSDBA"), QString()), ErroBanco);  // never made unasked
    EXPECT_FALSE(QFile::exists(e.caminho));
    EXPECT_TRUE(dm.Conectar(e, QStringLiteral("SYSDBA"), QString(), true));
    ASSERT_TRUE(dm.banco.Connected());
    dm.tb_Parametros.Open();
    ASSERT_EQ(dm.tb_Parametros.RecordCount(), 1);
    EXPECT_EQ(dm.tb_Parametros.FieldByName(QStringLiteral("caixa_status")).AsString(), QStringLiteral("FECHADO"));
    EXPECT_EQ(dm.tb_Parametros.FieldByName(QStringLiteral("CD_DESC")).AsInteger(), 0);
    dm.banco.Close();
    // The second start opens the same file and creates nothing.
    TDM2 outro;
    EXPECT_FALSE(outro.Conectar(e, QStringLiteral("SYSDBA"), QString(), true));
}

} // namespace

namespace {

// A second workstation's view: another connection to the same file.
QString lerPorOutraConexao(BancoTeste &banco, const QString &sql) {
    // A fresh TDM2 has its own connection and transaction, so it sees committed work alone.
    // Creation is not permitted in this call: a wrong path throws instead of quietly giving an
    // empty database.
    TDM2 outro;
    EnderecoBanco e;
    e.caminho = banco.caminho();
    outro.Conectar(e, QStringLiteral("SYSDBA"), QString());
    auto q = outro.Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

TEST(Dm2Transacao, AWriteIsDurableWhenExecSqlReturns) {
    BancoTeste banco;
    auto q = banco.dm().Nova_Consulta();
    // No StartTransaction precedes this, so ExecSQL has to commit by itself before it returns;
    // otherwise the other connection would find no row.
    q->SetSQL(QStringLiteral("insert into LOG (CD_DESC, NOME) values (1, 'abertura')"));
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    // The callers' commit-retaining has nothing left to do outside a block.
    banco.dm().IBTransaction1.CommitRetaining();
    EXPECT_EQ(lerPorOutraConexao(banco, QStringLiteral("select NOME from LOG")), QStringLiteral("abertura"));
}

TEST(Dm2Transacao, AnOpenDatasetKeepsItsRowsAcrossCommitsAndDeletes) {
    BancoTeste banco;
    for (int i = 1; i <= 3; ++i) banco.executar(QStringLiteral("insert into LOG (CD_DESC, NOME) values (%1, 'l%1')").arg(i));
    auto lista = banco.dm().Nova_Consulta();
    lista->SetSQL(QStringLiteral("select CD_DESC, NOME from LOG order by CD_DESC"));
    lista->Open();
    lista->Next();

    auto &t = banco.dm().IBTransaction1;
    t.StartTransaction();
    banco.executar(QStringLiteral("delete from LOG"));
    t.CommitRetaining();
    // CommitRetaining left the block open, so this insert belongs to it and becomes final at
    // Commit. The table then holds the single row 9, while the open list still has three rows,
    // stands on l2 and walks on to 3 and Eof: a dataset serves the result of its Open, not the
    // table's present state.
    banco.executar(QStringLiteral("insert into LOG (CD_DESC) values (9)"));
    t.Commit();

    EXPECT_EQ(lista->RecordCount(), 3);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("l2"));
    lista->Next();
    EXPECT_EQ(lista->FieldByName(QStringLiteral("CD_DESC")).AsInteger(), 3);
    lista->Next();
    EXPECT_TRUE(lista->Eof());
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOG")), QStringLiteral("1"));
}

TEST(Dm2Transacao, ABlockLandsWholeOrNotAtAll) {
    BancoTeste banco;
    auto &t = banco.dm().IBTransaction1;
    t.StartTransaction();
    EXPECT_TRUE(t.InTransaction());
    banco.executar(QStringLiteral("insert into LOG (CD_DESC) values (1)"));
    banco.executar(QStringLiteral("insert into LOG (CD_DESC) values (2)"));
    EXPECT_EQ(lerPorOutraConexao(banco, QStringLiteral("select count(*) from LOG")), QStringLiteral("0"));
    t.Rollback();
    EXPECT_FALSE(t.InTransaction());
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOG")), QStringLiteral("0"));

    t.StartTransaction();
    banco.executar(QStringLiteral("insert into LOG (CD_DESC) values (3)"));
    t.CommitRetaining();
    // CommitRetaining publishes the row to other connections yet keeps the block open. The block
    // still needs its Commit or Rollback, and a StartTransaction before that throws, as blocks do
    // not nest.
    EXPECT_TRUE(t.InTransaction());
    EXPECT_EQ(lerPorOutraConexao(banco, QStringLiteral("select count(*) from LOG")), QStringLiteral("1"));
    EXPECT_THROW(t.StartTransaction(), ErroBanco);
    t.Commit();
}

TEST(Dm2Transacao, AFailedStatementInsideABlockLeavesTheBlockUsable) {
    BancoTeste banco;
    auto &t = banco.dm().IBTransaction1;
    t.StartTransaction();
    banco.executar(QStringLiteral("insert into LOG (CD_DESC) values (1)"));
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into LOG (NAO_EXISTE) values (1)"));
    try {
        q->ExecSQL();
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco &e) {
        // An SQL error must not pass for a lost connection, and this flag tells them apart.
        // mensagem() opens with a fixed Portuguese sentence, while textoServidor() keeps the
        // server's own words, here with the unknown column's name.
        EXPECT_FALSE(e.conexaoPerdida());
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro no banco de dados"))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.textoServidor().toUpper().contains(QLatin1String("NAO_EXISTE"))) << e.textoServidor().toStdString();
    }
    t.Commit();
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOG")), QStringLiteral("1"));
}

// Why the shared transaction keeps a statement prepared only for the block it was prepared in:
// Qt's driver ties the statement to the transaction of its preparation. Run again in the next
// block it is refused; prepared with no block open, a statement that returns a row keeps a
// transaction of its own, so what it writes inside a block outlives the block's rollback.
TEST(Dm2Transacao, AStatementPreparedByQtsDriverBelongsToTheTransactionItWasPreparedIn) {
    BancoTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE TESTE_PREPARADO (K INTEGER, V VARCHAR(20))"));
    QSqlDatabase db = banco.dm().banco.conexao();
    const QString sql = QStringLiteral("update or insert into TESTE_PREPARADO (K, V) values (?, ?) matching (K) returning old.K");
    const auto rodar = [](QSqlQuery &q, int k) {
        q.addBindValue(k);
        q.addBindValue(QStringLiteral("v%1").arg(k));
        const bool ok = q.exec();
        q.finish();
        return ok;
    };
    {
        // Prepared inside a block: keys 1 and 2 run in that block and are committed, while key 3,
        // tried in the next block, is refused and leaves no row.
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(sql));
        EXPECT_TRUE(rodar(q, 1));
        EXPECT_TRUE(rodar(q, 2));
        ASSERT_TRUE(db.commit());
        ASSERT_TRUE(db.transaction());
        EXPECT_FALSE(rodar(q, 3));
        EXPECT_TRUE(q.lastError().text().contains(QLatin1String("transaction handle"))) << q.lastError().text().toStdString();
        db.rollback();
    }
    {
        // Prepared with no block open: keys 10 and 11 are written in the statement's own
        // transaction, so the rollback does not touch 11, while key 12, run by another query
        // inside the block, is undone.
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(sql));
        EXPECT_TRUE(rodar(q, 10));
        ASSERT_TRUE(db.transaction());
        EXPECT_TRUE(rodar(q, 11));
        QSqlQuery outra(db);
        EXPECT_TRUE(outra.exec(QStringLiteral("insert into TESTE_PREPARADO (K, V) values (12, 'v12')")));
        db.rollback();
    }
    EXPECT_EQ(banco.valor(QStringLiteral("select cast(list(K, ',') as varchar(100)) from (select K from TESTE_PREPARADO order by K)")),
              QStringLiteral("1,2,10,11"));
}

TEST(Dm2Transacao, TwoWorkstationsIncrementingTheSameRowLoseNoUpdate) {
    BancoTeste banco;
    constexpr int kVezes = 150;
    const QString caminho = banco.caminho();
    QString erroOutra;
    // The other workstation: its own connection, in a thread of its own.
    std::unique_ptr<QThread> outra(QThread::create([&] {
        // An exception leaving the thread's function would end the process, so a database error is
        // kept as text. The main thread reads erroOutra after wait(), so no lock is needed.
        try {
            // Qt lets a connection be used just from the thread that created it, so this data
            // module is built in here.
            TDM2 dm;
            EnderecoBanco e;
            e.caminho = caminho;
            dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
            auto q = dm.Nova_Consulta();
            for (int i = 0; i < kVezes; ++i) {
                q->SetSQL(QStringLiteral("update parametros set nfce = nfce + 1"));
                q->ExecSQL();
            }
        } catch (const ErroBanco &e) {
            erroOutra = e.mensagem();
        }
    }));
    outra->start();
    auto q = banco.dm().Nova_Consulta();
    for (int i = 0; i < kVezes; ++i) {
        // Both sides add 1 to the same row 150 times without retrying: a conflict that ExecSQL let
        // through would surface as ErroBanco, and a lost update would leave nfce below 300.
        q->SetSQL(QStringLiteral("update parametros set nfce = nfce + 1"));
        q->ExecSQL();
    }
    outra->wait();
    EXPECT_TRUE(erroOutra.isEmpty()) << erroOutra.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("select nfce from parametros")), QString::number(2 * kVezes));
}

TEST(Dm2Consulta, ParametersCarryOutsideTextAsDataAndFieldsReadBack) {
    BancoTeste banco;
    // Pasted into the SQL, this text would close the literal and delete the settings row. Bound as
    // a parameter it is stored as it is, which the count of 1 and the read-back show.
    const QString hostil = QStringLiteral("x'); delete from parametros; --");
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into LOG (CD_DESC, NOME, DATA, HORA, QTD_REAL) values (:cd, :nome, :data, :hora, :qtd)"));
    q->ParamByName(QStringLiteral("cd"), 7);
    q->ParamByName(QStringLiteral("nome"), hostil);
    q->ParamByName(QStringLiteral("data"), QDate(2024, 2, 29));
    q->ParamByName(QStringLiteral("hora"), QTime(23, 59, 58));
    // The name is accepted with its colon as well as without. Currency counts ten-thousandths, so
    // raw 12345 is 1.2345.
    q->ParamByName(QStringLiteral(":qtd"), Parametro_Moeda(Currency::fromRaw(12345)));
    q->ExecSQL();
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from parametros")), QStringLiteral("1"));

    q->SetSQL(QStringLiteral("select * from LOG where NOME = ?"));
    q->AddParam(hostil);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), hostil);  // CHAR padding gone
    auto v = banco.dm().Nova_Consulta();
    // The same text, one blank before and two after, is read as both types. VARCHAR keeps all its
    // blanks; CHAR is padded to 6, so reading drops the trailing blanks but keeps the leading one.
    v->SetSQL(QStringLiteral("select cast(' a  ' as varchar(10)), cast(' a  ' as char(6)) from rdb$database"));
    v->Open();
    EXPECT_EQ(v->Fields(0).AsString(), QStringLiteral(" a  "));  // VARCHAR text as stored
    EXPECT_EQ(v->Fields(1).AsString(), QStringLiteral(" a"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA")).AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q->FieldByName(QStringLiteral("hora")).AsTime(), QTime(23, 59, 58));
    EXPECT_EQ(q->FieldByName(QStringLiteral("QTD_REAL")).AsCurrency(), Currency::fromRaw(12345));
    // QTD_NOVA was not in the insert. A null reads as zero money, so code that must tell the two
    // apart has to ask IsNull().
    EXPECT_TRUE(q->FieldByName(QStringLiteral("QTD_NOVA")).IsNull());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("QTD_NOVA")).AsCurrency().isZero());
    EXPECT_THROW(q->FieldByName(QStringLiteral("NAO_EXISTE")), ErroBanco);
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("NOME")).IsNull());  // past the end: no value, no crash
}

TEST(Dm2Consulta, ReturningRowsPicturesAndLongQueuedStatementsComeBackWhole) {
    BancoTeste banco;
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into LOG (CD_DESC, NOME) values (41, 'x') returning CD_DESC"));
    // ExecSQL also keeps the rows a statement returns, so a returning clause or a procedure is
    // read straight after it, without Open().
    q->ExecSQL();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CD_DESC")).AsInteger(), 41);
    q->SetSQL(QStringLiteral("execute procedure CH_PRIMARIA('CD_PEDIDO')"));
    q->ExecSQL();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);

    QByteArray figura;
    // 7 is odd, so i * 7 runs through all 256 byte values, zero included, and 70000 exceeds a
    // 16-bit length: a picture treated as text or cut short would differ.
    for (int i = 0; i < 70000; ++i) figura.append(static_cast<char>(i * 7));
    // 71 characters repeated 400 times make 28400, with a blank at the very end, so the text must
    // come back neither cut nor trimmed.
    const QString comando = QStringLiteral("insert into produtos (codigo, nome) values ('1', 'Pão de queijo ação') ").repeated(400);
    q->SetSQL(QStringLiteral("insert into SQL_PENDENTE (ID, SQL) values (next value for GEN_SQL_PENDENTE_ID, ?)"));
    q->AddParam(comando);
    q->ExecSQL();
    q->SetSQL(QStringLiteral("update parametros set LOGO_40COL = ?"));
    q->AddParam(figura);
    q->ExecSQL();

    q->SetSQL(QStringLiteral("select ID, SQL from SQL_PENDENTE"));
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SQL")).AsString(), comando);
    banco.dm().tb_Parametros.Open();
    EXPECT_EQ(banco.dm().tb_Parametros.FieldByName(QStringLiteral("LOGO_40COL")).AsBytes(), figura);
}

TEST(Dm2Consulta, MoneyRoundTripsExactlyToFourDecimals) {
    BancoTeste banco;
    // Values whose binary double is not exact, negatives, the smallest step and large totals.
    const std::vector<std::int64_t> brutos = {2900,        5700,          -11500,          10005,       -1,          1,
                                              129999999,   1234567899999, -99999999999999, 999999999999999,
                                              3,           333333333,     100000000000};
    auto q = banco.dm().Nova_Consulta();
    for (size_t i = 0; i < brutos.size(); ++i) {
        // Each amount goes in twice, as a bound parameter and as a literal from toSql(); raw 2900
        // is 0.29 and -1 is -0.0001. The later cast to text is done by the server, so an error in
        // storing can be told from one in reading.
        q->SetSQL(QStringLiteral("insert into LOG (CD_DESC, QTD_REAL, QTD_NOVA) values (?, ?, %1)")
                      .arg(QString::fromStdString(Currency::fromRaw(brutos[i]).toSql())));
        q->AddParam(static_cast<int>(i));
        q->AddParam(Parametro_Moeda(Currency::fromRaw(brutos[i])));
        q->ExecSQL();
    }
    q->SetSQL(QStringLiteral("select CD_DESC, QTD_REAL, QTD_NOVA, cast(QTD_NOVA as varchar(30)) from LOG order by CD_DESC"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), static_cast<int>(brutos.size()));
    for (size_t i = 0; i < brutos.size(); ++i, q->Next()) {
        SCOPED_TRACE(brutos[i]);
        EXPECT_EQ(q->Fields(1).AsCurrency().raw(), brutos[i]) << "bound parameter";
        EXPECT_EQ(q->Fields(2).AsCurrency().raw(), brutos[i]) << "literal";
        EXPECT_EQ(q->Fields(3).AsString(), QString::fromStdString(Currency::fromRaw(brutos[i]).toSql())) << "stored value";
    }
}

TEST(Dm2Leitura, TextDatesAndTimesInTheirSqlForms) {
    EXPECT_EQ(Data_Sql_Local(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(Hora_Sql_Local(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
    EXPECT_EQ(Data_Sql_Nuvem(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(Ler_Data(QStringLiteral("05.03.2024")), QDate(2024, 3, 5));
    EXPECT_EQ(Ler_Data(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(Ler_Data(QStringLiteral("2024-03-05")), QDate(2024, 3, 5));
    // The two-digit year 24 is taken as 2024, and a day that does not exist gives an invalid date
    // instead of rolling over into March.
    EXPECT_EQ(Ler_Data(QStringLiteral("05.03.24")), QDate(2024, 3, 5));
    EXPECT_FALSE(Ler_Data(QStringLiteral("31.02.2024")).isValid());
    EXPECT_EQ(Ler_Hora(QStringLiteral("13:45")), QTime(13, 45));
    EXPECT_EQ(Ler_Moeda(QStringLiteral("-1e-04")).raw(), -1);
    EXPECT_EQ(Ler_Moeda(QStringLiteral("0.29000000000000004")).raw(), 2900);
    EXPECT_TRUE(Ler_Moeda(QStringLiteral("abc")).isZero());
    EXPECT_EQ(Ler_Texto(QStringLiteral("  ABERTO   ")), QStringLiteral("  ABERTO"));
    // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3. A null takes the second
    // argument, here -1.
    EXPECT_EQ(Ler_Inteiro(QStringLiteral("2.5")), 3);
    EXPECT_EQ(Ler_Inteiro(QStringLiteral("-2.5")), -3);
    EXPECT_EQ(Ler_Inteiro(QStringLiteral("7")), 7);
    EXPECT_EQ(Ler_Inteiro(QVariant(), -1), -1);
}

} // namespace

namespace {

TEST(Dm2Endereco, SettingsNameTheEngineInProcessOrAServer) {
    PastaTeste pasta;
    const QString p = pasta.caminho();
    QTcpServer livre;  // a port where no Firebird server answers
    // Port 0 lets the system choose a free port; closing the listener leaves that number with
    // nobody answering, which the two loopback cases depend on.
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
    const int portaFechada = livre.serverPort();
    livre.close();
    struct Caso {
        QString ip, caminho;
        bool embutido;
        QString host;
        int porta;
        QString esperado;
    };
    // A blank host, or a loopback host whose port does not answer, means the engine in process:
    // the host comes back empty, the port is kept, a relative name goes into the program folder,
    // and a drive letter gives way to that folder. An absolute slash path stays. With another host
    // the path belongs to the server's machine, so it is passed on unchanged.
    const std::vector<Caso> casos = {
        {"", "banco.fdb", true, "", 3050, p + "/banco.fdb"},
        {"  ", "", true, "", 3050, p + "/banco.fdb"},
        {"127.0.0.1/" + QString::number(portaFechada), "dados\\banco.fdb", true, "", portaFechada, p + "/dados/banco.fdb"},
        {"localhost/" + QString::number(portaFechada), "c:\\velkarofood\\banco.fdb", true, "", portaFechada,
         p + "/velkarofood/banco.fdb"},
        {"", "/srv/dados/banco.fdb", true, "", 3050, "/srv/dados/banco.fdb"},
        {"192.0.2.10", "c:\\sistema\\banco.fdb", false, "192.0.2.10", 3050, "c:\\sistema\\banco.fdb"},
        {"servidor/3051", "/var/lib/velkaro/banco.fdb", false, "servidor", 3051, "/var/lib/velkaro/banco.fdb"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.ip + " | " + c.caminho).toStdString());
        const EnderecoBanco e = Resolver_Endereco_Banco(c.ip, c.caminho);
        EXPECT_EQ(e.embutido, c.embutido);
        EXPECT_EQ(e.host, c.host);
        EXPECT_EQ(e.porta, c.porta);
        EXPECT_EQ(e.caminho, c.esperado);
    }
    EXPECT_EQ(Resolver_Endereco_Banco(QStringLiteral("servidor"), QStringLiteral("/d/b.fdb")).nomeConexao(),
              QStringLiteral("servidor:/d/b.fdb"));
    EXPECT_EQ(Resolver_Endereco_Banco(QStringLiteral("servidor/3051"), QStringLiteral("/d/b.fdb")).nomeConexao(),
              QStringLiteral("servidor/3051:/d/b.fdb"));
}

TEST(Dm2Endereco, DatabaseLoginComesFromTheSettingsWithTheEnginesUsualDefault) {
    PastaTeste pasta;
    // With nothing set both calls give defaults; after definir the same calls give the new values,
    // so the settings are not read once and kept.
    EXPECT_EQ(Usuario_Banco(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(Senha_Banco(), QStringLiteral("masterkey"));
    pasta.definir(QStringLiteral("usuario_banco"), QStringLiteral("CAIXA"));
    pasta.definir(QStringLiteral("senha_banco"), QStringLiteral("s3nh@"));
    EXPECT_EQ(Usuario_Banco(), QStringLiteral("CAIXA"));
    EXPECT_EQ(Senha_Banco(), QStringLiteral("s3nh@"));
}

} // namespace
