// The schema step of the sales documents: the pending-note and receivable counters go on past
// what is stored, never back; and the cloud copy gets every column a receivable, a receipt and a
// sold item of a sales order are mirrored with.
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/esquema_upgrade_mysql.h"
#include "shell/banco/modo_nuvem.h"
#include "support/banco_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The database as the previous version left it: the step runs again at the next start.
void voltarVersao(BancoTeste &b) {
    // Both statements are needed: with 23 and above gone and 22 written, the highest version
    // stored is 22, and the upgrade runs again from there over tables that already exist.
    b.executar(QStringLiteral("delete from VERSAO_ESQUEMA where VERSAO >= 23"));
    b.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (22)"));
}

// Each case starts from a full schema, stores rows and counters, sets the version back and
// upgrades again. The key drawn after that shows where the counter was left.
TEST(EsquemaDocumentos, ContadoresDaNotaPendenteEDoTituloSeguemOsValoresGuardados) {
    struct Caso {
        const char *nome;
        std::vector<const char *> linhas;  // receivables already stored
        // A 0 here means that the counter is not touched before the upgrade, not that it is set to
        // zero.
        qint64 antesNota, antesTitulo;     // counters' values before the start (0: left as they are)
        qint64 notaEsperada, tituloEsperado;
    };
    // In the first case the highest note number is 17, so 18 comes next; NPX00099 and DUPLICATA 88
    // do not have the note's form and are passed over. The highest cd_creceber is 40, so 41
    // follows. In the second case the counters stand at 300 and 500, beyond the stored 17 and 40,
    // and go on to 301 and 501.
    const Caso casos[] = {
        // A number that is not a note's shape counts for nothing.
        {"notas e títulos",
         {"insert into contas_receber (cd_creceber, numero) values (40, 'NP000017_PED:3')",
          "insert into contas_receber (cd_creceber, numero) values (12, 'NP000009_MES:7')",
          "insert into contas_receber (cd_creceber, numero) values (7, 'NPX00099_PDV')",
          "insert into contas_receber (cd_creceber, numero) values (8, 'DUPLICATA 88')"},
         0, 0, 18, 41},
        // Counters already past the stored values never go back.
        {"contadores adiante",
         {"insert into contas_receber (cd_creceber, numero) values (40, 'NP000017_DEL')"},
         300, 500, 301, 501},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new database for each case, so rows and counters of one do not reach the next.
        BancoTeste b;
        // The first run only makes the tables the rows below need.
        const TResultadoUpgrade r0 = Criar_Campos_Novos({});
        ASSERT_TRUE(r0.falhas.isEmpty()) << r0.falhas.join(QLatin1Char('\n')).toStdString();
        for (const char *sql : c.linhas) b.executar(QString::fromUtf8(sql));
        if (c.antesNota) Definir_Contador(QStringLiteral("CD_NOTA_PENDENTE"), c.antesNota);
        if (c.antesTitulo) Definir_Contador(QStringLiteral("CD_CRECEBER"), c.antesTitulo);
        b.dm().IBTransaction1.CommitRetaining();
        // Done after the rows are in, so the upgrade meets them as data left by earlier use.
        voltarVersao(b);
        const TResultadoUpgrade r = Criar_Campos_Novos({});
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        // Confirms that the version really was set back; otherwise the step would not have run and
        // the counters would prove nothing.
        EXPECT_EQ(r.versaoAnterior, 22);
        EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
        // Drawing a key uses it up, which is why the last check of the loop expects one more than
        // this.
        EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_NOTA_PENDENTE")), c.notaEsperada);
        EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_CRECEBER")), c.tituloEsperado);
        // A second start changes nothing.
        const TResultadoUpgrade r2 = Criar_Campos_Novos({});
        EXPECT_EQ(r2.versaoAnterior, kVersaoEsquemaAtual);
        // With 18 already drawn, 19 must follow. A start that set the counter again from the
        // stored rows would give 18 a second time.
        EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_NOTA_PENDENTE")), c.notaEsperada + 1);
    }
}

// Runs the cloud upgrade against a real MariaDB server. The tests share that server, so each one
// begins by emptying it.
class EsquemaDocumentosNuvem : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        { ASSERT_TRUE(s.conexao(QStringLiteral("MyConnection_Servidor")).isOpen()); }
        QSqlQuery q(db());
        // The names are collected in full before anything is dropped, so the list is not being
        // read while it changes.
        ASSERT_TRUE(q.exec(QStringLiteral("select table_name from information_schema.tables where table_schema = database()")));
        QStringList tabelas;
        while (q.next()) tabelas << q.value(0).toString();
        for (const QString &t : tabelas) exec(QStringLiteral("DROP TABLE `%1`").arg(t));
        // In strict mode a value too long for its column is an error instead of being cut short;
        // the 1000-character insert relies on that. The setting lasts for this connection only, so
        // the helpers must go on using the same named one.
        exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'"));
        // Reset before the fields are set, so no value from an earlier test remains.
        Modo_Nuvem() = TModoNuvem{};
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    void TearDown() override {
        Modo_Nuvem() = TModoNuvem{};
        // Qt wants no connection object or query in use when a connection is removed. That is why
        // db() hands out short-lived copies and SetUp opens the connection inside a block of its
        // own.
        QSqlDatabase::removeDatabase(QStringLiteral("MyConnection_Servidor"));
    }
    static QSqlDatabase db() { return QSqlDatabase::database(QStringLiteral("MyConnection_Servidor")); }
    // Uses EXPECT, so a failed statement is reported with its SQL and the server's message while
    // the test carries on.
    static void exec(const QString &sql) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Returns the names of the columns not found, so a failed comparison with an empty list prints
    // exactly what is lacking. A query that fails also counts its column as lacking.
    static QStringList faltando(const QString &tabela, const QStringList &colunas) {
        QStringList f;
        for (const QString &c : colunas) {
            QSqlQuery q(db());
            q.prepare(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() and "
                                     "lower(table_name) = ? and lower(column_name) = ?"));
            // Both sides are compared in lower case, as the lists below mix upper and lower.
            q.addBindValue(tabela.toLower());
            q.addBindValue(c.toLower());
            if (!q.exec() || !q.next() || q.value(0).toInt() != 1) f << c;
        }
        return f;
    }
};

TEST_F(EsquemaDocumentosNuvem, ColunasDosRegistrosEspelhadosDoPedidoExistemNaNuvem) {
    // The receipts and sold items as an installation of the first layout has them (the columns
    // the local base tables carry); no receivables table yet.
    const QString opcoes = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8");
    // These tables lack modulo, cd_pedido_venda, cf and n_caixa on purpose: the upgrade has to add
    // them to a table that exists, not just create a complete one.
    for (const char *t : {"recebimento", "recebimento_mov"})
        exec(QStringLiteral("CREATE TABLE %1 (Id int(11) NOT NULL AUTO_INCREMENT, BANDEIRA varchar(255), CD_CAIXA int(11), "
                            "CD_DESC int(11), CD_EMPRESA int(11), CD_ENTREGA decimal(10,2), CD_PEDIDO decimal(10,2), DATA date, "
                            "DATA_MOVIMENTO date, FEITO_POR varchar(255), FPAGTO varchar(255), OPERADOR varchar(255), "
                            "RECEBIDO decimal(10,2), VALOR decimal(10,2), PRIMARY KEY (Id))")
                 .arg(QLatin1String(t)) + opcoes);
    // Here cd_pedido_venda and DATA are the columns left for the upgrade to add.
    for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov"})
        exec(QStringLiteral("CREATE TABLE %1 (Id int(11) NOT NULL AUTO_INCREMENT, CD_DESC int(11), CD_EMPRESA int(11), "
                            "CD_ENTREGA decimal(10,2), CD_PEDIDO decimal(10,2), CODIGO varchar(255), COMPLEMENTO varchar(255), "
                            "DATA_MOVIMENTO date, NOME varchar(255), OPERADOR varchar(255), QUANTIDADE decimal(10,2), "
                            "TOTAL decimal(10,2), UNIDADE varchar(255), UNITARIO decimal(10,2), PRIMARY KEY (Id))")
                 .arg(QLatin1String(t)) + opcoes);
    const TResultadoUpgradeNuvem r = Criar_Campos_NovosMYSQL(QStringLiteral("SP"));
    // A step that was skipped would also report no failures, so it must first be shown to have
    // run.
    ASSERT_TRUE(r.executado);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();

    // No contas_receber table was made above, so all of these columns must come from the upgrade
    // itself.
    const QStringList receivable = {"cd_creceber", "NUMERO", "CD_PEDIDO", "CD_ENTREGA", "CD_PEDIDO_COMANDA", "cd_pedido_venda",
                                    "modulo", "CLIENTE", "COD_CLIENTE", "F_PAGTO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                                    "VALOR_TITULO", "OBSERVACAO", "PAGO", "CD_EMPRESA", "RECEBIDO_DATA", "RECEBIDO_F_PAGTO",
                                    "RECEBIDO_VALOR", "BAIXA_POR_ANX", "CD_RECEBIMENTO_ANX"};
    EXPECT_EQ(faltando(QStringLiteral("contas_receber"), receivable), QStringList());
    const QStringList recibo = {"MODULO", "FEITO_POR", "DATA_MOVIMENTO", "cd_pedido_venda", "FPAGTO", "BANDEIRA", "VALOR",
                                "RECEBIDO", "CD_EMPRESA", "operador", "cf", "DATA", "cd_caixa", "n_caixa", "CD_DESC"};
    const QStringList vendido = {"NOME", "UNITARIO", "QUANTIDADE", "TOTAL", "COMPLEMENTO", "CD_EMPRESA", "UNIDADE", "CODIGO",
                                 "cd_pedido_venda", "operador", "DATA_MOVIMENTO", "DATA", "CD_DESC"};
    for (const char *t : {"recebimento", "recebimento_mov"}) EXPECT_EQ(faltando(QLatin1String(t), recibo), QStringList()) << t;
    for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov"})
        EXPECT_EQ(faltando(QLatin1String(t), vendido), QStringList()) << t;

    // A pending note's whole row fits, its 1000-character observation included.
    exec(QStringLiteral("insert into contas_receber (cd_creceber, NUMERO, cd_pedido_venda, modulo, CLIENTE, COD_CLIENTE, F_PAGTO, "
                        "DATA_EMISSAO, DATA_VENCIMENTO, VALOR_TITULO, OBSERVACAO, PAGO, CD_EMPRESA) values (5, 'NP000001_PED:12', 12, "
                        "'PEDIDO_VENDA', 'ANA', '000007', 'NOTA PENDENTE', '2026-12-14', '2027-01-13', 150.25, '%1', 0, 1)")
             .arg(QString(1000, QLatin1Char('o'))));

    // A second start runs nothing.
    const TResultadoUpgradeNuvem r2 = Criar_Campos_NovosMYSQL(QStringLiteral("SP"));
    // Zero commands means the second start found nothing left to do, rather than repeating
    // statements that happen to be harmless.
    EXPECT_EQ(r2.comandos, 0) << r2.falhas.join(QLatin1Char('\n')).toStdString();
}

} // namespace
