/*
 * Gives the people tests a local database and a cloud database that start each test in the same
 * known state. SetUp rebuilds the cloud tables over a named connection, resets the program's
 * global state, builds the local database, and only then switches the cloud mode on and seeds the
 * lists. A test then drives a form and checks both sides: executar, local and pendentes work on
 * the local database, nuvem and nuvemValor on the cloud one. The connection name and the
 * Modo_Nuvem() flags are the state they share, and TearDown puts both back.
 */
#pragma once
// A fresh local database of the current layout, a logged operator, the company's city and state
// with a few cities and districts, and the cloud copy's tables on the test MariaDB server with
// the workstation in "local and cloud" mode.

#include "people_purchases/pessoas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/sql_pendente.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"
#include "support/modal_teste.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Stays in the global namespace, where QString lives, because GoogleTest finds PrintTo through the
// argument's namespace; failed comparisons then show the text in quotes.
inline void PrintTo(const QString &texto, std::ostream *saida) { *saida << '"' << texto.toStdString() << '"'; }

// SetUp opens the connection under this name, the static helpers look it up by it, and TearDown
// removes it.
inline const QString kNuvemPessoas = QStringLiteral("MyConnection_Servidor");

class PessoasTeste : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown.
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        {
            QSqlDatabase db = s.conexao(kNuvemPessoas);
            ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        }
        // CREATE TABLE below has no IF NOT EXISTS, so tables left by an earlier test must go
        // first, and their rows with them.
        for (const char *t : {"clientes", "funcionarios", "produtos"}) nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        // No key or unique index, so a customer copied twice would show up as two rows and not as
        // an SQL error.
        nuvem(QStringLiteral(
            "CREATE TABLE clientes (cd_cliente int, CD_EMPRESA int, codigo varchar(255), nome varchar(255), fantasia varchar(255), "
            "classe varchar(255), cpf varchar(255), rg varchar(255), cnpj varchar(255), ie varchar(255), cep varchar(255), "
            "endereco varchar(255), numero varchar(255), bairro varchar(255), celular varchar(255), uf varchar(255), cidade varchar(255), "
            "complemento varchar(255), ponto_referencia varchar(255), email varchar(255), telefone varchar(255), limite decimal(18,4), "
            "tx_entrega_codigo varchar(255), credito_icms decimal(18,4), data date, operador varchar(255), OBS text, senha varchar(255), "
            "status int) DEFAULT CHARSET=utf8mb4"));
        nuvem(QStringLiteral(
            "CREATE TABLE funcionarios (cd_funcionario int, codigo varchar(255), nome varchar(255), comissao decimal(10,2), "
            "reduzido varchar(255), cpf varchar(255), rg varchar(255), cep varchar(255), endereco varchar(255), numero varchar(255), "
            "bairro varchar(255), uf varchar(255), cidade varchar(255), complemento varchar(255), email varchar(255), "
            "telefone varchar(255), senha varchar(255), OBS text, CD_EMPRESA int, excluir_ecomanda int, fechar_conta_ecomanda int, "
            "cad_produtos int, funcao varchar(255)) DEFAULT CHARSET=utf8mb4"));
        nuvem(QStringLiteral("CREATE TABLE produtos (codigo varchar(255), nome varchar(255), ESTOQUE decimal(18,4), CUSTO decimal(18,4)) "
                             "DEFAULT CHARSET=utf8mb4"));

        // These objects are reached through global functions and outlive a test, so leftovers are
        // cleared before the new database is used.
        Reiniciar_Variaveis();
        Reiniciar_Operador();
        Registro_Gravar().Limpar();
        dialogosTeste().limpar();
        banco_ = std::make_unique<BancoTeste>();
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        c.IP_Estacao = QStringLiteral("127.0.0.1");
        const TResultadoUpgrade r = Criar_Campos_Novos(c);
        ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        Criar_Queries();
        // Assigning a default object first means that the fields not set below carry nothing over
        // from an earlier test.
        Modo_Nuvem() = TModoNuvem{};
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
        Operador().Usuario_Nome = QStringLiteral("Gerente");
        Variaveis().empresa.var_empresa_cidade = QStringLiteral("Campinas");
        Variaveis().empresa.var_empresa_UF = QStringLiteral("SP");
        // A small list of their own in place of the country's, so the lists a test reads are short.
        executar(QStringLiteral("delete from cidades"));
        // The name goes between the quotes unescaped, so a city added here must not contain an
        // apostrophe. fromUtf8 keeps the accents.
        for (const char *cidade : {"Campinas", "São Paulo", "Sorocaba"})
            executar(QStringLiteral("insert into cidades (cidade, uf_desc) values ('%1', 'SP')").arg(QString::fromUtf8(cidade)));
        executar(QStringLiteral("insert into cidades (cidade, uf_desc) values ('Niterói', 'RJ')"));
        executar(QStringLiteral("insert into bairros (codigo, bairro, valor) values ('01', 'CENTRO', 5)"));
        // The doubled apostrophe is SQL quoting: the stored name is JARDIM D'ÁVILA, which makes
        // the forms cope with a quote inside a value.
        executar(QStringLiteral("insert into bairros (codigo, bairro, valor) values ('02', 'JARDIM D''ÁVILA', 7.5)"));
        // Comes last, so that pendentes() starts from 0 whatever the steps above queued.
        executar(QStringLiteral("delete from SQL_PENDENTE"));
    }
    // Also runs after a SetUp that stopped halfway; banco_ may then be null, and reset() does
    // nothing.
    void TearDown() override {
        Registro_Gravar().Limpar();
        banco_.reset();
        Modo_Nuvem() = TModoNuvem{};
        Reiniciar_Operador();
        QSqlDatabase::removeDatabase(kNuvemPessoas);
    }

    PastaTeste &pasta() { return banco_->pasta(); }
    void executar(const QString &sql) { banco_->executar(sql); }
    QString local(const QString &sql) { return banco_->valor(sql); }
    int pendentes() { return local(QStringLiteral("select count(*) from SQL_PENDENTE")).toInt(); }

    static bool nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvemPessoas));
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    // A failed query or an empty result gives an invalid QVariant, which reads as empty text or 0.
    static QVariant nuvemValor(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvemPessoas));
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }
    // The false argument keeps Qt from opening the connection during the lookup. The connection
    // and the flag change together, so the program's view matches the real state.
    static void nuvemFora() {
        QSqlDatabase::database(kNuvemPessoas, false).close();
        Modo_Nuvem().Conectado_Nuvem = false;
    }
    // If the reopening fails, ASSERT_TRUE leaves this helper before the flag is set; the calling
    // test itself goes on.
    static void nuvemDeVolta() {
        ASSERT_TRUE(QSqlDatabase::database(kNuvemPessoas, false).open());
        Modo_Nuvem().Conectado_Nuvem = true;
    }

    // Exists from SetUp to TearDown; pasta, executar and local dereference it without a check.
    std::unique_ptr<BancoTeste> banco_;
};
