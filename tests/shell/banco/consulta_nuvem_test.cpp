// Cloud queries run through the same query class as the local ones and fail with the same error
// class, told apart the same way: a lost connection, a refused statement, a conflict.
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "support/banco_teste.h"
#include "support/mariadb_servidor.h"

#include <gtest/gtest.h>

namespace {

class ConsultaNuvem : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        db = s.conexao(Modo_Nuvem().Conexao);
        ASSERT_TRUE(db.isOpen());
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("create table if not exists consulta_teste (id int primary key, nome varchar(60)) ") +
                  Dialeto_MySQL().Opcoes_Tabela());
        q->ExecSQL();
        q->SetSQL(QStringLiteral("delete from consulta_teste"));
        q->ExecSQL();
    }
    void TearDown() override {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Modo_Nuvem().Conexao);
    }
    QSqlDatabase db;
};

TEST_F(ConsultaNuvem, LeEGravaComParametrosComoALocal) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(QStringLiteral("insert into consulta_teste (id, nome) values (?, ?)"));
    q->AddParam(1);
    q->AddParam(QStringLiteral("D'Ávila; drop table consulta_teste; \\ :x ?"));
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    q->SetSQL(QStringLiteral("select nome from consulta_teste where id = :id"));
    q->ParamByName(QStringLiteral("id"), 1);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("D'Ávila; drop table consulta_teste; \\ :x ?"));
}

TEST_F(ConsultaNuvem, ComandoRecusadoEConexaoPerdidaChegamComoErroBanco) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(QStringLiteral("insert into tabela_que_nao_existe values (1)"));
    try {
        q->ExecSQL();
        FAIL() << "o comando recusado passou";
    } catch (const ErroBanco &e) {
        EXPECT_FALSE(e.conexaoPerdida());
        EXPECT_FALSE(e.conflito());
        EXPECT_TRUE(e.textoServidor().contains(QStringLiteral("tabela_que_nao_existe")));
    }

    // The server ends this connection while the program holds it, as a restart or a network
    // drop would.
    q->SetSQL(QStringLiteral("select CONNECTION_ID()"));
    q->Open();
    const QString id = q->Fields(0).AsString();
    ASSERT_TRUE(mariadbServidor().executarComoAdministrador(QStringLiteral("KILL CONNECTION ") + id));
    q->SetSQL(QStringLiteral("select count(*) from consulta_teste"));
    try {
        q->Open();
        FAIL() << "a consulta na conexão encerrada passou";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.conexaoPerdida()) << e.textoServidor().toStdString();
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida")));
    }

    // A closed connection is the same error, before anything is sent.
    db.close();
    try {
        q->Open();
        FAIL() << "a consulta sem conexão passou";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.conexaoPerdida());
    }
}

TEST_F(ConsultaNuvem, BlocoDesfeitoNaoDeixaNadaEConfirmadoGravaTudo) {
    {
        TBlocoSql bloco(Conexao_Direta_Nuvem());
        TConsulta q(Conexao_Direta_Nuvem());
        q.SetSQL(QStringLiteral("insert into consulta_teste (id, nome) values (7, 'a')"));
        q.ExecSQL();
    }
    auto c = Nova_Consulta_Nuvem();
    c->SetSQL(QStringLiteral("select count(*) from consulta_teste"));
    c->Open();
    EXPECT_EQ(c->Fields(0).AsInteger(), 0);
    {
        TBlocoSql bloco(Conexao_Direta_Nuvem());
        TConsulta q(Conexao_Direta_Nuvem());
        q.SetSQL(Dialeto_MySQL().Bloquear_Linhas(QStringLiteral("select count(*) from consulta_teste")));
        q.Open();
        q.SetSQL(QStringLiteral("insert into consulta_teste (id, nome) values (7, 'a')"));
        q.ExecSQL();
        bloco.Confirmar();
    }
    c->Open();
    EXPECT_EQ(c->Fields(0).AsInteger(), 1);
}

// The dialects own their texts; the local database understands its own.
TEST(DialetoSql, TextosDeCadaBanco) {
    EXPECT_EQ(Dialeto_MySQL().Data(QDate(2026, 12, 31)), QStringLiteral("'2026-12-31'"));
    EXPECT_EQ(Dialeto_Firebird().Data(QDate(2026, 12, 31)), QStringLiteral("'31.12.2026'"));
    EXPECT_EQ(Dialeto_MySQL().Valor(TValorSql(QStringLiteral("a\\b"))).left(9), QStringLiteral("_utf8mb4 "));
    EXPECT_TRUE(Dialeto_Firebird().Bloquear_Linhas(QStringLiteral("select 1 from t")).endsWith(QStringLiteral("with lock")));

    BancoTeste banco;
    banco.executar(QStringLiteral("create table dialeto_teste (id integer, nome varchar(20))"));
    auto q = banco.dm().Nova_Consulta();
    for (int i = 0; i < 2; ++i) {
        q->SetSQL(Dialeto_Firebird().Insert_Se_Ausente(QStringLiteral("dialeto_teste"), {QStringLiteral("id"), QStringLiteral("nome")},
                                                       {QStringLiteral("1"), Dialeto_Firebird().Valor(TValorSql(QStringLiteral("O'Neil")))},
                                                       QStringLiteral("id = 1")));
        q->ExecSQL();
    }
    q->SetSQL(QStringLiteral("select count(*), max(nome) from dialeto_teste"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    EXPECT_EQ(q->Fields(1).AsString(), QStringLiteral("O'Neil"));
}

}  // namespace
