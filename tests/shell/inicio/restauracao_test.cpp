// The restore swap of the start-up and the files settled before the settings are opened.

#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "support/pasta_teste.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Runs the start-up restore and the renaming of old files on real files in a test folder, then
// checks what is left on disk. The fixture lays down a current database, two settings files and
// the marker start_restore.bin; its tests arrange a Backup folder, call Restaurar_Backup_Pendente
// and compare file contents with the returned TResultadoRestauracao. The marker has to exist
// before the call, since without it nothing is pending. The clock is passed in as a function, so
// the names given to the files set aside are known in advance.
void escrever(const QString &caminho, const QByteArray &conteudo) {
    // Creates the parent folder first, so a path such as Backup/banco.fdb can be written without
    // preparing Backup.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // A fatal assertion returns from this helper only, and needs it to be void; the calling test
    // goes on after a failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// A file that cannot be opened reads as empty, so a missing file fails a comparison with expected
// text instead of stopping the test.
QByteArray ler(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The single-digit parts prove the zero padding: 9:05:07 has to give the suffix 090507.
QTime horaFixa() { return QTime(9, 5, 7); }

class Restauracao : public ::testing::Test {
protected:
    void SetUp() override {
        escrever(pasta.arquivo("banco.fdb"), "banco atual");
        escrever(pasta.arquivo("endereco.ini"), "[velkarofood]\nservidor_host=atual\n");
        escrever(pasta.arquivo("ini_configuracoes.ini"), "[velkarofood]\nSOFTWARE=FOOD\n");
        // The marker has no content; its presence alone asks for the restore.
        escrever(pasta.arquivo("start_restore.bin"), "");
    }
    PastaTeste pasta;
};
} // namespace

TEST_F(Restauracao, BackupCompletoTrocaOsTresArquivosEGuardaOsAnteriores) {
    escrever(pasta.arquivo("Backup/banco.fdb"), "banco restaurado");
    escrever(pasta.arquivo("Backup/endereco.ini"), "[velkarofood]\nservidor_host=restaurado\n");
    escrever(pasta.arquivo("Backup/ini_configuracoes.ini"), "[velkarofood]\nSOFTWARE=STORE\n");
    const TResultadoRestauracao r = Restaurar_Backup_Pendente(&horaFixa);
    EXPECT_TRUE(r.pendente);
    EXPECT_TRUE(r.restaurado);
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco restaurado"));
    EXPECT_EQ(ler(pasta.arquivo("banco_090507.fdb")), QByteArray("banco atual"));
    EXPECT_TRUE(ler(pasta.arquivo("endereco_090507.ini")).contains("servidor_host=atual"));
    EXPECT_TRUE(ler(pasta.arquivo("endereco.ini")).contains("servidor_host=restaurado"));
    // The settings file is set aside under another stem: ini_configuracoes.ini becomes
    // velkarofood_090507.ini, unlike the other two, which keep their own names before the time.
    EXPECT_TRUE(ler(pasta.arquivo("velkarofood_090507.ini")).contains("SOFTWARE=FOOD"));
    EXPECT_TRUE(ler(pasta.arquivo("ini_configuracoes.ini")).contains("SOFTWARE=STORE"));
    // The marker is used up by the restore, or each later start would swap the files again.
    EXPECT_FALSE(QFile::exists(pasta.arquivo("start_restore.bin")));
    // The restored settings file keeps its secrets to its owner.
    EXPECT_EQ(QFile::permissions(pasta.arquivo("ini_configuracoes.ini")) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(Restauracao, BackupIncompletoMantemOsArquivosAtuaisEAvisa) {
    // No Backup folder at all, then one without the database.
    for (bool comPasta : {false, true}) {
        if (comPasta) {
            escrever(pasta.arquivo("Backup/endereco.ini"), "x");
            escrever(pasta.arquivo("Backup/ini_configuracoes.ini"), "y");
            // The first pass removed the marker even though it restored nothing, so the second
            // pass has to write it again to have something pending.
            escrever(pasta.arquivo("start_restore.bin"), "");
        }
        const TResultadoRestauracao r = Restaurar_Backup_Pendente(&horaFixa);
        EXPECT_TRUE(r.pendente);
        EXPECT_FALSE(r.restaurado);
        EXPECT_TRUE(r.ausentes.contains(QStringLiteral("Backup/banco.fdb")));
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("Os arquivos atuais foram mantidos.")));
        EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco atual"));
        EXPECT_TRUE(ler(pasta.arquivo("ini_configuracoes.ini")).contains("SOFTWARE=FOOD"));
        // No set-aside copy may remain: an incomplete backup leaves the current database under its
        // own name.
        EXPECT_FALSE(QFile::exists(pasta.arquivo("banco_090507.fdb")));
        EXPECT_FALSE(QFile::exists(pasta.arquivo("start_restore.bin")));
    }
}

TEST_F(Restauracao, SemMarcadorNadaAcontece) {
    QFile::remove(pasta.arquivo("start_restore.bin"));
    escrever(pasta.arquivo("Backup/banco.fdb"), "banco restaurado");
    const TResultadoRestauracao r = Restaurar_Backup_Pendente(&horaFixa);
    EXPECT_FALSE(r.pendente);
    EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco atual"));
}

TEST_F(Restauracao, CopiaQueFalhaDevolveOArquivoAnterior) {
    escrever(pasta.arquivo("Backup/endereco.ini"), "e");
    escrever(pasta.arquivo("Backup/ini_configuracoes.ini"), "i");
    // A backup database that cannot be read (a folder by that name): its copy fails.
    ASSERT_TRUE(QDir().mkpath(pasta.arquivo("Backup/banco.fdb")));
    const TResultadoRestauracao r = Restaurar_Backup_Pendente(&horaFixa);
    EXPECT_FALSE(r.restaurado);
    // After the failed copy the old database has to be back under its own name, not left as the
    // set-aside file.
    EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco atual"));
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("banco.fdb")));
}

TEST(NomesAntigos, MovidosQuandoONovoNomeEstaLivre) {
    PastaTeste pasta;
    // Frees the new name, since the old settings file is moved only when nothing holds it.
    QFile::remove(pasta.arquivo("ini_configuracoes.ini"));
    escrever(pasta.arquivo("velkarofood.ini"), "[velkarofood]\nDEBUG1=0\n");
    escrever(pasta.arquivo("velkarofood.fdb"), "banco antigo");
    Mover_Nomes_Antigos();
    EXPECT_TRUE(ler(pasta.arquivo("ini_configuracoes.ini")).contains("DEBUG1=0"));
    EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco antigo"));
    EXPECT_FALSE(QFile::exists(pasta.arquivo("velkarofood.fdb")));
    // A current database is never replaced by an old one.
    escrever(pasta.arquivo("velkarofood.fdb"), "outro antigo");
    // Now both names exist, and the content from the first move has to stay.
    Mover_Nomes_Antigos();
    EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco antigo"));
}

// A database file copied in place keeps the account and mode of the one it replaces (a file the
// Firebird server made, swapped while the server was away), so the next start opens it the same way.
TEST_F(Restauracao, BancoCopiadoGuardaODonoDoAnterior) {
    if (::geteuid() != 0) GTEST_SKIP() << "só como root se dá um arquivo a outra conta";
    // Differs from root, which runs this test, so a copy that merely took its creator's account
    // would show up as 0.
    constexpr uint kConta = 65534;
    // The same path is used before and after the swap: first it names the current file, and at the
    // stat call the restored copy.
    const QByteArray atual = QFile::encodeName(pasta.arquivo("banco.fdb"));
    ASSERT_EQ(::chown(atual.constData(), kConta, kConta), 0);
    ASSERT_EQ(::chmod(atual.constData(), 0660), 0);
    escrever(pasta.arquivo("Backup/banco.fdb"), "banco restaurado");
    escrever(pasta.arquivo("Backup/endereco.ini"), "[velkarofood]\n");
    escrever(pasta.arquivo("Backup/ini_configuracoes.ini"), "[velkarofood]\n");
    const TResultadoRestauracao r = Restaurar_Backup_Pendente(&horaFixa);
    ASSERT_TRUE(r.restaurado) << r.mensagem.toStdString();
    struct stat novo {};
    ASSERT_EQ(::stat(atual.constData(), &novo), 0);
    EXPECT_EQ(novo.st_uid, kConta);
    EXPECT_EQ(novo.st_gid, kConta);
    // The mask drops the file type bits and leaves the permissions, here read and write for owner
    // and group.
    EXPECT_EQ(novo.st_mode & 0777, 0660u);
    EXPECT_EQ(ler(pasta.arquivo("banco.fdb")), QByteArray("banco restaurado"));
}
