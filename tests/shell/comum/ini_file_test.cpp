/*
 * Exercises TIniFile against a real file in a temporary folder that each test gets afresh. The
 * reading tests put exact bytes on disk with writeRaw and then open the same path; the writing
 * tests let TIniFile create the file and check the outcome through another instance or the file
 * system.
 */
#include "shell/comum/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ini_configuracoes.ini")); }
    void writeRaw(const QByteArray &text) {
        // The local QFile flushes and closes on return, so the bytes are on disk before a test
        // builds its TIniFile.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(IniFileTest, KeysAndSectionsIgnoreLetterCaseAndValuesStayRaw) {
    writeRaw("[VelkaroFood]\r\n"
             "caminho_banco=C:\\VelkaroFood\\banco.fdb\r\n"
             "PIX_CHAVE = \"chave, com; virgula\" \r\n"
             "vazio=\r\n"
             "; comentário\r\n"
             "[endereco]\r\n"
             "host=127.0.0.1\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("velkarofood", "CAMINHO_BANCO", ""), "C:\\VelkaroFood\\banco.fdb");
    // Spaces around the equals sign and at the line end go, but the quotes stay and the semicolon
    // inside them does not start a comment.
    EXPECT_EQ(ini.ReadString("VELKAROFOOD", "pix_chave", ""), "\"chave, com; virgula\"");
    // A key with nothing after the equals sign counts as present and gives an empty string, not
    // the default.
    EXPECT_EQ(ini.ReadString("velkarofood", "vazio", "padrão"), "");
    EXPECT_EQ(ini.ReadString("velkarofood", "ausente", "padrão"), "padrão");
    EXPECT_EQ(ini.ReadString("outra", "host", "x"), "x");
    EXPECT_EQ(ini.ReadString("ENDERECO", "HOST", ""), "127.0.0.1");
    EXPECT_TRUE(ini.ValueExists("velkarofood", "Vazio"));
    // Names come back in file order, in the letter case of the file.
    EXPECT_EQ(ini.ReadSection("velkarofood"), QStringList({"caminho_banco", "PIX_CHAVE", "vazio"}));
}

TEST_F(IniFileTest, NumbersAndFlagsFallBackToTheirDefault) {
    writeRaw("[s]\nn=42\nneg=-3\nlixo=abc\nb1=1\nb0=0\nb7=7\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("s", "n", 0), 42);
    EXPECT_EQ(ini.ReadInteger("s", "neg", 0), -3);
    EXPECT_EQ(ini.ReadInteger("s", "lixo", 9), 9);
    EXPECT_EQ(ini.ReadInteger("s", "nada", 5), 5);
    EXPECT_TRUE(ini.ReadBool("s", "b1", false));
    EXPECT_FALSE(ini.ReadBool("s", "b0", true));
    EXPECT_TRUE(ini.ReadBool("s", "b7", false));
    // With true as the default, reading "abc" as 0 would show up here as false.
    EXPECT_TRUE(ini.ReadBool("s", "lixo", true));
    EXPECT_FALSE(ini.ReadBool("s", "nada", false));
}

TEST_F(IniFileTest, WritesReachTheDiskAtOnceWithOwnerOnlyMode) {
    {
        TIniFile ini(path());
        ASSERT_TRUE(ini.WriteString("velkarofood", "EMAIL_SENHA_EMAIL", "s3cr3t\\x"));
        ASSERT_TRUE(ini.WriteString("VELKAROFOOD", "email_senha_email", "outra"));  // same key
        ASSERT_TRUE(ini.WriteString("velkarofood", "linha", "a\nb=c"));
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TIniFile other(path());  // a second reader sees what the first wrote
    EXPECT_EQ(other.ReadString("velkarofood", "EMAIL_SENHA_EMAIL", ""), "outra");
    EXPECT_EQ(other.ReadString("velkarofood", "linha", ""), "a b=c");
    // The line feed became a space; kept, it would have made "b=c" a third key.
    EXPECT_EQ(other.ReadSection("velkarofood").size(), 2);
}

TEST_F(IniFileTest, ChangesByAnotherWriterAreSeenAtTheNextRead) {
    // Both instances exist before the file does and stay alive throughout, so each read has to
    // reflect the other's latest write, not what was there at construction.
    TIniFile a(path());
    TIniFile b(path());
    ASSERT_TRUE(a.WriteString("s", "k", "1"));
    EXPECT_EQ(b.ReadString("s", "k", ""), "1");
    ASSERT_TRUE(b.WriteString("s", "k", "22"));
    EXPECT_EQ(a.ReadString("s", "k", ""), "22");
    ASSERT_TRUE(a.DeleteKey("s", "K"));
    EXPECT_FALSE(b.ValueExists("s", "k"));
    ASSERT_TRUE(b.EraseSection("S"));
    EXPECT_FALSE(a.SectionExists("s"));
}

TEST_F(IniFileTest, UnwritableFolderReportsFailure) {
    // The parent folders do not exist: reading falls back to the default and writing returns
    // false.
    TIniFile ini(dir.filePath("nao/existe/x.ini"));
    EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
    EXPECT_FALSE(ini.WriteString("s", "k", "v"));
}

} // namespace
