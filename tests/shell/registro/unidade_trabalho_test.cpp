// Saves of several rows in one unit of work: all of it lands, local and cloud, or none of it does;
// cloud statements wait for the local commit; two workstations with conflicting units both finish.
#include "shell/apoio/encerramento_apoio.h"
#include "shell/banco/dm2.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"
#include "shell/registro/sql_pendente.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/pasta_teste.h"
#include "support/segunda_estacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kNuvem = QStringLiteral("MyConnection_Servidor");

class Unidade : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        nuvem(QStringLiteral("DROP TABLE IF EXISTS teste_unidade"));
        nuvem(QStringLiteral("CREATE TABLE teste_unidade (CODIGO int(11), NOME varchar(255)) ENGINE=InnoDB"));
        atual_ = std::make_unique<BancoAtual>();
        banco_ = &atual_->b();
        banco_->executar(QStringLiteral("CREATE TABLE TESTE_UNIDADE (CODIGO INTEGER, NOME D_STRING)"));
        banco_->executar(QStringLiteral("insert into grupos (grupo, destino_impressao) values ('LANCHES', 'Cozinha')"));
        banco_->executar(QStringLiteral("insert into produtos (codigo, nome, grupo, estoque) values ('10', 'X-Burguer', 'LANCHES', 5)"));
        DM2 = &banco_->dm();
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    void TearDown() override {
        DM2 = nullptr;
        atual_.reset();
        QSqlDatabase::removeDatabase(kNuvem);
    }
    static void nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static int nuvemContar() {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        if (!q.exec(QStringLiteral("select count(*) from teste_unidade")) || !q.next()) return -1;
        return q.value(0).toInt();
    }
    QString local(const QString &sql) { return banco_->valor(sql); }

    // What a save leaves behind, local and cloud.
    QStringList estado() {
        return {local(QStringLiteral("select count(*) from TESTE_UNIDADE")),
                local(QStringLiteral("select estoque from produtos where codigo = '10'")),
                local(QStringLiteral("select count(*) from monitor_producao")),
                local(QStringLiteral("select count(*) from SQL_PENDENTE")), QString::number(nuvemContar())};
    }

    static bool gravar(int codigo) {
        Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("item %1").arg(codigo), false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), codigo, true);
    }
    static TItemMonitor itemMonitor() {
        TItemMonitor i;
        i.cd_desc = QStringLiteral("77");
        i.codigo = QStringLiteral("10");
        i.nome = QStringLiteral("X-Burguer");
        i.quantidade = QStringLiteral("1");
        i.modulo = QStringLiteral("MESA");
        i.numero = QStringLiteral("5");
        return i;
    }
    // The save of the tests: three records, a stock move, a monitor row; `falhar` makes step n go
    // wrong (-1: none).
    static bool salvar(int falhar) {
        for (int passo = 0; passo < 5; ++passo) {
            if (passo == falhar) throw std::runtime_error("falha forçada");
            switch (passo) {
            case 0:
            case 1:
            case 2:
                if (!gravar(passo + 1)) return false;
                break;
            case 3:
                Estoque_Saida(QStringLiteral("10"), QStringLiteral("1"));
                break;
            case 4:
                Lancar_Monitor_Producao(itemMonitor());
                break;
            }
        }
        return true;
    }

    std::unique_ptr<BancoAtual> atual_;
    BancoTeste *banco_ = nullptr;
};

TEST_F(Unidade, FalhaEmQualquerPassoDeixaTudoComoEstavaEConfirmadaGravaTudoUmaVez) {
    const QStringList antes = estado();
    ASSERT_EQ(antes, (QStringList{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0")}));
    for (int passo = 0; passo < 5; ++passo) {
        SCOPED_TRACE(passo);
        EXPECT_THROW(Executar_Unidade([&] { return salvar(passo); }), std::runtime_error);
        EXPECT_EQ(estado(), antes);
        EXPECT_FALSE(TUnidadeTrabalho::Ativa());
        EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
    }
    // A false from the work (a refused save) rolls it back too, after every step ran.
    EXPECT_FALSE(Executar_Unidade([&] { return salvar(-1) && false; }));
    EXPECT_EQ(estado(), antes);

    ASSERT_TRUE(Executar_Unidade([&] { return salvar(-1); }));
    EXPECT_EQ(estado(), (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("0"),
                                     QStringLiteral("3")}));
    EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
}

TEST_F(Unidade, NuvemSoDepoisDoCommitLocalEUnidadeInternaSeJunta) {
    int vistosNaNuvemDuranteAUnidade = -1;
    ASSERT_TRUE(Executar_Unidade([&] {
        gravar(1);
        // An inner save joins the outer unit: nothing of it is committed by itself.
        EXPECT_TRUE(Executar_Unidade([&] { return gravar(2); }));
        vistosNaNuvemDuranteAUnidade = nuvemContar();
        return true;
    }));
    EXPECT_EQ(vistosNaNuvemDuranteAUnidade, 0);
    EXPECT_EQ(nuvemContar(), 2);

    // An inner unit that fails fails the whole.
    EXPECT_FALSE(Executar_Unidade([&] {
        gravar(3);
        Executar_Unidade([&] { return false; });
        return true;
    }));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_UNIDADE")), QStringLiteral("2"));
    EXPECT_EQ(nuvemContar(), 2);
}

TEST_F(Unidade, InsertLocalRecusadoFalhaAUnidade) {
    banco_->executar(QStringLiteral("ALTER TABLE TESTE_UNIDADE ADD CONSTRAINT un_codigo UNIQUE (CODIGO)"));
    EXPECT_FALSE(Executar_Unidade([&] {
        gravar(1);
        // The second record collides on the unique key when inserted; its caller ignores the false.
        Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("outro"), false);
        Complemento_Where(QStringLiteral("NOME"), QStringLiteral("outro"));
        Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), 1, true);
        return true;
    }));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_UNIDADE")), QStringLiteral("0"));
    EXPECT_EQ(nuvemContar(), 0);
    EXPECT_FALSE(dialogosTeste().mensagens().empty());
}

TEST_F(Unidade, NuvemForaEnfileiraNaOrdemEAReplicacaoEnviaCadaUmaVez) {
    QSqlDatabase::database(kNuvem, false).close();
    ASSERT_TRUE(Executar_Unidade([&] { return gravar(1) && gravar(2) && gravar(3); }));
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_UNIDADE")), QStringLiteral("3"));
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select SQL from SQL_PENDENTE order by ID"));
    q->Open();
    QStringList fila;
    for (; !q->Eof(); q->Next()) fila << QString::fromUtf8(q->Fields(0).Value().toByteArray());
    ASSERT_EQ(fila.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(fila[i].contains(QStringLiteral("'item %1'").arg(i + 1))) << fila[i].toStdString();

    ASSERT_TRUE(QSqlDatabase::database(kNuvem, false).open());
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 3);
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 0);
    EXPECT_EQ(nuvemContar(), 3);
}

// Call sequences that once left the cloud switch or a key condition set for a later, unrelated
// write.
TEST_F(Unidade, ReplicarEChavesExtrasNaoVazamParaAProximaGravacao) {
    struct Caso {
        const char *nome;
        std::function<void()> antes;
    } casos[] = {
        {"gravação com réplica", [] { gravar(1); }},
        {"exclusão com réplica", [] {
             Modo_Nuvem().Replicar_Nuvem = 1;
             Excluir_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), 99);
         }},
        {"gravação só na nuvem com condição pendente", [] {
             Complemento_Where(QStringLiteral("NOME"), QStringLiteral("x"));
             Gravar_Registro_Nuvem(QStringLiteral("teste_unidade"), QStringLiteral("NOME"), QStringLiteral("n"), false);
             EXPECT_EQ(Gravar_Registro_Nuvem(QStringLiteral("teste_unidade"), QStringLiteral("CODIGO"), 50, true),
                       TEnvioNuvem::Enviado);
         }},
        {"gravação que falhou", [] {
             Modo_Nuvem().Replicar_Nuvem = 1;
             try {
                 Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), QStringLiteral("não é número"), true);
             } catch (const ErroGravacao &) {
             }
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        banco_->executar(QStringLiteral("delete from TESTE_UNIDADE"));
        nuvem(QStringLiteral("delete from teste_unidade"));
        c.antes();
        EXPECT_EQ(Modo_Nuvem().Replicar_Nuvem, 0);
        EXPECT_TRUE(Registro_Gravar().condicoes.empty());
        EXPECT_TRUE(Registro_Gravar().pares.empty());
        // The next write, which does not ask for the cloud, stays local and finds its row.
        Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("local"), false);
        ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), 7, true));
        QSqlQuery n(QSqlDatabase::database(kNuvem));
        ASSERT_TRUE(n.exec(QStringLiteral("select count(*) from teste_unidade where CODIGO = 7")) && n.next());
        EXPECT_EQ(n.value(0).toInt(), 0);
    }
}

TEST_F(Unidade, TextoEmColunaInteiraERecusado) {
    Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("a"), false);
    EXPECT_THROW(Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), QStringLiteral("12"), true),
                 ErroGravacao);
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_UNIDADE")), QStringLiteral("0"));
    // The same value as an integer is written as it is.
    Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("a"), false);
    ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), 12, true));
    EXPECT_EQ(local(QStringLiteral("select CODIGO from TESTE_UNIDADE")), QStringLiteral("12"));
    // A text key condition on an integer column is refused the same way.
    Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("b"), false);
    Complemento_Where(QStringLiteral("CODIGO"), QStringLiteral("12"));
    EXPECT_THROW(Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("a"), true), ErroGravacao);
}

TEST_F(Unidade, ValorEmColunaInteiraGravaOInteiroOuERecusado) {
    // A whole amount is the whole number (the driver used to store 0 for it, silently).
    Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("inteiro"), false);
    ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), Currency::fromUnits(12), true));
    EXPECT_EQ(local(QStringLiteral("select CODIGO from TESTE_UNIDADE where NOME = 'inteiro'")), QStringLiteral("12"));
    // Cents cannot go into an integer column: refused, nothing written.
    Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("centavos"), false);
    EXPECT_THROW(Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), Currency::fromCents(1250), true),
                 ErroGravacao);
    EXPECT_EQ(local(QStringLiteral("select count(*) from TESTE_UNIDADE where NOME = 'centavos'")), QStringLiteral("0"));
}

// ---- two workstations with conflicting units on one server

constexpr int kUnidades = 40;

// Each unit moves the shared counter (the row both workstations change) and adds a row of its own.
void unidadesConcorrentes(int base) {
    for (int i = 0; i < kUnidades; ++i) {
        ASSERT_TRUE(Executar_Unidade([&] {
            auto q = DM2->Nova_Consulta();
            q->SetSQL(QStringLiteral("update parametros set cd_seq = coalesce(cd_seq, 0) + 1"));
            q->ExecSQL();
            Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("NOME"), QStringLiteral("u"), false);
            return Gravar_Registro(QStringLiteral("TESTE_UNIDADE"), QStringLiteral("CODIGO"), base + i, true);
        }));
    }
}

[[maybe_unused]] const bool kRegistrado = SegundaEstacao::Registrar("GravaUnidades", [] { unidadesConcorrentes(20000); });

} // namespace

TEST(UnidadeConcorrente, DuasEstacoesComUnidadesEmConflitoTerminamSemPerderNemDobrar) {
    BancoServidorTeste banco(QStringLiteral("unidade.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto exec = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    };
    exec(QStringLiteral("CREATE TABLE TESTE_UNIDADE (CODIGO INTEGER, NOME D_STRING)"));
    exec(QStringLiteral("update parametros set cd_seq = 0"));
    SegundaEstacao outra(QStringLiteral("GravaUnidades"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    unidadesConcorrentes(10000);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto valor = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsString();
    };
    EXPECT_EQ(valor(QStringLiteral("select cd_seq from parametros")), QString::number(2 * kUnidades));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TESTE_UNIDADE")), QString::number(2 * kUnidades));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct CODIGO) from TESTE_UNIDADE")), QString::number(2 * kUnidades));
}

// The stock's cloud copy follows the local commit like the writer's statements.
TEST_F(Unidade, CopiaDoEstoqueNaNuvemSoDepoisDoCommit) {
    banco_->pasta().definir(QStringLiteral("SINCRONIZAR_ESTOQUE_NUVEM"), QStringLiteral("1"));
    nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos"));
    nuvem(QStringLiteral("CREATE TABLE produtos (codigo varchar(20), estoque decimal(18,4), ultima_venda date) ENGINE=InnoDB"));
    nuvem(QStringLiteral("insert into produtos (codigo, estoque) values ('10', 5)"));
    auto estoqueNuvem = [] {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        return q.exec(QStringLiteral("select estoque from produtos where codigo = '10'")) && q.next() ? q.value(0).toDouble() : -1.0;
    };
    EXPECT_THROW(Executar_Unidade([&]() -> bool {
                     Estoque_Saida(QStringLiteral("10"), QStringLiteral("2"));
                     throw std::runtime_error("falha forçada");
                 }),
                 std::runtime_error);
    EXPECT_EQ(estoqueNuvem(), 5.0);
    ASSERT_TRUE(Executar_Unidade([&] {
        Estoque_Saida(QStringLiteral("10"), QStringLiteral("2"));
        EXPECT_EQ(estoqueNuvem(), 5.0);
        return true;
    }));
    EXPECT_EQ(estoqueNuvem(), 3.0);
    EXPECT_EQ(local(QStringLiteral("select estoque from produtos where codigo = '10'")), QStringLiteral("3"));
}
