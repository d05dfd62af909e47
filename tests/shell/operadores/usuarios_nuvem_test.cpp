// Operators mirrored to the cloud copy (a real MariaDB server): the password goes as its hash,
// only the online cash access permission row goes up; and the login's cloud ping.
#include "shell/registro/gravar_registro.h"
#include "shell/operadores/login.h"
#include "shell/operadores/usuarios.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Checks what saving, changing and deleting an operator leaves in the cloud copy, on a real
// MariaDB server, and the ping sent at login. SetUp rebuilds the cloud tables through the
// connection of this name, creates a fresh local database and marks the cloud as connected. The
// tests then call the ordinary operator functions and compare local rows with cloud rows. The
// connection is removed after each test and made anew by the next SetUp.
const QString kNuvem = QStringLiteral("MyConnection_Servidor");

class UsuariosNuvem : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        // The server is shared between tests, so the tables are dropped and created again to lose
        // earlier rows. app_parametros gets one row for the ping to fill.
        for (const char *sql : {"DROP TABLE IF EXISTS usuarios", "DROP TABLE IF EXISTS usuarios_descricao",
                                "DROP TABLE IF EXISTS app_parametros",
                                "CREATE TABLE usuarios (CD_EMPRESA int, CD_USUARIO int, NOME varchar(250), SENHA varchar(250), "
                                "vendedor varchar(250))",
                                "CREATE TABLE usuarios_descricao (CD_USUARIO int, CODIGO varchar(250), COD_MENU varchar(250), "
                                "ID int, MENU varchar(250))",
                                "CREATE TABLE app_parametros (ping varchar(20))", "INSERT INTO app_parametros VALUES ('')"})
            nuvem(QString::fromLatin1(sql));
        banco_ = std::make_unique<BancoTeste>();
        banco_->executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
        Modo_Nuvem() = TModoNuvem{};
        // Set after the reset, which would otherwise wipe them; they make the operator functions
        // write to the cloud as well.
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
        Registro_Gravar().Limpar();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        banco_.reset();
        Modo_Nuvem() = TModoNuvem{};
        // Qt wants no query or handle still using a connection when it is removed; the helpers
        // keep theirs local, so none is left by now.
        QSqlDatabase::removeDatabase(kNuvem);
    }
    // Reports a failed statement with the server's error and goes on, so one run shows all
    // failures.
    static void nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Returns the first column of each row, so the queries select just one.
    static QStringList nuvemLista(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList l;
        while (q.next()) l << q.value(0).toString();
        return l;
    }
    std::unique_ptr<BancoTeste> banco_;
};

TEST_F(UsuariosNuvem, SoOAcessoOnlineSobeEASenhaVaiComoHash) {
    TDadosOperador d;
    d.nome = QStringLiteral("Ana");
    d.senha = QStringLiteral("2468");
    // "95." is the online access and "3.2." an ordinary permission: two rows are saved locally,
    // but only the first goes up.
    d.codigos = {QStringLiteral("95."), QStringLiteral("3.2.")};
    ASSERT_TRUE(Gravar_Operador(d).has_value());
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from USUARIOS_DESCRICAO")), QStringLiteral("2"));
    EXPECT_EQ(nuvemLista(QStringLiteral("select CODIGO from usuarios_descricao")), QStringList{QStringLiteral("95.")});
    const QStringList senhas = nuvemLista(QStringLiteral("select SENHA from usuarios"));
    ASSERT_EQ(senhas.size(), 1);
    EXPECT_NE(senhas[0], QStringLiteral("2468"));
    // The cloud value differs on each save because of its salt, so it is checked with
    // Conferir_Senha and not against a fixed text.
    EXPECT_TRUE(Conferir_Senha(QStringLiteral("2468"), senhas[0]));

    // Saved again without the online access: the cloud keeps no permission row of the operator.
    d.cd_usuario = 1;
    // An empty password on an existing operator means that the stored one is kept.
    d.senha.clear();
    d.codigos = {QStringLiteral("3.2.")};
    ASSERT_TRUE(Gravar_Operador(d).has_value());
    EXPECT_TRUE(nuvemLista(QStringLiteral("select CODIGO from usuarios_descricao")).isEmpty());

    Excluir_Operador(1);
    EXPECT_TRUE(nuvemLista(QStringLiteral("select NOME from usuarios")).isEmpty());
}

TEST_F(UsuariosNuvem, PingDoLoginSoComNuvemConectada) {
    Ping_Nuvem_Login();
    const QStringList ping = nuvemLista(QStringLiteral("select ping from app_parametros"));
    ASSERT_EQ(ping.size(), 1);
    EXPECT_TRUE(QTime::fromString(ping[0], QStringLiteral("hh:mm:ss")).isValid()) << ping[0].toStdString();
    // Blanks the value so that a second ping, if written, would be seen.
    nuvem(QStringLiteral("update app_parametros set ping = ''"));
    // Passing false stops database() from reopening the connection. The connected flag stays true,
    // so the ping meets a closed connection and has to pass over it without a message.
    QSqlDatabase::database(kNuvem, false).close();
    Ping_Nuvem_Login();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // Opened again only to read the table, where the value must still be blank.
    ASSERT_TRUE(QSqlDatabase::database(kNuvem, false).open());
    EXPECT_EQ(nuvemLista(QStringLiteral("select ping from app_parametros")), QStringList{QString()});
}

}  // namespace
