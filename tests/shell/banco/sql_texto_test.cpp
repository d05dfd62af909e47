// The quoting routines against the real servers: every hostile text comes back from the server
// exactly as it went in, and never changes what the statement does.
#include "shell/banco/sql_texto.h"
#include "support/banco_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Values fed to both the Firebird and the MySQL round trips, so a case added here is tried on each
// server. QString() is a null string, not just an empty one. The long runs are about size: 5000
// quotes become 10000 characters inside a literal once each quote is doubled.
QStringList textosHostis() {
    return {
        QStringLiteral("O'Brien"),
        QStringLiteral("''"),
        QStringLiteral("'; DROP TABLE TESTE_ASPAS; --"),
        QStringLiteral("\\"),
        QStringLiteral("\\'"),
        QStringLiteral("a\\'; delete from teste_aspas; -- "),
        QStringLiteral("fim com barra \\"),
        QStringLiteral("\" aspas duplas \" e `crase`"),
        QStringLiteral("linha1\nlinha2\r\n\ttab"),
        QStringLiteral("100% _curinga_"),
        QStringLiteral("Açaí, pão de queijo, coração — 🍕"),
        QStringLiteral("/* comentário */ ; select 1; #"),
        QStringLiteral("x' or '1'='1"),
        QString(),
        QStringLiteral("   espaços nas pontas   "),
        QString(5000, QLatin1Char('\'')),
        QString(16383, QLatin1Char('\\')),
        QString(20000, QLatin1Char('\\')),
    };
}

// Each case holds one typed value and the exact SQL expected from each dialect. The dialects part
// ways on dates and on backslashes: a\b stays as it is for Firebird, while for MySQL it becomes
// the hex of its UTF-8 bytes, 61 5c 62, which reads the same whether or not the server treats a
// backslash as an escape. An invalid QDate gives NULL, and the 450 milliseconds of the time are
// dropped.
TEST(SqlTexto, TypedValuesInEachDialect) {
    struct Caso {
        TValorSql valor;
        const char *firebird;
        const char *mysql;
    } casos[] = {
        {TValorSql::Nulo(), "NULL", "NULL"},
        {TValorSql::Texto(QStringLiteral("pão")), "'pão'", "'pão'"},
        {TValorSql::Texto(QStringLiteral("a'b")), "'a''b'", "'a''b'"},
        {TValorSql::Texto(QStringLiteral("a\\b")), "'a\\b'", "_utf8mb4 X'615c62'"},
        {TValorSql::Inteiro(-42), "-42", "-42"},
        {TValorSql::Moeda(*Currency::parseSql("1234.5")), "1234.5000", "1234.5000"},
        {TValorSql::Data(QDate(2024, 3, 15)), "'15.03.2024'", "'2024-03-15'"},
        {TValorSql::Data(QDate()), "NULL", "NULL"},
        {TValorSql::Hora(QTime(9, 5, 7, 450)), "'09:05:07'", "'09:05:07'"},
    };
    // The expected strings are UTF-8 bytes, so they need fromUtf8: read as Latin-1, the ã of 'pão'
    // would turn into two characters.
    for (const Caso &c : casos) {
        EXPECT_EQ(Sql_Firebird(c.valor), QString::fromUtf8(c.firebird));
        EXPECT_EQ(Sql_MySQL(c.valor), QString::fromUtf8(c.mysql));
    }
}

TEST(SqlTexto, IdentifiersOnlyPlainNames) {
    // A leading underscore, mixed case and a dollar sign after the first character are all
    // accepted.
    for (const char *ok : {"produtos", "CD_PEDIDO", "pdv_RECEBIMENTO_MOV", "_x", "a1$"}) EXPECT_TRUE(Identificador_Sql_Valido(QLatin1String(ok))) << ok;
    // Besides quotes, spaces and comment marks, this covers the empty name, a leading digit and a
    // qualified name such as t.c, whose dot is refused.
    for (const char *ruim : {"", "1a", "a b", "a;b", "a'", "a--", "t.c", "a\"", "codigo=1 or 1=1"})
        EXPECT_FALSE(Identificador_Sql_Valido(QLatin1String(ruim))) << ruim;
    // These 64 letters would pass on their characters alone, so it is the length that gets them
    // refused.
    EXPECT_FALSE(Identificador_Sql_Valido(QString(64, QLatin1Char('a'))));
}

TEST(SqlTexto, FirebirdLiteralsRoundTripAndStayInside) {
    BancoTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE TESTE_ASPAS (ID INTEGER, TEXTO BLOB SUB_TYPE TEXT)"));
    // Row 0 is a witness: no statement below should touch it, so if a hostile text escaped its
    // literal and deleted or dropped something, the two checks after the loop would show it.
    banco.executar(QStringLiteral("INSERT INTO TESTE_ASPAS (ID, TEXTO) VALUES (0, 'testemunha')"));
    // Counts only the texts really inserted, because the final row count is worked out from it.
    int id = 0;
    for (const QString &t : textosHostis()) {
        // A text above the limit must be refused with an exception instead of becoming a literal.
        // It gets no id, since no row is written for it.
        if (t.size() > kMaximoLiteralFirebird) {
            EXPECT_THROW(Sql_Texto_Firebird(t), std::length_error);
            continue;
        }
        ++id;
        auto q = banco.dm().Nova_Consulta();
        // The quoted text is filled in last, so nothing inside it can be taken for a marker by a
        // later arg call.
        q->SetSQL(QStringLiteral("INSERT INTO TESTE_ASPAS (ID, TEXTO) VALUES (%1, %2)").arg(id).arg(Sql_Texto_Firebird(t)));
        ASSERT_NO_THROW(q->ExecSQL()) << t.left(40).toStdString();
        q->SetSQL(QStringLiteral("SELECT TEXTO FROM TESTE_ASPAS WHERE ID = %1").arg(id));
        q->Open();
        ASSERT_EQ(q->RecordCount(), 1);
        const QVariant v = q->Fields(0).Value();
        // The text blob may arrive as raw bytes or as a string, and bytes have to be decoded as
        // UTF-8 before the comparison.
        const QString lido = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
        EXPECT_EQ(lido, t.isNull() ? QString() : t) << t.left(40).toStdString();
        // In a condition the literal matches only its own row.
        q->SetSQL(QStringLiteral("SELECT COUNT(*) FROM TESTE_ASPAS WHERE CAST(TEXTO AS VARCHAR(8000)) = %1")
                      .arg(Sql_Texto_Firebird(t)));
        // The cast holds at most 8000 characters, so for longer texts the query is set but not
        // opened. The size tested is that of the text itself: 5000 quotes count as 5000, not as
        // the 10000 they take up in the literal.
        if (t.size() < 8000) {
            q->Open();
            EXPECT_GE(q->Fields(0).AsInteger(), 1);
        }
    }
    // One row per inserted text plus the witness; a statement smuggled in by a text that added or
    // removed rows would change this number.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ASPAS")), QString::number(id + 1));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT TEXTO FROM TESTE_ASPAS WHERE ID = 0")), QStringLiteral("testemunha"));
}

// Gives each test an open MariaDB connection and a fresh teste_aspas holding only the witness row
// 0. The named connection is opened in SetUp and removed in TearDown, so tests do not share it.
class SqlTextoMySQL : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // server, though TearDown still runs.
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        db_ = s.conexao(QStringLiteral("sql_texto_teste"));
        ASSERT_TRUE(db_.isOpen()) << db_.lastError().text().toStdString();
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IF EXISTS teste_aspas")));
        // The column curto exists to be compared in a WHERE clause and sets the 255-character cut
        // used in idaEVolta, while texto takes the full text.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE teste_aspas (id int, curto varchar(255), texto longtext) "
                                          "ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO teste_aspas VALUES (0, 'testemunha', 'testemunha')")));
    }
    void TearDown() override {
        QSqlQuery(db_).exec(QStringLiteral("DROP TABLE IF EXISTS teste_aspas"));
        // Qt wants no QSqlDatabase copy or query left on a connection when it is removed. The
        // member is therefore emptied first, and the query above is a temporary that is gone by
        // the end of its statement.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("sql_texto_teste"));
    }
    // Sends every hostile text through the server under one sql_mode, reads it back and uses it in
    // a condition. The mode belongs to the session, so it holds until the next call replaces it. A
    // failed ASSERT leaves only this helper, and the caller still goes on to the next mode.
    void idaEVolta(const QString &modo) {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(modo))) << q.lastError().text().toStdString();
        // Clears the rows of the previous mode so ids can start at 1 again, but keeps the witness.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM teste_aspas WHERE id <> 0")));
        int id = 0;
        for (const QString &t0 : textosHostis()) {
            // The 4-byte pizza does not fit the 3-byte utf8 of the cloud tables.
            const QString t = QString(t0).replace(QStringLiteral("🍕"), QStringLiteral("pizza"));
            ++id;
            // With the pizza replaced, each QString unit is one whole character, so the cut cannot
            // split one and the result fits varchar(255).
            const QString curto = t.left(255);
            // Both texts go into a single arg call, which fills its markers in one pass; with two
            // calls, a %3 inside the first text would be replaced by the second.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO teste_aspas (id, curto, texto) VALUES (%1, %2, %3)")
                                   .arg(id)
                                   .arg(Sql_Texto_MySQL(curto), Sql_Texto_MySQL(t))))
                << modo.toStdString() << " " << q.lastError().text().toStdString();
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT texto, curto FROM teste_aspas WHERE id = %1").arg(id)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), t) << modo.toStdString() << " " << t.left(40).toStdString();
            EXPECT_EQ(q.value(1).toString(), curto);
            // The id is needed because different texts can be equal here: the runs of 16383 and
            // 20000 backslashes are the same 255 characters once cut. A count of 1 for the null
            // QString also requires it to be quoted as an empty string, since a comparison with
            // NULL matches no row.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM teste_aspas WHERE curto = %1 AND id = %2")
                                   .arg(Sql_Texto_MySQL(curto))
                                   .arg(id)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 1) << t.left(40).toStdString();
        }
        // A comparison yields 1 or 0 in MySQL, so the sum is 1 only while the witness is present
        // with its text unchanged.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*), SUM(id = 0 AND texto = 'testemunha') FROM teste_aspas")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), id + 1);
        EXPECT_EQ(q.value(1).toInt(), 1);
    }
    QSqlDatabase db_;
};

// The modes change how the server reads a literal: NO_BACKSLASH_ESCAPES makes the backslash an
// ordinary character, and ANSI_QUOTES makes double quotes enclose identifiers. The same quoted
// text has to mean the same in all three.
TEST_F(SqlTextoMySQL, LiteralsRoundTripInTheServersModes) {
    idaEVolta(QStringLiteral("STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION"));
    idaEVolta(QStringLiteral("NO_BACKSLASH_ESCAPES"));
    idaEVolta(QStringLiteral("ANSI_QUOTES,STRICT_ALL_TABLES"));
}

TEST(SqlTexto, FirebirdNulCharacterStaysInsideItsLiteral) {
    BancoTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE TESTE_ASPAS (ID INTEGER, TEXTO BLOB SUB_TYPE TEXT)"));
    // An apostrophe follows the NUL, so code that stopped at the NUL would either lose it or leave
    // it undoubled. The full text is 14 characters; a truncated one would come back as "antes".
    const QString t = QStringLiteral("antes") + QChar(0) + QStringLiteral("' depois");
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("INSERT INTO TESTE_ASPAS (ID, TEXTO) VALUES (1, %1)").arg(Sql_Texto_Firebird(t)));
    ASSERT_NO_THROW(q->ExecSQL());
    q->SetSQL(QStringLiteral("SELECT TEXTO FROM TESTE_ASPAS WHERE ID = 1"));
    q->Open();
    const QVariant v = q->Fields(0).Value();
    EXPECT_EQ(v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString(), t);
}

// The MySQL side of the same case, run in whatever sql_mode the new connection starts with. The
// column curto is left out and stays NULL.
TEST_F(SqlTextoMySQL, NulCharacterStaysInsideItsLiteral) {
    const QString t = QStringLiteral("antes") + QChar(0) + QStringLiteral("' depois");
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO teste_aspas (id, texto) VALUES (1, %1)").arg(Sql_Texto_MySQL(t))));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT texto FROM teste_aspas WHERE id = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), t);
}

} // namespace
