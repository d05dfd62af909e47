// Two workstations on one Firebird server saving new categories at the same moment: every
// category gets a key of its own, none is lost.
#include "catalogue/grupos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "support/firebird_servidor.h"
#include "support/pasta_teste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const char *kVarGrupos = "VELKARO_TESTE_GRUPOS_ENDERECO";
constexpr int kCategorias = 60;

void gravarMuitas(const QString &prefixo) {
    for (int i = 0; i < kCategorias; ++i) {
        TCategoria c;
        c.grupo = QStringLiteral("%1 %2").arg(prefixo).arg(i);
        ASSERT_TRUE(Gravar_Categoria(c, QString(), TCascataCategoria::ProdutosEPizzas)) << i;
        ASSERT_GT(c.cd_grupo, 0);
    }
}

// The other workstation: its own program folder and connection, started by the signal file.
void estacaoGrupos() {
    PastaTeste pasta;
    TDM2 dm;
    dm.banco.SetDatabaseName(qEnvironmentVariable(kVarGrupos));
    dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_GRUPOS_SENHA"));
    dm.banco.Open();
    DM2 = &dm;
    const QString largada = qEnvironmentVariable("VELKARO_TESTE_GRUPOS_LARGADA");
    // Connected: the other workstation may start; both begin at the signal.
    QFile(largada + QStringLiteral(".pronto")).open(QIODevice::WriteOnly);
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(largada) && espera.elapsed() < 60000) QThread::usleep(500);
    gravarMuitas(QStringLiteral("ESTACAO B"));
    DM2 = nullptr;
}

[[maybe_unused]] const bool kGruposRegistrado = [] {
    if (qEnvironmentVariableIsEmpty(kVarGrupos)) return false;
    ::testing::RegisterTest("EstacaoGrupos", "Grava", nullptr, nullptr, __FILE__, __LINE__, []() -> ::testing::Test * {
        struct T : ::testing::Test {
            void TestBody() override { estacaoGrupos(); }
        };
        return new T;
    });
    return true;
}();

} // namespace

TEST(GruposConcorrentes, DuasEstacoesGravandoCategoriasNovasNuncaDividemUmaChave) {
    BancoServidorTeste banco(QStringLiteral("grupos.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto valor = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsString();
    };
    const QString antes = valor(QStringLiteral("select count(*) from grupos"));
    const QString largada = banco.servidor().endereco(QStringLiteral("largada-grupos")).caminho + QStringLiteral(".sinal");
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarGrupos), banco.endereco().nomeConexao());
    env.insert(QStringLiteral("VELKARO_TESTE_GRUPOS_SENHA"), banco.servidor().senha());
    env.insert(QStringLiteral("VELKARO_TESTE_GRUPOS_LARGADA"), largada);
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoGrupos.*")});
    ASSERT_TRUE(filho.waitForStarted(10000));
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(largada + QStringLiteral(".pronto")) && espera.elapsed() < 60000) QThread::msleep(5);
    QFile(largada).open(QIODevice::WriteOnly);
    gravarMuitas(QStringLiteral("ESTACAO A"));
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitCode(), 0) << filho.readAll().toStdString();

    const int novas = valor(QStringLiteral("select count(*) from grupos")).toInt() - antes.toInt();
    EXPECT_EQ(novas, 2 * kCategorias);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_grupo) from grupos")), valor(QStringLiteral("select count(*) from grupos")));
    // Inside a save the key is drawn in the save's own block, which holds the counters row to its
    // commit: the two workstations' saves take turns, neither waits forever.
}
