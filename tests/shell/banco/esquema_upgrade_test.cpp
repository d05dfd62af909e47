// The schema upgrades: a database of the earliest layout, with rows, brought to the current one;
// a second start that changes nothing; the cloud tables on a strict-mode MariaDB.
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/esquema_upgrade_mysql.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/leitura.h"
#include "shell/registro/sql_pendente.h"
#include "support/banco_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Takes the first word of each comma-separated piece in capitals, so "id INTEGER, nome D_STRING"
// gives ID and NOME. A piece that starts with SEGMENT continues a blob's type and is no column.
// The split knows nothing of brackets: a type such as NUMERIC(18,4) inside the list would add a
// false name "4)", so the lists passed in must use domains or types without a comma.
QStringList nomesColunas(const char *lista) {
    QStringList l;
    for (const QString &c : QString::fromLatin1(lista).split(QLatin1Char(','))) {
        const QString nome = c.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (!nome.isEmpty() && nome != QLatin1String("SEGMENT")) l << nome;
    }
    return l;
}

// Every user table with its columns in order and each column's type source.
std::map<QString, QStringList> retrato(TDM2 &dm) {
    auto q = dm.Nova_Consulta();
    // The catalogue holds names in padded fixed-length columns, hence the trims, and a user
    // table's system flag may be null, hence the coalesce. Ordering by field position makes each
    // list follow the table's physical column order, which is what the twin comparisons test.
    q->SetSQL(QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), trim(rf.rdb$field_source), "
                             "f.rdb$field_type from rdb$relation_fields rf join rdb$relations r on r.rdb$relation_name = "
                             "rf.rdb$relation_name join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                             "where coalesce(r.rdb$system_flag, 0) = 0 order by 1, rf.rdb$field_position"));
    q->Open();
    std::map<QString, QStringList> m;
    // Just the table and column names go into the map. Two equal snapshots therefore prove the
    // same tables, columns and order, but not the same types; those are checked through fonte() or
    // the catalogue's field type.
    for (; !q->Eof(); q->Next()) m[q->Fields(0).AsString()] << q->Fields(1).AsString();
    return m;
}

QString fonte(TDM2 &dm, const QString &tabela, const QString &coluna) {
    auto q = dm.Nova_Consulta();
    // Gives the name of the domain behind a column, which is how a conversion from text to a date
    // or money type is recognised. The comparison is exact and the catalogue keeps unquoted names
    // in capitals, so both arguments must be in capitals; a column that does not exist gives a
    // null string.
    q->SetSQL(QStringLiteral("select trim(rdb$field_source) from rdb$relation_fields where rdb$relation_name = ? and "
                             "rdb$field_name = ?"));
    q->AddParam(tabela);
    q->AddParam(coluna);
    q->Open();
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

bool ehCriadaPeloUpgrade(const QString &nome) { return Tabelas_Criadas_Pelo_Upgrade().contains(nome.toUpper()); }

// A database as an old installation has it: the base tables only, with rows; the table-item
// columns HORA, HORA2 and TX_ADICIONAL in the middle of MESAS_DESCRICAO and its twin, at other
// places in each; the NFC-e emission dates as texts; an outbox of 3000-character statements
// numbered by max + 1, without its generator.
class BancoAntigo {
public:
    BancoAntigo() {
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = pasta_.arquivo(QStringLiteral("banco.fdb"));
        // Makes the bare file: the domains and tables are all created below, in the shape of the
        // old layout. Going through Conectar with the permission to create would give the current
        // base layout instead.
        Criar_Arquivo_Banco(e, QStringLiteral("SYSDBA"), QString());
        dm_ = std::make_unique<TDM2>();
        dm_->Conectar(e, QStringLiteral("SYSDBA"), QString());
        // Criar_Campos_Novos takes no connection, so it has to reach the database through the
        // global DM2. The previous pointer is kept for the destructor to put back.
        anterior_ = DM2;
        DM2 = dm_.get();
        // The domains come first because the column lists below name them as types.
        for (const char *d : {"CREATE DOMAIN D_STRING AS CHAR(250)", "CREATE DOMAIN D_INTEIRO AS INTEGER",
                              "CREATE DOMAIN MOEDA AS NUMERIC(18,4)", "CREATE DOMAIN BLOB_DADOS AS BLOB SUB_TYPE 0"})
            executar(QLatin1String(d));
        for (const TabelaBase &t : Tabelas_Base()) {
            // Tables that the upgrade is expected to create are left out, so that their presence
            // afterwards is the upgrade's doing.
            if (ehCriadaPeloUpgrade(QLatin1String(t.nome))) continue;
            QString colunas = QLatin1String(t.colunas);
            const QString nome = QString::fromLatin1(t.nome).toUpper();
            if (nome == QLatin1String("MESAS_DESCRICAO")) {
                // The leading columns are written out by hand to put HORA, HORA2 and TX_ADICIONAL
                // in the middle; section(..., 1) adds everything that follows the DESCRICAO column
                // in the current list. The twin below uses another order, so a copy by position
                // between the two would mix up columns until the upgrade has realigned them.
                executar(QStringLiteral("CREATE TABLE MESAS_DESCRICAO (CD_DESC INTEGER, CD_PEDIDO INTEGER, HORA TIME, CODIGO "
                                        "D_STRING, TX_ADICIONAL MOEDA, DESCRICAO D_STRING, HORA2 TIME, ") +
                         colunas.section(QStringLiteral("DESCRICAO D_STRING, "), 1) + QLatin1Char(')'));
                executar(QStringLiteral("CREATE TABLE MESAS_DESCRICAO_MOV (CD_DESC INTEGER, CD_PEDIDO INTEGER, CODIGO D_STRING, "
                                        "DESCRICAO D_STRING, HORA2 TIME, TX_ADICIONAL MOEDA, HORA TIME, ") +
                         colunas.section(QStringLiteral("DESCRICAO D_STRING, "), 1) + QLatin1Char(')'));
                continue;
            }
            // Turns the emission date back into text within the current column list, which gives
            // the upgrade a column it must convert in place along with its values.
            if (nome == QLatin1String("RELACAO_NFCE")) colunas.replace(QStringLiteral("DATA_EMISSAO DATE"), QStringLiteral("DATA_EMISSAO D_STRING"));
            executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.nome), colunas));
            if (t.gemea) executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.gemea), colunas));
        }
        executar(QStringLiteral("CREATE TABLE SQL_PENDENTE (ID INTEGER, SQL VARCHAR(3000))"));

        // The row also serves as the store of key counters: 41 and 7 are the last keys given out,
        // so the first keys after the upgrade must be 42 and 8.
        executar(QStringLiteral("INSERT INTO parametros (CD_DESC, CD_PEDIDO, CAIXA_STATUS) VALUES (41, 7, 'ABERTO')"));
        executar(QStringLiteral("INSERT INTO clientes (CD_CLIENTE, NOME, TELEFONE) VALUES (1, 'Maria D''Ávila', '1199')"));
        executar(QStringLiteral("INSERT INTO clientes (CD_CLIENTE, NOME, TELEFONE) VALUES (2, 'João', '1188')"));
        executar(QStringLiteral("INSERT INTO produtos (CD_PRODUTO, CODIGO, DESCRICAO, VENDA) VALUES (1, '10', 'Pizza', 45.9)"));
        executar(QStringLiteral("INSERT INTO mesas (CD_PEDIDO, MESA, STATUS, TOTAL) VALUES (7, 12, 'ABERTA', 80.5)"));
        executar(QStringLiteral("INSERT INTO mesas_mov (CD_PEDIDO, MESA, STATUS, TOTAL) VALUES (6, 3, 'FECHADA', 10)"));
        for (const char *t : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"})
            executar(QStringLiteral("INSERT INTO %1 (CD_DESC, CD_PEDIDO, CODIGO, DESCRICAO, QTD, HORA, HORA2, TX_ADICIONAL) "
                                    "VALUES (40, 7, '10', 'Pizza', 2, '12:34:56', '13:00:00', 1.5)").arg(QLatin1String(t)));
        executar(QStringLiteral("INSERT INTO recebimento (CD_DESC, CD_PEDIDO, FPAGTO, VALOR) VALUES (3, 7, 'DINHEIRO', 80.5)"));
        // Three texts for the date conversion: day first with slashes, day first with dots, and
        // empty. The first two must become dates and the empty one a null, without the row being
        // lost.
        executar(QStringLiteral("INSERT INTO relacao_nfce (CODIGO, NUMERO_NFCE, DATA_EMISSAO) VALUES ('1', 101, '15/03/2024')"));
        executar(QStringLiteral("INSERT INTO relacao_nfce (CODIGO, NUMERO_NFCE, DATA_EMISSAO) VALUES ('2', 102, '01.02.2023')"));
        executar(QStringLiteral("INSERT INTO relacao_nfce (CODIGO, NUMERO_NFCE, DATA_EMISSAO) VALUES ('3', 103, '')"));
        for (int i = 1; i <= 3; ++i)
            executar(QStringLiteral("INSERT INTO SQL_PENDENTE (ID, SQL) VALUES (%1, 'update produtos set venda=%1 where codigo=''10''')").arg(i));
    }
    ~BancoAntigo() {
        // The order matters: the queries are released while the connection still exists, the
        // global pointer is put back before its target goes, and the connection is closed before
        // the folder member with the database file is destroyed.
        Liberar_Queries();
        DM2 = anterior_;
        dm_.reset();
    }
    TDM2 &dm() { return *dm_; }
    void executar(const QString &sql) {
        auto q = dm_->Nova_Consulta();
        q->SetSQL(sql);
        // A failed statement is recorded with its SQL and the run goes on. This also suits the
        // constructor, where the fatal ASSERT macros cannot be used because they return from the
        // function.
        try {
            q->ExecSQL();
        } catch (const ErroBanco &e) {
            ADD_FAILURE() << e.mensagem().toStdString() << "\n" << sql.toStdString();
        }
    }
    QString valor(const QString &sql) {
        // Reads the first field of the first row, or a null string when there is none. Unlike
        // executar, it lets ErroBanco through, so a wrong query ends the test.
        auto q = dm_->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Eof() ? QString() : q->Fields(0).AsString();
    }

private:
    // Declared before dm_, so it is destroyed after it: members go in reverse order of
    // declaration.
    PastaTeste pasta_;
    std::unique_ptr<TDM2> dm_;
    TDM2 *anterior_ = nullptr;
};

TContextoUpgrade contexto() {
    TContextoUpgrade c;
    // Name and address belong to the same workstation. The order pad's server setting is compared
    // with the address and replaced by the name, so the checks on ip_servidor_comanda depend on
    // both values.
    c.Nome_Computador = QStringLiteral("CAIXA-01");
    c.IP_Estacao = QStringLiteral("192.168.0.10");
    c.UF_Empresa = QStringLiteral("SP");
    return c;
}

// Every table of the current layout exists; tables the upgrade creates have exactly their
// columns; every live table has its twin's columns in the same order.
void conferirLayoutAtual(TDM2 &dm) {
    const auto r = retrato(dm);
    for (const TabelaBase &t : Tabelas_Base()) {
        for (const char *nome : {t.nome, t.gemea}) {
            if (!nome) continue;
            const QString n = QString::fromLatin1(nome).toUpper();
            // A fatal check in this helper leaves the helper alone, not the calling test. It
            // stands before r.at(n), which would throw for a missing table.
            ASSERT_TRUE(r.count(n)) << n.toStdString();
            // Exact columns are demanded just of the tables the upgrade itself creates. A base
            // table from an old installation can have its later columns in other places, so for
            // those the match with the twin and the samples further down are checked instead.
            if (ehCriadaPeloUpgrade(QLatin1String(t.nome))) {
                EXPECT_EQ(r.at(n), nomesColunas(t.colunas)) << n.toStdString();
            }
        }
        if (t.gemea) {
            // Order counts as much as names here, since rows are moved from the live table to its
            // twin with a select * that pairs columns by position.
            EXPECT_EQ(r.at(QString::fromLatin1(t.nome).toUpper()), r.at(QString::fromLatin1(t.gemea).toUpper()))
                << t.nome << " e " << t.gemea;
        }
    }
    for (const char *t : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"}) {
        const QStringList c = r.at(QLatin1String(t));
        // Whatever places the columns had before, HORA2 must be gone and the last two must be
        // TX_ADICIONAL and then HORA, in both tables.
        EXPECT_FALSE(c.contains(QStringLiteral("HORA2")));
        ASSERT_GE(c.size(), 2);
        EXPECT_EQ(c.mid(c.size() - 2), (QStringList{QStringLiteral("TX_ADICIONAL"), QStringLiteral("HORA")})) << t;
    }
    // Samples of columns in base tables and their twins, whose full lists are not compared with
    // the layout above.
    for (const auto &[tabela, coluna] : std::vector<std::pair<const char *, const char *>>{
             {"PRODUTOS", "ULTIMA_VENDA"}, {"PRODUTOS", "RANDOM"}, {"PARAMETROS", "SENHA"}, {"PARAMETROS", "IP_SERVIDOR_COMANDA"},
             {"RECEBIMENTO", "N_CAIXA"}, {"RECEBIMENTO_MOV", "MODULO"}, {"PDV_RECEBIMENTO_MOV", "CF"}, {"PEDIDOS", "XML"},
             {"LIVRO_CAIXA_MOV", "CD_NOTA"}, {"CLIENTES", "FANTASIA"}, {"MESAS_MOV", "QRCODE_S_TAXA"}})
        EXPECT_TRUE(r.at(QLatin1String(tabela)).contains(QLatin1String(coluna))) << tabela << "." << coluna;
    // The snapshot holds no types, so the domain is asked for separately: one column that should
    // carry the date domain, and one that was text in the old database and must have been
    // converted.
    EXPECT_EQ(fonte(dm, QStringLiteral("PRODUTOS"), QStringLiteral("ULTIMA_VENDA")), QStringLiteral("D_DATA"));
    EXPECT_EQ(fonte(dm, QStringLiteral("RELACAO_NFCE"), QStringLiteral("DATA_EMISSAO")), QStringLiteral("D_DATA"));
}

TEST(EsquemaUpgrade, EarliestLayoutWithRowsBecomesCurrentAndASecondStartChangesNothing) {
    BancoAntigo b;
    std::map<QString, QString> linhas;
    // Counts every table before the upgrade, which later proves that no table lost or gained rows.
    // CIDADES is the exception: it starts at 0 and is compared with the size of the municipality
    // list.
    for (const auto &[tabela, colunas] : retrato(b.dm())) linhas[tabela] = b.valor(QStringLiteral("select count(*) from ") + tabela);
    const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    // The old database has no layout version recorded, which is reported as 0. The upgrade then
    // has to end at the current version in a single call, with no intermediate start.
    EXPECT_EQ(r.versaoAnterior, 0);
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    conferirLayoutAtual(b.dm());

    // The rows are all there, with their values; the empty city table got the country's list.
    for (const auto &[tabela, contagem] : linhas)
        if (tabela != QLatin1String("CIDADES"))
            EXPECT_EQ(b.valor(QStringLiteral("select count(*) from ") + tabela), contagem) << tabela.toStdString();
    EXPECT_EQ(linhas.at(QStringLiteral("CIDADES")), QStringLiteral("0"));
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from cidades")), QString::number(Municipios_Brasil().size()));
    EXPECT_EQ(linhas.at(QStringLiteral("CLIENTES")), QStringLiteral("2"));
    for (const char *t : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"}) {
        // HORA and TX_ADICIONAL stood at different places in the two tables and have been moved to
        // the end, so reading each value by name shows that the move carried the data along and
        // did not swap columns.
        EXPECT_EQ(b.valor(QStringLiteral("select TX_ADICIONAL from %1").arg(QLatin1String(t))), QStringLiteral("1.5")) << t;
        EXPECT_EQ(b.valor(QStringLiteral("select HORA from %1").arg(QLatin1String(t))), QStringLiteral("12:34:56")) << t;
        EXPECT_EQ(b.valor(QStringLiteral("select DESCRICAO from %1").arg(QLatin1String(t))), QStringLiteral("Pizza")) << t;
    }
    EXPECT_EQ(b.valor(QStringLiteral("select TOTAL from mesas")).left(5), QStringLiteral("80.5"));
    // extract() gives numbers without leading zeros, so 15/03/2024 reads 2024-3-15 and 01.02.2023
    // reads 2023-2-1. list() skips nulls, so the empty date does not appear here and is counted by
    // the next check.
    EXPECT_EQ(b.valor(QStringLiteral("select list(extract(year from DATA_EMISSAO) || '-' || extract(month from DATA_EMISSAO) || '-' || "
                                     "extract(day from DATA_EMISSAO), ';') from (select DATA_EMISSAO from relacao_nfce order by CODIGO)")),
              QStringLiteral("2024-3-15;2023-2-1"));
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from relacao_nfce where DATA_EMISSAO is null")), QStringLiteral("1"));
    EXPECT_EQ(b.valor(QStringLiteral("select senha from parametros")), QStringLiteral("1"));
    EXPECT_EQ(b.valor(QStringLiteral("select cd_nota_pendente from parametros")), QStringLiteral("0"));
    EXPECT_EQ(b.valor(QStringLiteral("select CD_DESC from parametros")), QStringLiteral("41"));
    // The setting was empty, so it received the workstation's name. The same name is returned in
    // the result, by which the caller learns that the value changed; the second start returns it
    // empty.
    EXPECT_EQ(b.valor(QStringLiteral("select ip_servidor_comanda from parametros")), QStringLiteral("CAIXA-01"));
    EXPECT_EQ(r.Ip_Servidor_Comanda, QStringLiteral("CAIXA-01"));
    EXPECT_EQ(b.valor(QStringLiteral("select fantasia from clientes where CD_CLIENTE = 1")), QStringLiteral("Maria D'Ávila"));

    // Every integer column of the counters row is a counter of its own sequence, going on from
    // the value the row held: no key is handed out twice.
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from CH_PRIMARIA_CONTADORES")),
              b.valor(QStringLiteral("select count(*) from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                                     "rf.rdb$field_source where rf.rdb$relation_name = 'PARAMETROS' and f.rdb$field_type in "
                                     "(7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0")));
    // Keys now come from counters of their own: 41 gives 42, 7 gives 8, and senha, set to 1 by the
    // upgrade, gives 2 even when asked for in small letters. CD_CLIENTE had no value in the
    // settings row, so its counter had to start from the highest customer, 2. The row itself no
    // longer moves, as the later read of 41 shows.
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 42);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_PEDIDO")), 8);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("senha")), 2);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_CLIENTE")), 3);  // past the customers already registered
    EXPECT_EQ(b.valor(QStringLiteral("select CD_DESC from parametros")), QStringLiteral("41"));
    // The statements queued before the upgrade got their marks.
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from SQL_PENDENTE where MARCA is null")), QStringLiteral("0"));

    // The outbox keeps its statements, now of any length, and new ids follow the old ones.
    EXPECT_EQ(b.valor(QStringLiteral("select SQL from SQL_PENDENTE where ID = 2")), QStringLiteral("update produtos set venda=2 where codigo='10'"));
    // Ids 1 to 3 were numbered by hand, so the new generator must start past them and give 4. The
    // 5000 characters would not fit the old column of 3000.
    EXPECT_EQ(Enfileirar_SQL_Pendente(QString(5000, QLatin1Char('x'))), 4);
    EXPECT_EQ(b.valor(QStringLiteral("select char_length(SQL) from SQL_PENDENTE where ID = 4")), QStringLiteral("5000"));
    // Removes the probe so that the final count is again the three statements of the old database.
    b.executar(QStringLiteral("delete from SQL_PENDENTE where ID = 4"));

    // Second start: nothing to do, nothing changed.
    const auto depois = retrato(b.dm());
    const TResultadoUpgrade r2 = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r2.falhas.isEmpty()) << r2.falhas.join(QLatin1Char('\n')).toStdString();
    // The version found is already the current one, so the layout steps have nothing to do; the
    // snapshot, the converted time and the outbox count confirm that nothing was touched.
    EXPECT_EQ(r2.versaoAnterior, kVersaoEsquemaAtual);
    EXPECT_TRUE(r2.Ip_Servidor_Comanda.isEmpty());
    EXPECT_EQ(retrato(b.dm()), depois);
    EXPECT_EQ(b.valor(QStringLiteral("select HORA from MESAS_DESCRICAO")), QStringLiteral("12:34:56"));
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("3"));
}

TEST(EsquemaUpgrade, NewDatabaseIsCompletedAtItsFirstStart) {
    BancoTeste b;
    const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    conferirLayoutAtual(b.dm());
    // The snapshot is taken after the first start has completed the layout. A second start must
    // then leave every table and column order as it found them.
    const auto depois = retrato(b.dm());
    EXPECT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    EXPECT_EQ(retrato(b.dm()), depois);
}

TEST(EsquemaUpgrade, CidadesDoBrasilNumBancoNovoENoUpgradeSoOndeATabelaEstaVazia) {
    BancoTeste b;
    // A new database holds every municipality with its seven-digit IBGE code and state.
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) || '|' || count(distinct codigo) || '|' || count(distinct uf_desc) from cidades")),
              QStringLiteral("5570|5570|27"));
    // Counts the offenders, so 0 is the good result. The first two digits of an IBGE code identify
    // the state, and the 27 prefixes listed match the 27 distinct states counted above.
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from cidades where char_length(trim(codigo)) <> 7 or "
                                     "substring(codigo from 1 for 2) not in ('11','12','13','14','15','16','17','21','22','23','24',"
                                     "'25','26','27','28','29','31','32','33','35','41','42','43','50','51','52','53')")),
              QStringLiteral("0"));
    // City names are read with fromUtf8 because they carry accents; read as Latin-1, a name such
    // as Niterói would match no row. The state is part of the condition because cities in
    // different states can share a name.
    for (const auto &[cidade, uf, codigo] : std::vector<std::tuple<const char *, const char *, const char *>>{
             {"Rio de Janeiro", "RJ", "3304557"}, {"Niterói", "RJ", "3303302"}, {"São Paulo", "SP", "3550308"},
             {"Belo Horizonte", "MG", "3106200"}, {"Brasília", "DF", "5300108"}, {"Mojuí dos Campos", "PA", "1504752"}})
        EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) from cidades where cidade = '%1' and uf_desc = '%2'")
                              .arg(QString::fromUtf8(cidade), QLatin1String(uf))),
                  QLatin1String(codigo))
            << cidade;
    // A city the operator types in capitals, accents included, is the same city.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) from cidades where upper(uf_desc) = 'RJ' and upper(cidade) = 'NITERÓI'")),
              QStringLiteral("3303302"));

    // An older database whose table is empty is filled by the upgrade; a table a store filled
    // itself is left as it is.
    const auto rodarDaVersao33 = [&] {
        // Replaces the recorded version with an older one, so the next start goes through the
        // later upgrade steps again on a database that already has their results. Those steps must
        // therefore accept what exists and still end at the current version without a failure.
        b.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
        b.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (33)"));
        const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    };
    // A first complete start is needed so that VERSAO_ESQUEMA exists and the layout is current
    // before the version is set back.
    ASSERT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    b.executar(QStringLiteral("delete from cidades"));
    rodarDaVersao33();
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from cidades")), QStringLiteral("5570"));
    b.executar(QStringLiteral("delete from cidades"));
    // One row is enough to make the table count as filled. The upgrade must neither replace it nor
    // add the country's list beside it, so a count of 1 with this very name is expected.
    b.executar(QStringLiteral("insert into cidades (cidade, codigo, uf_desc) values ('CIDADE DA LOJA', '9999999', 'RJ')"));
    rodarDaVersao33();
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) || '|' || trim(max(cidade)) from cidades")), QStringLiteral("1|CIDADE DA LOJA"));
}

TEST(EsquemaUpgrade, OrderPadServerAddressAndDataFixesAtEveryStart) {
    BancoTeste b;
    // Brings the layout to the current version first. The calls in the loop then have no upgrade
    // to run, which shows that these data fixes do not depend on a version change.
    ASSERT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    struct Caso {
        const char *guardado;
        const char *depois;
        bool mudou;
    } casos[] = {
        {"192.168.0.10", "CAIXA-01", true},   // this workstation's address becomes its name
        {"192.168.0.99", "192.168.0.99", false},  // another computer's address stays
        {"SERVIDOR", "SERVIDOR", false},
    };
    for (const Caso &c : casos) {
        // Both fixes are armed again in each round: the address takes the value of the case, and
        // the pending note number goes back to null, from which the start must make 0.
        b.executar(QStringLiteral("update parametros set ip_servidor_comanda = '%1', cd_nota_pendente = null").arg(QLatin1String(c.guardado)));
        b.executar(QStringLiteral("insert into clientes (CD_CLIENTE, NOME) values (9, 'Sem fantasia')"));
        const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
        EXPECT_TRUE(r.falhas.isEmpty());
        EXPECT_EQ(b.valor(QStringLiteral("select ip_servidor_comanda from parametros")), QLatin1String(c.depois));
        // The result carries the name just when the setting was rewritten; an empty value tells
        // the caller to keep what it has.
        EXPECT_EQ(r.Ip_Servidor_Comanda, c.mudou ? QStringLiteral("CAIXA-01") : QString());
        EXPECT_EQ(b.valor(QStringLiteral("select cd_nota_pendente from parametros")), QStringLiteral("0"));
        EXPECT_EQ(b.valor(QStringLiteral("select fantasia from clientes where CD_CLIENTE = 9")), QStringLiteral("Sem fantasia"));
        // Without this the next round would have two customers numbered 9, and the one already
        // corrected could satisfy the check in place of the new one.
        b.executar(QStringLiteral("delete from clientes where CD_CLIENTE = 9"));
    }
}

TEST(EsquemaUpgrade, TableItemColumnsKeptAsTextAreConvertedOrLeftWithTheirValues) {
    BancoTeste b;
    for (const char *t : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"}) {
        // The new database lacks these two columns until its first start, so they can be added
        // here as text, the way an earlier layout may have them. 'meio-dia' cannot become a time,
        // while '2.5' can become money.
        b.executar(QStringLiteral("ALTER TABLE %1 ADD HORA D_STRING").arg(QLatin1String(t)));
        b.executar(QStringLiteral("ALTER TABLE %1 ADD TX_ADICIONAL D_STRING").arg(QLatin1String(t)));
        b.executar(QStringLiteral("INSERT INTO %1 (CD_DESC, HORA, TX_ADICIONAL) VALUES (1, 'meio-dia', '2.5')").arg(QLatin1String(t)));
    }
    // A value that is not a time: the column stays as it was, with its values, and the layout's
    // version is not written, so the next start tries again.
    TResultadoUpgrade r = Criar_Campos_Novos(contexto());
    // The failure is reported in the result rather than thrown, and the version stays 0. A version
    // written here would make later starts skip the conversion for good.
    EXPECT_FALSE(r.falhas.isEmpty());
    EXPECT_EQ(r.versao, 0);
    EXPECT_EQ(b.valor(QStringLiteral("select HORA from MESAS_DESCRICAO")), QStringLiteral("meio-dia"));
    EXPECT_EQ(fonte(b.dm(), QStringLiteral("MESAS_DESCRICAO"), QStringLiteral("HORA")), QStringLiteral("D_STRING"));
    // Only the value is checked at this stage, not the type, so it holds whether or not this
    // column was converted before the other one failed.
    EXPECT_EQ(b.valor(QStringLiteral("select TX_ADICIONAL from MESAS_DESCRICAO")), QStringLiteral("2.5"));

    for (const char *t : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"})
        b.executar(QStringLiteral("UPDATE %1 SET HORA = ' 08:15:00'").arg(QLatin1String(t)));
    // The values now read ' 08:15:00', and the conversion has to cope with the leading blank. This
    // second attempt starts from whatever the failed one left behind and must still reach the full
    // layout, with both tables aligned.
    r = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    conferirLayoutAtual(b.dm());
    for (const char *t : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"}) {
        EXPECT_EQ(b.valor(QStringLiteral("select HORA from %1").arg(QLatin1String(t))), QStringLiteral("08:15:00")) << t;
        EXPECT_EQ(b.valor(QStringLiteral("select TX_ADICIONAL from %1").arg(QLatin1String(t))), QStringLiteral("2.5")) << t;
        EXPECT_EQ(fonte(b.dm(), QLatin1String(t), QStringLiteral("TX_ADICIONAL")), QStringLiteral("MOEDA")) << t;
    }
}

// The memo columns of an earlier layout (250 fixed characters) become text blobs in their
// place, live table and twin alike, with their values; a long text then fits, and the version
// is written once.
TEST(EsquemaUpgrade, ColunasDeTextoLivreViramTextoLongoComSeusValoresNoMesmoLugar) {
    BancoTeste b;
    // Completes the database first, so that the free-text columns and the version table exist; the
    // test then turns those columns back to the earlier type.
    ASSERT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    ASSERT_FALSE(Colunas_Texto_Livre().empty());
    std::vector<std::pair<QString, QString>> colunas;
    // Collects the columns to turn back: each listed one, plus the same column in the twin when
    // its table has one. The list names live tables alone, so the twin is found in the base
    // layout, ignoring case.
    for (const Texto_Livre &t : Colunas_Texto_Livre()) {
        colunas.emplace_back(QString::fromLatin1(t.tabela), QString::fromLatin1(t.coluna));
        for (const TabelaBase &base : Tabelas_Base())
            if (base.gemea && QString::fromLatin1(base.nome).compare(QLatin1String(t.tabela), Qt::CaseInsensitive) == 0)
                colunas.emplace_back(QString::fromLatin1(base.gemea).toUpper(), QString::fromLatin1(t.coluna));
    }
    // Guards the lookup above. If it found no twin, the rest would pass on live tables alone and
    // prove nothing about the history tables.
    ASSERT_TRUE(std::any_of(colunas.begin(), colunas.end(), [](const auto &c) { return c.first == QLatin1String("PEDIDOS_MOV"); }));
    // Back to the earlier layout: each column of 250 characters at its place, with a value.
    std::map<QString, QStringList> antes = retrato(b.dm());
    for (const auto &[tabela, coluna] : colunas) {
        // indexOf counts from 0 and POSITION from 1, so the third column, index 2, goes to
        // position 3. A missing column gives -1 + 1 = 0, which the next check refuses.
        const int lugar = static_cast<int>(antes.at(tabela).indexOf(coluna)) + 1;
        ASSERT_GT(lugar, 0) << tabela.toStdString() << "." << coluna.toStdString();
        // Firebird does not alter a blob column into a character one, so it is dropped and added
        // again. A new column lands at the end of the table, and the POSITION statement brings it
        // back to its place.
        b.executar(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabela, coluna));
        b.executar(QStringLiteral("ALTER TABLE %1 ADD %2 D_STRING").arg(tabela, coluna));
        b.executar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(tabela, coluna).arg(lugar));
        // The settings table is one row: it gets the value, the others a row of their own.
        if (tabela == QLatin1String("PARAMETROS"))
            b.executar(QStringLiteral("UPDATE %1 SET %2 = 'nota de %1 ç'").arg(tabela, coluna));
        else
            b.executar(QStringLiteral("INSERT INTO %1 (%2) VALUES ('nota de %1 ç')").arg(tabela, coluna));
        ASSERT_EQ(fonte(b.dm(), tabela, coluna), QStringLiteral("D_STRING"));
    }
    EXPECT_EQ(retrato(b.dm()), antes);
    // The conversion runs for layouts older than the current one. With the version left as it was,
    // the next start would take the columns for converted and leave them at 250 characters.
    b.executar(QStringLiteral("update VERSAO_ESQUEMA set VERSAO = 22"));

    const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versaoAnterior, 22);
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    EXPECT_EQ(retrato(b.dm()), antes);  // same columns, same places
    conferirLayoutAtual(b.dm());
    // 1200 letters and 8 more characters make 1208, far over the old 250. The accents stand at the
    // very end, so a cut text or a wrong character set would both show.
    const QString longo = QString(1200, QLatin1Char('x')) + QStringLiteral(" fim ção");
    for (const auto &[tabela, coluna] : colunas) {
        SCOPED_TRACE((tabela + QLatin1Char('.') + coluna).toStdString());
        // 261 is the catalogue's number for a blob, so this reads the column's real type, which
        // the snapshots do not hold.
        EXPECT_EQ(b.valor(QStringLiteral("select rdb$field_type from rdb$fields f join rdb$relation_fields rf on rf.rdb$field_source = "
                                         "f.rdb$field_name where rf.rdb$relation_name = '%1' and rf.rdb$field_name = '%2'")
                              .arg(tabela, coluna)),
                  QStringLiteral("261"));
        EXPECT_EQ(b.valor(QStringLiteral("select %2 from %1").arg(tabela, coluna)), QStringLiteral("nota de %1 ç").arg(tabela));
        auto q = b.dm().Nova_Consulta();
        // There is no where clause: all rows of the table get the long text, so the check below
        // may read whichever row comes first. The text goes in as a parameter, the way callers
        // write it.
        q->SetSQL(QStringLiteral("update %1 set %2 = :t").arg(tabela, coluna));
        q->ParamByName(QStringLiteral("t"), longo);
        EXPECT_NO_THROW(q->ExecSQL());
        EXPECT_EQ(b.valor(QStringLiteral("select %2 from %1").arg(tabela, coluna)), longo);
    }
    // The day close's positional copy still lines the twins up.
    b.executar(QStringLiteral("insert into pedidos_mov select * from pedidos"));
    // One row was inserted into pedidos and one into pedidos_mov, and the copy adds the first to
    // the second, hence 2. A column out of place in either table would break the copy or put other
    // data in obs.
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from pedidos_mov where obs is not null")), QStringLiteral("2"));

    const auto depois = retrato(b.dm());
    const TResultadoUpgrade r2 = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r2.falhas.isEmpty());
    EXPECT_EQ(r2.versaoAnterior, kVersaoEsquemaAtual);
    EXPECT_EQ(retrato(b.dm()), depois);
}

// ---------------------------------------------------------------- cloud

class EsquemaNuvem : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is shared between the tests, so SetUp must not assume an empty database; the
        // tables left by an earlier test are dropped below.
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        {
            // Opens the connection under the name the upgrade and the helpers look up. The handle
            // lives in a block of its own because Qt wants no copies left when the connection is
            // removed by name.
            QSqlDatabase db = s.conexao(QStringLiteral("MyConnection_Servidor"));
            ASSERT_TRUE(db.isOpen());
        }
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("select table_name from information_schema.tables where table_schema = database()")));
        QStringList tabelas;
        while (q.next()) tabelas << q.value(0).toString();
        // The names are collected before the first drop, so the listing is finished when the
        // tables go. The backticks keep a name usable whatever it is.
        for (const QString &t : tabelas) exec(QStringLiteral("DROP TABLE `%1`").arg(t));
        // A strict server: a value longer than its column is refused.
        exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'"));
        const QString opcoes = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci");
        // The presupposed tables as an earlier layout had them.
        exec(QStringLiteral("CREATE TABLE produtos (Id int(11) NOT NULL AUTO_INCREMENT, codigo varchar(255), random varchar(6), "
                            "validade2 varchar(10), PRIMARY KEY (Id))") + opcoes);
        // These tables are kept narrow or incomplete on purpose: pdv has no vendedor, for example,
        // so the upgrade has to add columns here as well as widen them in produtos.
        exec(QStringLiteral("CREATE TABLE pdv (Id int(11) NOT NULL AUTO_INCREMENT, cd_pedido int(11), PRIMARY KEY (Id))") + opcoes);
        exec(QStringLiteral("CREATE TABLE recebimento (Id int(11) NOT NULL AUTO_INCREMENT, cd_desc int(11), PRIMARY KEY (Id))") + opcoes);
        exec(QStringLiteral("CREATE TABLE app_parametros (id int(11), cnpj varchar(20))") + opcoes);
        // The row must exist beforehand, because the company's state is later read from it and not
        // from a row the upgrade inserts.
        exec(QStringLiteral("INSERT INTO app_parametros (id, cnpj) VALUES (1, '00')"));
        exec(QStringLiteral("CREATE TABLE PROMOCOES (DIA varchar(50), CODIGO varchar(50))") + opcoes);
        // Modo_Nuvem() hands out shared state, so it is reset before the levels are set and
        // nothing from another test remains. Conectado_Nuvem has to be true, or the upgrade
        // returns without running.
        Modo_Nuvem() = TModoNuvem{};
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    void TearDown() override {
        // Puts the shared state back for other tests, then removes the connection. No QSqlDatabase
        // copy may be alive at that point, which is why the fixture keeps none as a member.
        Modo_Nuvem() = TModoNuvem{};
        QSqlDatabase::removeDatabase(QStringLiteral("MyConnection_Servidor"));
    }
    // Fetches the connection by name at each call. QSqlDatabase::database() reopens a closed
    // connection by default, so calling this after a close() would undo it.
    static QSqlDatabase db() { return QSqlDatabase::database(QStringLiteral("MyConnection_Servidor")); }
    static void exec(const QString &sql) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static QVariant valor(const QString &sql) {
        QSqlQuery q(db());
        // A failed query and an empty result both count as test failures. The invalid QVariant
        // returned then reads as 0 or as an empty text, so the caller goes on without touching a
        // missing row.
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }
    static int largura(const QString &tabela, const QString &coluna) {
        // max() makes the query return one row in any case: a column that does not exist, or has
        // no character length, gives -1 and not an error. The widths are in characters, not bytes.
        return valor(QStringLiteral("select coalesce(max(character_maximum_length), -1) from information_schema.columns where "
                                    "table_schema = database() and table_name = '%1' and column_name = '%2'")
                         .arg(tabela, coluna))
            .toInt();
    }
};

TEST_F(EsquemaNuvem, CreatesAndWidensOnceOnAStrictServer) {
    // The quote inside the state is deliberate. Put unescaped into a command it would break the
    // syntax; the read of empresa_uf further down shows that it arrived as data.
    const TResultadoUpgradeNuvem r = Criar_Campos_NovosMYSQL(QStringLiteral("S'P"));
    EXPECT_TRUE(r.executado);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    for (const char *t : {"app_pedido_eletronico", "app_pedido_eletronico_retorno", "app_pedido_eletronico_comandos",
                          "app_pedido_eletronico_comandos2", "complemento_preco", "produtos_opcionais", "usuarios",
                          "usuarios_descricao", "contas_receber"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.tables where table_schema = database() and "
                                       "table_name = '%1'").arg(QLatin1String(t))).toInt(), 1) << t;
    // The earlier upper-case promotions table is kept, not duplicated.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.tables where table_schema = database() and "
                                   "lower(table_name) = 'promocoes'")).toInt(), 1);
    // random grows from 6 and validade2 from 10, while codigo3_complemento and vendedor did not
    // exist and are added at full width. The insert of 250 characters below would be refused by
    // this strict server at the old widths.
    EXPECT_EQ(largura(QStringLiteral("produtos"), QStringLiteral("random")), 255);
    EXPECT_EQ(largura(QStringLiteral("produtos"), QStringLiteral("validade2")), 255);
    EXPECT_EQ(largura(QStringLiteral("produtos"), QStringLiteral("codigo3_complemento")), 255);
    EXPECT_EQ(largura(QStringLiteral("pdv"), QStringLiteral("vendedor")), 255);
    EXPECT_EQ(largura(QStringLiteral("PROMOCOES"), QStringLiteral("DIA")), 255);
    // Both columns are asked for in one count, so 2 means that neither is missing from the new
    // table.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() and "
                                   "table_name = 'contas_receber' and column_name in ('CD_PEDIDO_COMANDA', 'cd_pedido_venda')")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select empresa_uf from app_parametros")).toString(), QStringLiteral("S'P"));

    // What the local side writes fits.
    exec(QStringLiteral("insert into produtos (codigo, random, validade2) values ('1', '%1', '%1')").arg(QString(250, QLatin1Char('r'))));

    // Second start: nothing to run; the state written at the first addition stays.
    exec(QStringLiteral("update app_parametros set empresa_uf = 'RJ'"));
    // The stored state was changed to RJ by hand and the call now passes SP. The state is written
    // just when its column is first added, so RJ must survive, and with the layout complete no
    // command at all may run.
    const TResultadoUpgradeNuvem r2 = Criar_Campos_NovosMYSQL(QStringLiteral("SP"));
    EXPECT_TRUE(r2.executado);
    EXPECT_EQ(r2.comandos, 0) << r2.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select empresa_uf from app_parametros")).toString(), QStringLiteral("RJ"));
}

// The mirrors of the memo columns take any length too, with their rows; then nothing more runs.
TEST_F(EsquemaNuvem, ColunasDeTextoLivreViramTextNaNuvem) {
    const QString opcoes = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci");
    // SetUp creates neither table, so they are made here with the memo column at its earlier 255
    // characters. The upgrade has to find the live table and its twin alike.
    exec(QStringLiteral("CREATE TABLE pedidos (Id int(11) NOT NULL AUTO_INCREMENT, cd_entrega int(11), obs varchar(255), "
                        "PRIMARY KEY (Id))") + opcoes);
    exec(QStringLiteral("CREATE TABLE pedidos_mov (Id int(11) NOT NULL AUTO_INCREMENT, cd_entrega int(11), obs varchar(255), "
                        "PRIMARY KEY (Id))") + opcoes);
    exec(QStringLiteral("INSERT INTO pedidos (cd_entrega, obs) VALUES (1, 'sem cebola')"));
    const TResultadoUpgradeNuvem r = Criar_Campos_NovosMYSQL(QStringLiteral("SP"));
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    for (const char *t : {"pedidos", "pedidos_mov"})
        EXPECT_EQ(valor(QStringLiteral("select data_type from information_schema.columns where table_schema = database() and "
                                       "table_name = '%1' and column_name = 'obs'").arg(QLatin1String(t))).toString(),
                  QStringLiteral("text")) << t;
    EXPECT_EQ(valor(QStringLiteral("select obs from pedidos where cd_entrega = 1")).toString(), QStringLiteral("sem cebola"));
    exec(QStringLiteral("INSERT INTO pedidos_mov (cd_entrega, obs) VALUES (2, '%1')").arg(QString(3000, QLatin1Char('o'))));
    // 3000 characters would not fit the former 255 and this server refuses what is too long, so
    // the full length proves the new type in the twin as well.
    EXPECT_EQ(valor(QStringLiteral("select char_length(obs) from pedidos_mov where cd_entrega = 2")).toInt(), 3000);
    // A column that is already text must be recognised as such; otherwise each start would issue
    // the same ALTER again and comandos would not be 0.
    const TResultadoUpgradeNuvem r2 = Criar_Campos_NovosMYSQL(QStringLiteral("SP"));
    EXPECT_EQ(r2.comandos, 0) << r2.falhas.join(QLatin1Char('\n')).toStdString();
}

// Covers two ways of being offline: the flag says so while the connection is open, and the flag
// says connected while the connection is closed. In both the upgrade reports executado as false
// instead of failing.
TEST_F(EsquemaNuvem, OfflineDoesNothing) {
    Modo_Nuvem().Conectado_Nuvem = false;
    EXPECT_FALSE(Criar_Campos_NovosMYSQL(QStringLiteral("SP")).executado);
    Modo_Nuvem().Conectado_Nuvem = true;
    // Copies of a QSqlDatabase share one connection, so closing this temporary handle closes the
    // named connection that the upgrade looks at.
    db().close();
    EXPECT_FALSE(Criar_Campos_NovosMYSQL(QStringLiteral("SP")).executado);
}

} // namespace
