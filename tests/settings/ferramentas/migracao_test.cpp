// The data migration from another restaurant system on a real local database: a second Firebird
// file made here as one source, the test MariaDB with a workbook written here as the other, each
// step behind its question and the screen's buttons behind the migration code.
#include "catalogue/apoio_catalogo.h"

#include "settings/migracao.h"
#include "settings/unit_configuracoes.h"
#include "shell/banco/banco_criacao.h"
#include "support/base/prazo_teste.h"
#include "support/dialogo_arquivo_teste.h"
#include "support/janelas_teste.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

// Names the two source connections in Qt's global registry. The helpers open a source under its
// name and TearDown removes it by the same name, so both places must use these constants.
const QString kFonteFb = QStringLiteral("fonte_migracao_fb");
const QString kFonteMy = QStringLiteral("fonte_migracao_my");

// Fixture for tests that migrate into the local database set up by CatalogoTeste. A test builds a
// source, seeds old local rows, queues the answers to the migration's questions, runs it, then
// reads the local tables back with SQL. The answers must be queued before the run, because the
// questions come up while it is running.
class Migracao : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // setup would go on with no usable database.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        // Drops answers and messages left from before, so that disse and mensagens see this test's
        // dialogs only.
        dialogosTeste().limpar();
    }
    void TearDown() override {
        // Passing false fetches the connection without opening it. The temporary handle dies at
        // the end of the statement, so removeDatabase finds no handle in use here. A test that
        // never made this source gets an invalid handle, for which both calls do nothing.
        QSqlDatabase::database(kFonteFb, false).close();
        QSqlDatabase::removeDatabase(kFonteFb);
        QSqlDatabase::database(kFonteMy, false).close();
        QSqlDatabase::removeDatabase(kFonteMy);
        CatalogoTeste::TearDown();
    }

    // The other system's Firebird file, with the tables the migration reads (and one more column).
    QString criarFonteFirebird() {
        // The space in the file name is part of the test: the path has to survive it when the file
        // is created and when the migration opens it.
        const QString arquivo = dir.filePath(QStringLiteral("outro sistema.fdb"));
        Criar_Arquivo_Banco(Resolver_Endereco_Banco(QString(), arquivo), Usuario_Banco(), Senha_Banco());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), kFonteFb);
        db.setDatabaseName(arquivo);
        db.setUserName(Usuario_Banco());
        db.setPassword(Senha_Banco());
        // The rows below are sent as UTF-8 with accented names such as 'Bar do Zé Ltda', so the
        // connection has to declare that character set.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        // The inserts below give values by position, so a column added or moved here must be
        // changed in them too. DESCRICAO is 400 wide so that the source accepts a text of 300
        // characters.
        for (const char *sql : {
                 "create table grupos (CD_GRUPO integer, GRUPO varchar(60), OUTRA integer)",
                 "create table produtos (CODIGO varchar(20), CODIGO2 varchar(20), DESCRICAO varchar(400), CD_GRUPO integer, "
                 "CUSTO numeric(15,2), LUCRO numeric(15,2), VENDA numeric(15,2), QUANTIDADE numeric(15,3), QTD_MINIMA numeric(15,3), "
                 "EST_MAX numeric(15,3), NAO_COMISSIONADO char(1), ST integer, CFOP varchar(5), NCM varchar(10), OUTRA integer)",
                 "create table clientes (CD_CLIENTE integer, CODIGO varchar(10), NOME varchar(60), CPF varchar(20), CGC varchar(20), "
                 "INSC_EST varchar(20), ENDERECO varchar(60), NUMERO varchar(10), COMPLEMENTO varchar(60), AP varchar(10), "
                 "BAIRRO varchar(40), CIDADE varchar(40), UF char(2), CEP varchar(10), TELEFONE varchar(20), CELULAR varchar(20), "
                 "EMAIL varchar(60), OBS varchar(200), PONTO_REFERENCIA varchar(60))",
                 "create table fornecedor (CD_FORNECEDOR integer, CODIGO varchar(10), NOME varchar(60), CGC varchar(20), "
                 "INSC_EST varchar(20), ENDERECO varchar(60), BAIRRO varchar(40), UF char(2), CIDADE varchar(40), EMAIL varchar(60), "
                 "TELEFONE varchar(20), FAX varchar(20), CELULAR varchar(20), COMERCIAL varchar(20))",
                 "create table contas_receber (CD_CRECEBER integer, CD_PEDIDO integer, PAGO char(1), NUMERO varchar(20), "
                 "CLIENTE varchar(60), CD_CLIENTE integer, TIPO_DOCUMENTO varchar(20), EMISSAO date, VENCIMENTO date, "
                 "VALOR numeric(15,2), ANOTACOES varchar(200))"})
            fonte(db, QLatin1String(sql));
        // Good rows are mixed with rows that must not arrive: group 9 and supplier 6 have empty
        // names, products 999999 and 999996 are special codes, 000050 has only blanks as
        // description, customer 20000 lies above the default range and account 13 has no customer
        // name. The expected lists in the tests depend on these rows, so a row added here changes
        // them.
        for (const char *sql : {
                 "insert into grupos values (3, 'BEBIDAS', 0)", "insert into grupos values (7, 'LANCHES', 0)",
                 "insert into grupos values (9, '', 0)",
                 "insert into produtos values ('000010', '789100', 'Refrigerante Lata', 3, 2.5, 100, 5, 12, 2, 50, 'S', 5, '5102', "
                 "'22021000', 0)",
                 "insert into produtos values ('000042', null, 'X-Salada ''Especial''', 7, 8, 50, 12, 0, 0, 0, 'N', 0, '5102', "
                 "'21069090', 0)",
                 "insert into produtos values ('999999', null, 'Diversos', 3, 0, 0, 1, 0, 0, 0, 'N', 0, null, null, 0)",
                 "insert into produtos values ('999996', null, 'Taxa', 3, 0, 0, 1, 0, 0, 0, 'N', 0, null, null, 0)",
                 "insert into produtos values ('000050', null, '  ', 3, 0, 0, 1, 0, 0, 0, 'N', 0, null, null, 0)",
                 "insert into clientes values (5, '1.005', 'Ana Souza', '123.456.789-01', null, '', 'Rua A', '10', 'Casa 2', '31', "
                 "'Centro', 'Recife', 'PE', '50000-000', '8133330000', '81999990000', 'ana@x.com', 'cliente antiga', 'Padaria')",
                 "insert into clientes values (8, '8', 'Bar do Zé Ltda', null, '11.222.333/0001-81', '123456', 'Av B', '200', '', "
                 "'', 'Boa Vista', 'Recife', 'PE', '50100-000', null, null, null, null, null)",
                 "insert into clientes values (20000, '20000', 'Fora da faixa', null, null, null, null, null, null, null, null, null, "
                 "null, null, null, null, null, null, null)",
                 "insert into fornecedor values (4, '4', 'Distribuidora Norte', '11.222.333/0001-81', 'ISENTO', 'Rua C', 'Pina', "
                 "'PE', 'Recife', 'n@x.com', '813', '814', '815', '816')",
                 "insert into fornecedor values (6, '6', '', null, null, null, null, null, null, null, null, null, null, null)",
                 "insert into contas_receber values (11, 300, 'S', 'A-1', 'Ana Souza', 5, 'BOLETO', '2026-01-05', '2026-02-05', 150.75, "
                 "'primeira')",
                 "insert into contas_receber values (12, null, 'N', 'A-2', 'Bar do Zé Ltda', 8, 'CHEQUE', '2026-01-06', null, 20, null)",
                 "insert into contas_receber values (13, null, 'N', 'A-3', '', 8, 'CHEQUE', null, null, 1, null)"})
            fonte(db, QString::fromUtf8(sql));
        // A description longer than the local column: that row fails and is counted.
        fonte(db, QStringLiteral("insert into produtos values ('000043', null, '%1', 7, 0, 0, 1, 0, 0, 0, 'N', 0, null, null, 0)")
                      .arg(QString(300, QLatin1Char('x'))));
        // Closes the source before the migration opens the file. The connection name stays
        // registered until TearDown.
        db.close();
        return arquivo;
    }
    // Runs one statement on the source. It uses EXPECT, so a bad statement is reported with its
    // SQL and the server's error while the remaining ones still run.
    static void fonte(QSqlDatabase &db, const QString &sql) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The other system's MySQL database as the test server's second database.
    void criarFonteMySQL() {
        MariaDBServidor &s = mariadbServidor();
        QString erro;
        // Dropping first lets the helper start from an empty database even if an earlier run left
        // one. The rights go to both '%' and 'localhost' because the server treats these as
        // separate accounts. Every %1 becomes the user name, while the lone '%' has no digit after
        // it and is left as it is.
        ASSERT_TRUE(s.executarComoAdministrador(QStringLiteral("DROP DATABASE IF EXISTS basecaixa; CREATE DATABASE basecaixa; "
                                                               "GRANT ALL PRIVILEGES ON basecaixa.* TO '%1'@'%'; "
                                                               "GRANT ALL PRIVILEGES ON basecaixa.* TO '%1'@'localhost';")
                                                    .arg(s.usuario()),
                                                &erro))
            << erro.toStdString();
        // This connection is not opened on basecaixa by name, so the statements below spell out
        // the database for each table.
        QSqlDatabase db = s.conexao(kFonteMy);
        // ASSERT leaves only this helper, not the test that called it, so the caller must check
        // HasFatalFailure before going on.
        ASSERT_TRUE(db.isOpen());
        // The product codes cover a short number ('15'), a text ('ABC') and a longer number
        // ('120'); '7' has an empty description and must be skipped. The supplier number
        // 11222333000181 should come out as 11.222.333/0001-81, while '123.456' is too short and
        // should become null.
        for (const char *sql :
             {"CREATE TABLE basecaixa.produtos (CODIGO_INTERNO varchar(20), CODIGO_BARRAS varchar(20), DESCRICAO varchar(400), "
              "CUSTO_UNIT decimal(15,2), VALOR_VENDA decimal(15,2), POSICAO_ESTOQ_ITEM decimal(15,3), QTD_MIN decimal(15,3), "
              "QTD_MAX decimal(15,3), CODIGOCST varchar(5), CFOP varchar(5), CODNCM varchar(10), OUTRA int) DEFAULT CHARSET=utf8mb4",
              "CREATE TABLE basecaixa.tab_fornecedor (NOME varchar(60), UF char(2), CNPJ varchar(20), IE varchar(20)) "
              "DEFAULT CHARSET=utf8mb4",
              "INSERT INTO basecaixa.produtos VALUES ('15', '7890001', 'Pastel de Carne', 3, 9.5, 40, 5, 100, '102', '5102', "
              "'19022000', 0)",
              "INSERT INTO basecaixa.produtos VALUES ('ABC', NULL, 'Açaí 500ml', 6, 18, 0, 0, 0, '500', '5405', '21069090', 0)",
              "INSERT INTO basecaixa.produtos VALUES ('120', NULL, 'Suco', 1, 7, 0, 0, 0, '102', '5102', '20098990', 0)",
              "INSERT INTO basecaixa.produtos VALUES ('7', NULL, '', 1, 7, 0, 0, 0, NULL, NULL, NULL, 0)",
              "INSERT INTO basecaixa.tab_fornecedor VALUES ('Atacadão', 'PE', '11222333000181', '123')",
              "INSERT INTO basecaixa.tab_fornecedor VALUES ('Feira Livre', 'PE', '123.456', NULL)"}) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
        }
        // The description longer than the local column.
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO basecaixa.produtos VALUES ('16', NULL, '%1', 0, 1, 0, 0, 0, NULL, NULL, NULL, 0)")
                               .arg(QString(300, QLatin1Char('y')))));
        // Migrar_MySQL takes no connection arguments, so host, port, database and user are
        // supplied through these settings, which must be in place before it is called.
        pasta().definir(QStringLiteral("MIGRACAO_MYSQL_HOST"), s.host());
        pasta().definir(QStringLiteral("MIGRACAO_MYSQL_PORTA"), QString::number(s.porta()));
        pasta().definir(QStringLiteral("MIGRACAO_MYSQL_BANCO"), QStringLiteral("basecaixa"));
        pasta().definir(QStringLiteral("MIGRACAO_MYSQL_USUARIO"), s.usuario());
        pasta().definir(QStringLiteral("MIGRACAO_MYSQL_SENHA"), s.senha());
    }

    // The customer workbook as the other system exports it: a title block, customers from row 6.
    QString criarPlanilha(int clientes) {
        // Rows and columns are counted from zero in this library: row index 5 is sheet row 6 and
        // column index 1 is column B. No row is written after the last customer, and that empty
        // row is what ends the import.
        const QString arquivo = dir.filePath(QStringLiteral("CAD_CLIENTES.xlsx"));
        // The workbook library takes the path as bytes, so it is encoded the way the file system
        // expects.
        const QByteArray nome = QFile::encodeName(arquivo);
        lxw_workbook *wb = workbook_new(nome.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "Relatório de clientes", nullptr);
        worksheet_write_string(ws, 4, 1, "Código", nullptr);
        for (int i = 0; i < clientes; ++i) {
            const int l = 5 + i;
            worksheet_write_number(ws, l, 1, 100 + i, nullptr);
            worksheet_write_string(ws, l, 2, QStringLiteral("Cliente %1 Ção").arg(i).toUtf8().constData(), nullptr);
            // Only the first customer has a trade name. The others leave the cell empty, and their
            // fantasia is expected to fall back to the name.
            if (i == 0) worksheet_write_string(ws, l, 5, "Fantasia Um", nullptr);
            worksheet_write_string(ws, l, 6, "Rua das Flores", nullptr);
            worksheet_write_string(ws, l, 7, "Centro", nullptr);
            worksheet_write_string(ws, l, 8, "Olinda", nullptr);
            worksheet_write_string(ws, l, 9, "PE", nullptr);
            worksheet_write_string(ws, l, 11, "8130000000", nullptr);
            // The first customer gets a company number and the rest an 11-digit personal one, so
            // both values of classe come out of one sheet.
            worksheet_write_string(ws, l, 16, i == 0 ? "11.222.333/0001-81" : "12345678901", nullptr);
            // Only the second customer has this other phone, and it is expected to win over
            // 8130000000 from column index 11.
            if (i == 1) worksheet_write_string(ws, l, 28, "8199998888", nullptr);
            // The date is written as a bare serial day number without a date format, so the reader
            // has to turn it into a date itself.
            worksheet_write_number(ws, l, 30, 46000, nullptr);  // 2025-12-09
        }
        // The file is written to disk only here, and wb and ws are no longer valid afterwards. It
        // must come before a migration that reads the workbook.
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        pasta().definir(QStringLiteral("MIGRACAO_PLANILHA_CLIENTES"), arquivo);
        return arquivo;
    }

    // Seeds local rows from before the migration, to show what a step replaces and what a refused
    // step leaves alone. Customer 900 lies inside both ranges used by the tests: it is expected to
    // go with 0 to 10000 but to stay with 8 to 30000.
    void clientesAntigos() {
        executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (900, '000900', 'Antigo')"));
        executar(QStringLiteral("insert into clientes_enderecos (cd_cliente, endereco, cd_desc) values (900, 'Rua Velha', 900)"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome) values (1, '000777', 'Antigo')"));
    }

    // Stands in for the screen that asks for the customer range. The callback first checks that
    // the migration offers 0 and 10000, then overwrites both with the test's values and returns
    // true.
    static TMigracaoTela tela(const QString &inicial = QStringLiteral("0"), const QString &final_ = QStringLiteral("10000")) {
        TMigracaoTela t;
        // Captures copies, because the callback is run after this function and its reference
        // parameters are gone.
        t.faixaClientes = [inicial, final_](QString &i, QString &f) {
            EXPECT_EQ(i, QStringLiteral("0"));
            EXPECT_EQ(f, QStringLiteral("10000"));
            i = inicial;
            f = final_;
            return true;
        };
        return t;
    }
    // Queues the yes or no answers in the order in which the questions come. For Firebird that
    // order is products, customers, suppliers, accounts receivable.
    static void responder(std::initializer_list<bool> respostas) {
        for (bool r : respostas) dialogosTeste().responder(r);
    }

    // Holds the Firebird file and the workbook. As a member it is destroyed after TearDown, so the
    // source connection is already closed when the folder is deleted.
    QTemporaryDir dir;
};

TEST_F(Migracao, FirebirdProdutosClientesFornecedoresEContas) {
    const QString arquivo = criarFonteFirebird();
    clientesAntigos();
    responder({true, true, true, true});
    // The result is the number of rows that failed: 1, for product 000043 with its 300 characters.
    // Rows skipped on purpose, such as the blank description, are not counted.
    EXPECT_EQ(Migrar_Firebird(arquivo, tela()), 1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Finalizou com sucesso. 1")));

    // The inner select fixes the order, since list by itself promises none. Group 9 is missing
    // because its name is empty.
    EXPECT_EQ(local(QStringLiteral("select list(cd_grupo || ':' || trim(grupo), ',') from (select * from grupos order by cd_grupo)")),
              QStringLiteral("3:BEBIDAS,7:LANCHES"));
    // Special codes and empty descriptions left out; the over-long row counted.
    EXPECT_EQ(local(QStringLiteral("select list(cd_produto || ':' || trim(codigo), ',') from (select * from produtos order by cd_produto)")),
              QStringLiteral("1:000010,2:000042"));
    // Product 000010 traced: group 3 becomes the name BEBIDAS, ST 5 becomes 041, 'S' in
    // NAO_COMISSIONADO turns the service charge off, and the price 5 fills both venda and
    // preco_app.
    EXPECT_EQ(local(QStringLiteral("select trim(grupo) || '|' || trim(cst) || '|' || cobrar_taxa_servico || '|' || venda || '|' || "
                                   "preco_app || '|' || trim(codigo_barra) || '|' || estoque from produtos where codigo = '000010'")),
              QStringLiteral("BEBIDAS|041|0|5.0000|5.0000|789100|12.0000"));
    // The opposite case: ST 0 gives 000 and 'N' leaves the service charge on. The quotes inside
    // the name must reach the local table unchanged.
    EXPECT_EQ(local(QStringLiteral("select trim(nome) || '|' || trim(cst) || '|' || cobrar_taxa_servico from produtos where codigo = '000042'")),
              QStringLiteral("X-Salada 'Especial'|000|1"));
    // The highest code stored is 42, yet 43 is expected here, which is also the code of the row
    // that failed.
    EXPECT_EQ(local(QStringLiteral("select CODIGO_PRODUTO from parametros")).toLongLong(), 43);

    // Customers in the range, the old ones and their addresses gone.
    EXPECT_EQ(local(QStringLiteral("select list(cd_cliente || '', ',') from (select cd_cliente from clientes order by cd_cliente)")),
              QStringLiteral("5,8"));
    // Code '1.005' loses its dot and is padded to six digits. The CPF loses its dots but keeps the
    // dash, and the apartment is appended to the complement as ' - AP: 31'.
    EXPECT_EQ(local(QStringLiteral("select trim(codigo) || '|' || trim(classe) || '|' || trim(cpf) || '|' || trim(complemento) || '|' || trim(obs) "
                                   "from clientes where cd_cliente = 5")),
              QStringLiteral("001005|Física|123456789-01|Casa 2 - AP: 31|cliente antiga"));
    // A customer with a CNPJ and no CPF becomes Jurídica, and here the number keeps its
    // punctuation. The coalesce keeps a null CPF from turning the whole joined text into null.
    EXPECT_EQ(local(QStringLiteral("select trim(classe) || '|' || trim(cnpj) || '|' || trim(ie) || '|' || trim(coalesce(cpf, 'sem')) from clientes "
                                   "where cd_cliente = 8")),
              QString::fromUtf8("Jurídica|11.222.333/0001-81|123456|sem"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes_enderecos where cd_cliente = 900")), QStringLiteral("0"));
    // The address goes to its own table as the main one, with the customer's name as recebedor.
    EXPECT_EQ(local(QStringLiteral("select trim(endereco) || '|' || trim(recebedor) || '|' || trim(ponto_referencia) || '|' || principal "
                                   "|| '|' || trim(operador) from clientes_enderecos where cd_cliente = 5")),
              QStringLiteral("Rua A|Ana Souza|Padaria|1|Gerente"));
    // Two migrated customers must give two different cd_desc values; a repeated one would lower
    // the count.
    EXPECT_EQ(local(QStringLiteral("select count(distinct cd_desc) from clientes_enderecos")), QStringLiteral("2"));
    // Written locally only.
    EXPECT_EQ(pendentes(), 0);

    // Obs collects fax, mobile and commercial phone, each after a bar. The doubled bar in the
    // expected text is the query's separator followed by the first bar of obs itself.
    EXPECT_EQ(local(QStringLiteral("select cd_fornecedor || '|' || trim(codigo) || '|' || trim(cnpj) || '|' || trim(obs) from fornecedor")),
              QStringLiteral("4|000004|11.222.333/0001-81|| 814 | 815 | 816"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from fornecedor")), QStringLiteral("1"));
    // 'S' and 'N' become 1 and 0, and a missing due date stays null. Without the coalesce the
    // joined text of account 12 would be null, and list would silently drop that row.
    EXPECT_EQ(local(QStringLiteral("select list(cd_creceber || ':' || pago || ':' || valor_titulo || ':' || coalesce(data_vencimento, 'null'), ',') "
                                   "from (select * from contas_receber order by cd_creceber)")),
              QStringLiteral("11:1:150.7500:2026-02-05,12:0:20.0000:null"));
}

TEST_F(Migracao, FirebirdFaixaDeClientesGuardaOsExistentesEPassosRecusados) {
    const QString arquivo = criarFonteFirebird();
    clientesAntigos();
    // Only this test sets CMD. The complement checked further down has another form than the 'Casa
    // 2 - AP: 31' of the previous test.
    pasta().definir(QStringLiteral("CMD"), QStringLiteral("1"));
    // Products refused, customers from 8: the old customer stays with its address.
    responder({false, true, false, false});
    // The result is 0 because the over-long row is a product, and that step is refused. The range
    // leaves out customer 5 and lets in 20000, which the default upper limit kept out.
    EXPECT_EQ(Migrar_Firebird(arquivo, tela(QStringLiteral("8"), QStringLiteral("30000"))), 0);
    EXPECT_EQ(local(QStringLiteral("select list(cd_cliente || '', ',') from (select cd_cliente from clientes order by cd_cliente)")),
              QStringLiteral("8,900,20000"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes_enderecos where cd_cliente = 900")), QStringLiteral("1"));
    // The one product left is the seeded one, so a refused step must not clear its table either.
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("1"));
    // The complement goes to the notes, an empty apartment still written.
    EXPECT_EQ(local(QStringLiteral("select trim(complemento) || '|' || coalesce(trim(obs), 'null') from clientes where cd_cliente = 8")),
              QStringLiteral("AP:|"));
    // A file that cannot be opened is told and nothing changes.
    dialogosTeste().limpar();
    // -1 stands apart from the normal results, which count failed rows from 0 up. The messages
    // were cleared just before, so the text checked next can only come from this call.
    EXPECT_EQ(Migrar_Firebird(dir.filePath(QStringLiteral("nao_existe.fdb")), tela()), -1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível abrir a base de origem")));
    // The three customers are 8, 900 and 20000 from the run above, untouched by the failed one.
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("3"));
}

TEST_F(Migracao, MySQLComPlanilhaCurtaTerminaTodosOsPassos) {
    criarFonteMySQL();
    // Leaves the test if the source could not be built, since the ASSERTs in the helper return
    // only from the helper.
    if (HasFatalFailure()) return;
    criarPlanilha(3);
    clientesAntigos();
    responder({true, true, true});
    // The screen object is empty, so this migration has to finish without a customer range
    // callback. The 1 is the product whose description has 300 characters.
    EXPECT_EQ(Migrar_MySQL(TMigracaoTela{}), 1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Finalizou com sucesso. 1")));
    // Customers from row 6 to the first empty row; old customers and addresses gone.
    EXPECT_EQ(local(QStringLiteral("select list(cd_cliente || ':' || trim(codigo), ',') from (select * from clientes order by cd_cliente)")),
              QStringLiteral("100:000100,101:000101,102:000102"));
    // Zero means two things: the old address was deleted, and the workbook customers get no rows
    // in this table.
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes_enderecos")), QStringLiteral("0"));
    // Traces the first workbook row: the company number gives Jurídica, the filled cell gives the
    // trade name, and serial day 46000 becomes 2025-12-09.
    EXPECT_EQ(local(QStringLiteral("select trim(nome) || '|' || trim(fantasia) || '|' || trim(classe) || '|' || trim(cnpj) || '|' || data "
                                   "from clientes where cd_cliente = 100")),
              QString::fromUtf8("Cliente 0 Ção|Fantasia Um|Jurídica|11.222.333/0001-81|2025-12-09"));
    // The second row has no trade name, so the name is repeated. Its bare 12345678901 is formatted
    // as 123456789-01, and the phone is the one from the later column.
    EXPECT_EQ(local(QStringLiteral("select trim(fantasia) || '|' || trim(classe) || '|' || trim(cpf) || '|' || trim(telefone) from clientes "
                                   "where cd_cliente = 101")),
              QString::fromUtf8("Cliente 1 Ção|Física|123456789-01|8199998888"));
    // Products: numeric codes padded, others kept; the empty description skipped; one group.
    EXPECT_EQ(local(QStringLiteral("select list(cd_produto || ':' || trim(codigo) || ':' || trim(grupo), ',') from (select * from produtos "
                                   "order by cd_produto)")),
              QString::fromUtf8("1:000015:DIVERSOS,2:ABC:DIVERSOS,3:000120:DIVERSOS"));
    // Product 2 is the one with code ABC, so this checks that a code that isn't a number loses
    // none of its other fields, accents included.
    EXPECT_EQ(local(QStringLiteral("select trim(nome) || '|' || venda || '|' || custo || '|' || trim(cst) || '|' || trim(ncm) from produtos "
                                   "where cd_produto = 2")),
              QString::fromUtf8("Açaí 500ml|18.0000|6.0000|500|21069090"));
    // This product source has no group column, so a single group is made and every product points
    // to it.
    EXPECT_EQ(local(QStringLiteral("select count(*) || ':' || max(cd_grupo) || ':' || max(trim(grupo)) from grupos")),
              QStringLiteral("1:1:DIVERSOS"));
    // Here the expected value equals the highest numeric code, 120; the text code ABC has no part
    // in it.
    EXPECT_EQ(local(QStringLiteral("select CODIGO_PRODUTO from parametros")).toLongLong(), 120);
    // Suppliers numbered in order; the short CNPJ left out.
    EXPECT_EQ(local(QStringLiteral("select list(cd_fornecedor || ':' || trim(codigo) || ':' || coalesce(trim(cnpj), 'null'), ',') from "
                                   "(select * from fornecedor order by cd_fornecedor)")),
              QStringLiteral("1:000001:11.222.333/0001-81,2:000002:null"));
}

// Drives the migration through the real form: a wrong code must stop both buttons, and the right
// one must lead on to the file dialog and the questions.
TEST_F(Migracao, BotoesPedemOCodigoDeMigracao) {
    const QString arquivo = criarFonteFirebird();
    clientesAntigos();
    pasta().definir(QStringLiteral("SENHA_MIGRACAO"), QStringLiteral("5678"));
    Tform_configuracoes t(*DM2);
    t.show();
    // Cleared after the form is shown, so that a message from opening it can't upset the check for
    // an empty list.
    dialogosTeste().limpar();
    // Prepares the answer to the next code prompt. It must be called before the click, because the
    // click doesn't return until the prompt is closed.
    const auto codigo = [](const QString &resposta) {
        Quando_Abrir<QInputDialog>([resposta](QInputDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("ATENÇÃO"));
            d.setTextValue(resposta);
            d.accept();
        });
    };
    // A wrong code ends silently, before any question.
    codigo(QStringLiteral("1234"));
    t.Button8->click();
    // Ends the handlers of this click before the next one is prepared, so that an unused handler
    // can't answer a later dialog.
    Encerrar_Tratadores_Janela();
    codigo(QStringLiteral("1234"));
    t.Button20->click();
    Encerrar_Tratadores_Janela();
    // The list must be empty after both clicks: no question was asked, and no message says that
    // the code was wrong.
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // The right one: the file picked, only the suppliers migrated.
    codigo(QStringLiteral("5678"));
    // One click opens the code prompt and then the file dialog, so both handlers have to be in
    // place beforehand. Each is chosen by its dialog class.
    Quando_Abrir<QFileDialog>([arquivo](QFileDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecione o arquivo"));
        EXPECT_TRUE(Escolher_Arquivo_No_Dialogo(d, arquivo));
    });
    // Only the third answer is yes, which selects the suppliers. The failing product is never
    // tried, hence the 0 in the final message.
    responder({false, false, true, false});
    t.Button8->click();
    Encerrar_Tratadores_Janela();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Finalizou com sucesso. 0")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from fornecedor")), QStringLiteral("1"));
    // The one customer is the seeded 900. Copying the customers would have given two, 5 and 8.
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("1"));
}

} // namespace
