// The outbox inside the save: a save's cloud statements are committed with its rows (or dropped
// with them), sent after the commit and removed once the cloud has run them; a statement whose
// removal was lost runs only once; a workstation killed at any moment of its saves leaves the
// local rows, the outbox and the cloud in step. Against a real Firebird database (a private
// server for the kills) and a real MariaDB server.
#include "shell/apoio/encerramento_apoio.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/sql_pendente.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/segunda_estacao.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kNuvem = QStringLiteral("MyConnection_Servidor");

QVariant nuvemValor(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(kNuvem));
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.value(0);
}

void nuvem(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(kNuvem));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

class Outbox : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        nuvem(QStringLiteral("DROP TABLE IF EXISTS teste_outbox"));
        nuvem(QStringLiteral("CREATE TABLE teste_outbox (CODIGO int(11), NOME varchar(255), MODULO varchar(255)) ENGINE=InnoDB"));
        nuvem(QStringLiteral("DROP TABLE IF EXISTS teste_contador"));
        nuvem(QStringLiteral("CREATE TABLE teste_contador (ID int(11), N int(11)) ENGINE=InnoDB"));
        nuvem(QStringLiteral("insert into teste_contador values (1, 0)"));
        atual_ = std::make_unique<BancoAtual>();
        banco_ = &atual_->b();
        banco_->executar(QStringLiteral("CREATE TABLE TESTE_OUTBOX (CODIGO INTEGER, NOME D_STRING, MODULO D_STRING)"));
        banco_->executar(QStringLiteral("CREATE TABLE TESTE_CONTADOR (ID INTEGER, N INTEGER)"));
        banco_->executar(QStringLiteral("insert into TESTE_CONTADOR values (1, 0)"));
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    void TearDown() override {
        atual_.reset();
        QSqlDatabase::removeDatabase(kNuvem);
    }
    QString local(const QString &sql) { return banco_->valor(sql); }
    int pendentes() { return local(QStringLiteral("select count(*) from SQL_PENDENTE")).toInt(); }
    // What another workstation sees of this one's rows and outbox: only what is committed.
    QString vistoDeFora(const QString &sql) {
        QSqlDatabase c = banco_->dm().banco.Nova_Conexao(QStringLiteral("de_fora"));
        QString r;
        {
            QSqlQuery q(c);
            if (q.exec(sql) && q.next()) r = q.value(0).toString();
            else ADD_FAILURE() << q.lastError().text().toStdString();
        }
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("de_fora"));
        return r;
    }
    static bool gravar(int codigo, const QString &nome) {
        Gravar_Registro(QStringLiteral("TESTE_OUTBOX"), QStringLiteral("NOME"), nome, false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(QStringLiteral("TESTE_OUTBOX"), QStringLiteral("CODIGO"), codigo, true);
    }
    static void somar() {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Alterar_Registros(QStringLiteral("update teste_contador set N = N + 1 where ID = ?"), {1});
    }

    std::unique_ptr<BancoAtual> atual_;
    BancoTeste *banco_ = nullptr;
};

TEST_F(Outbox, OsComandosDaNuvemEntramNaTransacaoDaGravacaoESaemQuandoANuvemOsExecuta) {
    QString pendentesDuranteAUnidade, linhasDeFora;
    ASSERT_TRUE(Executar_Unidade([&] {
        gravar(1, QStringLiteral("um"));
        somar();
        // Queued inside the unit, visible to nobody else before the commit, sent to nobody.
        pendentesDuranteAUnidade = local(QStringLiteral("select count(*) from SQL_PENDENTE"));
        linhasDeFora = vistoDeFora(QStringLiteral("select (select count(*) from SQL_PENDENTE) || '/' || "
                                                  "(select count(*) from TESTE_OUTBOX) from rdb$database"));
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox")).toInt(), 0);
        return true;
    }));
    EXPECT_EQ(pendentesDuranteAUnidade, QStringLiteral("2"));
    EXPECT_EQ(linhasDeFora, QStringLiteral("0/0"));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_outbox where CODIGO = 1")).toString(), QStringLiteral("um"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 1);

    // Rolled back: neither the rows nor their statements stay.
    EXPECT_FALSE(Executar_Unidade([&] {
        gravar(2, QStringLiteral("dois"));
        somar();
        return false;
    }));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(local(QStringLiteral("select N from TESTE_CONTADOR")), QStringLiteral("1"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox")).toInt(), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 1);

    // The cloud away: the statements are committed with the rows and wait for it, in order.
    QSqlDatabase::database(kNuvem, false).close();
    ASSERT_TRUE(Executar_Unidade([&] {
        gravar(3, QStringLiteral("três"));
        somar();
        gravar(3, QStringLiteral("três de novo"));
        return true;
    }));
    EXPECT_FALSE(Modo_Nuvem().Conectado_Nuvem);
    EXPECT_EQ(vistoDeFora(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("3"));
    EXPECT_EQ(vistoDeFora(QStringLiteral("select count(*) from TESTE_OUTBOX where CODIGO = 3")), QStringLiteral("1"));
    ASSERT_TRUE(QSqlDatabase::database(kNuvem, false).open());
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.executados, 3);
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox where CODIGO = 3")).toInt(), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from teste_outbox where CODIGO = 3")).toString(), QStringLiteral("três de novo"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 2);
}

TEST_F(Outbox, UmRegistroChegaInteiroANuvemQueNaoOTinhaOuQueJaOTinha) {
    // Written locally without its copy, then changed with it: the cloud gets the whole record.
    Gravar_Registro(QStringLiteral("TESTE_OUTBOX"), QStringLiteral("NOME"), QStringLiteral("só local"), false);
    ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_OUTBOX"), QStringLiteral("CODIGO"), 5, true));
    ASSERT_TRUE(gravar(5, QStringLiteral("agora na nuvem")));
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(NOME) from teste_outbox where CODIGO = 5")).toString(),
              QStringLiteral("agora na nuvem"));
    // The cloud already holds the key the local database inserts now: it is rewritten, not doubled.
    nuvem(QStringLiteral("insert into teste_outbox (CODIGO, NOME) values (6, 'antigo')"));
    ASSERT_TRUE(gravar(6, QStringLiteral("novo")));
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(NOME) from teste_outbox where CODIGO = 6")).toString(),
              QStringLiteral("novo"));
    EXPECT_EQ(pendentes(), 0);
}

// A workstation that went down after the cloud ran a row's statements and before it removed the
// row: the row is found already run and goes without running again.
TEST_F(Outbox, LinhaJaExecutadaPelaNuvemNaoExecutaDeNovo) {
    QSqlDatabase::database(kNuvem, false).close();
    ASSERT_TRUE(Executar_Unidade([&] {
        somar();
        somar();
        return true;
    }));
    ASSERT_EQ(pendentes(), 2);
    const QString id = local(QStringLiteral("select min(ID) from SQL_PENDENTE"));
    const QString marca = local(QStringLiteral("select MARCA from SQL_PENDENTE where ID = %1").arg(id));
    const QString sql = local(QStringLiteral("select SQL from SQL_PENDENTE where ID = %1").arg(id));
    ASSERT_EQ(marca.size(), 36);
    EXPECT_EQ(local(QStringLiteral("select count(distinct MARCA) from SQL_PENDENTE")), QStringLiteral("2"));
    ASSERT_TRUE(QSqlDatabase::database(kNuvem, false).open());
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 2);
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 2);

    // The first row back, as a workstation that went down before its removal was committed
    // leaves it: found run, removed, not run again.
    auto q = banco_->dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into SQL_PENDENTE (ID, SQL, MARCA) values (?, ?, ?)"));
    q->AddParam(id.toLongLong());
    q->AddParam(sql);
    q->AddParam(marca);
    q->ExecSQL();
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.executados, 1);
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 2);
    EXPECT_EQ(local(QStringLiteral("select N from TESTE_CONTADOR")), QStringLiteral("2"));
}

// The rows a save queued reach the cloud in one cloud transaction. When the cloud refuses one of
// them nothing of that transaction stays, and the rows go one at a time: the refused one stays
// queued, the others run once.
TEST_F(Outbox, ALinhasDeUmaGravacaoVaoNumaTransacaoDaNuvemEARecusaDeUmaNaoDobraAsOutras) {
    nuvem(QStringLiteral("DROP TABLE IF EXISTS teste_transacao"));
    // Each run of `anotar` draws a number; a run undone with its transaction keeps its number
    // drawn, so the numbers left tell which runs were undone.
    nuvem(QStringLiteral("CREATE TABLE teste_transacao (ID int(11) NOT NULL AUTO_INCREMENT, PRIMARY KEY (ID)) ENGINE=InnoDB"));
    const QString anotar = QStringLiteral("insert into teste_transacao () values ()");
    const auto numeros = [] {
        return nuvemValor(QStringLiteral("select coalesce(group_concat(ID order by ID), '') from teste_transacao")).toString();
    };
    ASSERT_TRUE(Executar_Unidade([&] {
        gravar(1, QStringLiteral("um"));
        Enviar_Comando_Nuvem(anotar);
        somar();
        Enviar_Comando_Nuvem(anotar);
        gravar(2, QStringLiteral("dois"));
        return true;
    }));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(numeros(), QStringLiteral("1,2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(NOME order by CODIGO) from teste_outbox")).toString(),
              QStringLiteral("um,dois"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 1);

    // The statement the cloud refuses undoes the whole first try (number 3 with it); one at a
    // time, the others run once and it alone stays.
    ASSERT_TRUE(Executar_Unidade([&] {
        somar();
        Enviar_Comando_Nuvem(anotar);
        Enviar_Comando_Nuvem(QStringLiteral("update tabela_que_nao_existe set x = 1"));
        somar();
        gravar(3, QStringLiteral("três"));
        return true;
    }));
    EXPECT_EQ(pendentes(), 1);
    EXPECT_EQ(numeros(), QStringLiteral("1,2,4"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 3);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox where CODIGO = 3")).toInt(), 1);
    // The refused row waits for the next run and fails there alone.
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.executados, 0);
    EXPECT_EQ(r.falhas, 1);
    EXPECT_TRUE(r.ultimoErro.contains(QLatin1String("tabela_que_nao_existe"))) << r.ultimoErro.toStdString();
    EXPECT_EQ(pendentes(), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toInt(), 3);
    EXPECT_EQ(numeros(), QStringLiteral("1,2,4"));
    nuvem(QStringLiteral("DROP TABLE teste_transacao"));
}

TEST_F(Outbox, IdsDaFilaSeguemASequenciaEANuvemOsExecutaNessaOrdem) {
    QSqlDatabase::database(kNuvem, false).close();
    std::vector<qint64> ids;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(gravar(10, QStringLiteral("versão %1").arg(i)));
        ids.push_back(local(QStringLiteral("select max(ID) from SQL_PENDENTE")).toLongLong());
    }
    // A row removed at the head does not bring an id back.
    banco_->executar(QStringLiteral("delete from SQL_PENDENTE where ID = %1").arg(ids.back()));
    ASSERT_TRUE(gravar(10, QStringLiteral("versão 4")));
    const qint64 ultimo = local(QStringLiteral("select max(ID) from SQL_PENDENTE")).toLongLong();
    EXPECT_GT(ultimo, ids.back());
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    ASSERT_TRUE(QSqlDatabase::database(kNuvem, false).open());
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 3);
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(NOME) from teste_outbox")).toString(), QStringLiteral("versão 4"));
}

TEST_F(Outbox, AlterarRegistrosMudaEApagaPorCondicaoNosDoisLados) {
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(gravar(i, QStringLiteral("item")));
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_EQ(Alterar_Registros(QStringLiteral("update teste_outbox set MODULO = ? where CODIGO > ? and NOME = ?"),
                                {QStringLiteral("MESA"), 2, QStringLiteral("item")}),
              2);
    EXPECT_EQ(Modo_Nuvem().Replicar_Nuvem, 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox where MODULO = 'MESA'")).toInt(), 2);
    // A text that differs only in case picks nothing, on either side.
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_EQ(Alterar_Registros(QStringLiteral("delete from teste_outbox where MODULO = ?"), {QStringLiteral("mesa")}), 0);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox")).toInt(), 4);
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_EQ(Alterar_Registros(QStringLiteral("delete from teste_outbox where MODULO = ?"), {QStringLiteral("MESA")}), 2);
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_OUTBOX")), QStringLiteral("2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox")).toInt(), 2);
    // Without the cloud flag only the local rows change.
    EXPECT_EQ(Alterar_Registros(QStringLiteral("delete from teste_outbox where CODIGO = ?"), {1}), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox")).toInt(), 2);

    // Refused before anything runs: another kind of statement, marks and values that disagree, a
    // hostile value (bound, never part of the statement).
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_THROW(Alterar_Registros(QStringLiteral("insert into teste_outbox (CODIGO) values (?)"), {9}), ErroGravacao);
    EXPECT_EQ(Modo_Nuvem().Replicar_Nuvem, 0);
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_THROW(Alterar_Registros(QStringLiteral("delete from teste_outbox where CODIGO = ?"), {}), ErroGravacao);
    Modo_Nuvem().Replicar_Nuvem = 1;
    EXPECT_EQ(Alterar_Registros(QStringLiteral("delete from teste_outbox where NOME = ?"), {QStringLiteral("x' or '1'='1")}), 0);
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_OUTBOX")), QStringLiteral("1"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_outbox")).toInt(), 2);
    EXPECT_EQ(pendentes(), 0);
}

// ---- a workstation killed in the middle of its saves

// The parent's cloud server, for the killed workstation: port, user, password, database.
const char *kNuvemFilho = "VELKARO_TESTE_QUEDA_NUVEM";

// Each unit writes a sale and its item and adds one to a counter row, all mirrored: the counter's
// cloud copy is not a record that can be written twice to the same effect, so a statement run
// twice or lost shows in it.
void gravarAteCair() {
    const QStringList nuvemPai = QString::fromUtf8(QByteArray::fromBase64(qgetenv(kNuvemFilho))).split(QLatin1Char('\n'));
    ASSERT_EQ(nuvemPai.size(), 4);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kNuvem);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(nuvemPai[0].toInt());
        db.setUserName(nuvemPai[1]);
        db.setPassword(nuvemPai[2]);
        db.setDatabaseName(nuvemPai[3]);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < kPrazoTeste) {
        ASSERT_TRUE(Executar_Unidade([] {
            const qint64 k = Gerar_Chave(QStringLiteral("CD_DESC"));
            Gravar_Registro(QStringLiteral("TESTE_QUEDA"), QStringLiteral("NOME"), QStringLiteral("venda %1").arg(k), false);
            Modo_Nuvem().Replicar_Nuvem = 1;
            if (!Gravar_Registro(QStringLiteral("TESTE_QUEDA"), QStringLiteral("CODIGO"), k, true)) return false;
            Gravar_Registro(QStringLiteral("TESTE_QUEDA_ITEM"), QStringLiteral("CODIGO"), k, false);
            Modo_Nuvem().Replicar_Nuvem = 1;
            if (!Gravar_Registro(QStringLiteral("TESTE_QUEDA_ITEM"), QStringLiteral("ID"), k * 10, true)) return false;
            Modo_Nuvem().Replicar_Nuvem = 1;
            Alterar_Registros(QStringLiteral("update teste_contador set N = N + 1 where ID = 1"), {});
            return true;
        }));
    }
    ADD_FAILURE() << "a estação não foi derrubada";
}

[[maybe_unused]] const bool kRegistrado = SegundaEstacao::Registrar("GravaAteCair", [] { gravarAteCair(); });

} // namespace

TEST(OutboxQueda, EstacaoDerrubadaNoMeioDasGravacoesDeixaLinhasFilaENuvemEmAcordo) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    ASSERT_TRUE(s.conexao(kNuvem).isOpen());
    for (const char *t : {"teste_queda", "teste_queda_item", "teste_contador"}) nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    nuvem(QStringLiteral("CREATE TABLE teste_queda (CODIGO int(11), NOME varchar(255)) ENGINE=InnoDB"));
    nuvem(QStringLiteral("CREATE TABLE teste_queda_item (ID int(11), CODIGO int(11)) ENGINE=InnoDB"));
    nuvem(QStringLiteral("CREATE TABLE teste_contador (ID int(11), N int(11)) ENGINE=InnoDB"));
    nuvem(QStringLiteral("insert into teste_contador values (1, 0)"));

    BancoServidorTeste banco(QStringLiteral("queda.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto local = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsLargeInt();
    };
    for (const char *sql : {"CREATE TABLE TESTE_QUEDA (CODIGO INTEGER, NOME D_STRING)", "CREATE TABLE TESTE_QUEDA_ITEM (ID INTEGER, CODIGO INTEGER)",
                            "CREATE TABLE TESTE_CONTADOR (ID INTEGER, N INTEGER)", "insert into TESTE_CONTADOR values (1, 0)"}) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(QLatin1String(sql));
        q->ExecSQL();
    }
    qputenv(kNuvemFilho, QStringList{QString::number(s.porta()), s.usuario(), s.senha(), s.banco()}.join(QLatin1Char('\n')).toUtf8().toBase64());
    Modo_Nuvem() = TModoNuvem{};
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;

    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator sorte(semente);
    SCOPED_TRACE(testing::Message() << "semente " << semente);
    qint64 vendas = 0;
    for (int queda = 0; queda < 8; ++queda) {
        SCOPED_TRACE(queda);
        {
            SegundaEstacao estacao(QStringLiteral("GravaAteCair"), banco);
            ASSERT_TRUE(estacao.Iniciar()) << estacao.saida();
            estacao.Largar();
            const qint64 alvo = vendas + 1 + sorte.bounded(12);
            QElapsedTimer espera;
            espera.start();
            while (local(QStringLiteral("select count(*) from TESTE_QUEDA")) < alvo) {
                ASSERT_LT(espera.elapsed(), kPrazoTeste) << "a estação não gravou";
                QThread::usleep(200 + sorte.bounded(3000u));
            }
            // Leaving the scope kills it (SIGKILL) wherever it is: a save, its commit, its sending.
        }
        vendas = local(QStringLiteral("select count(*) from TESTE_QUEDA"));
        // No half-written save.
        EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_QUEDA_ITEM")), vendas);
        EXPECT_EQ(local(QStringLiteral("select N from TESTE_CONTADOR")), vendas);
        // What the dead workstation did not send is sent by this one, each statement once.
        const TResultadoReplay r = Replicar_SQL_Pendente();
        EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
        EXPECT_EQ(local(QStringLiteral("select count(*) from SQL_PENDENTE")), 0);
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_queda")).toLongLong(), vendas);
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(distinct CODIGO) from teste_queda")).toLongLong(), vendas);
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from teste_queda_item")).toLongLong(), vendas);
        EXPECT_EQ(nuvemValor(QStringLiteral("select N from teste_contador")).toLongLong(), vendas);
        EXPECT_EQ(local(QStringLiteral("select count(distinct CODIGO) from TESTE_QUEDA")), vendas);
        if (HasFailure()) break;
    }
    EXPECT_GT(vendas, 8);
    QSqlDatabase::removeDatabase(kNuvem);
}
