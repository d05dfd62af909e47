// The local database through a Firebird server: keys drawn by two workstations at once, and a
// server that goes away in the middle of the work.

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "support/firebird_servidor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int kSorteiosPorEstacao = 1000;

// ---- the workstation process: draws the counter and writes the keys, one per line, then the
// times of its first and last draw.
const char *kVarEndereco = "VELKARO_TESTE_CHAVE_ENDERECO";

void estacao() {
    const QString endereco = qEnvironmentVariable(kVarEndereco);
    const QString saida = qEnvironmentVariable("VELKARO_TESTE_CHAVE_SAIDA");
    const QString largada = qEnvironmentVariable("VELKARO_TESTE_CHAVE_LARGADA");
    TDM2 dm;
    dm.banco.SetDatabaseName(endereco);
    dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_CHAVE_SENHA"));
    dm.banco.Open();
    Gerar_Chave(dm.IBStoredProc1, QStringLiteral("CD_PEDIDO"));  // the key connection is open before the start
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(largada)) {
        ASSERT_LT(espera.elapsed(), 60000) << "no start signal";
        QThread::usleep(500);
    }
    // VELKARO_TESTE_CHAVE_BLOCO above 1: the keys come in reserved runs of that size.
    const int bloco = std::max(1, qEnvironmentVariableIntValue("VELKARO_TESTE_CHAVE_BLOCO"));
    QStringList linhas;
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    // After its first draw each workstation waits for the other's, so that the two really draw
    // at the same time however the machine schedules them (a workstation taking runs of keys is
    // quick enough to finish before a slow start of the other).
    const QString outra = qEnvironmentVariable("VELKARO_TESTE_CHAVE_OUTRA");
    bool esperou = false;
    while (linhas.size() < kSorteiosPorEstacao) {
        if (bloco == 1) {
            linhas << QString::number(Gerar_Chave(dm.IBStoredProc1, QStringLiteral("CD_DESC")));
        } else {
            const qint64 primeira = Reservar_Chaves(dm.IBStoredProc1, QStringLiteral("CD_DESC"), bloco);
            for (int k = 0; k < bloco; ++k) linhas << QString::number(primeira + k);
        }
        if (!esperou) {
            esperou = true;
            QFile(saida + QStringLiteral(".iniciou")).open(QIODevice::WriteOnly);
            QElapsedTimer e;
            e.start();
            while (!QFile::exists(outra + QStringLiteral(".iniciou"))) {
                ASSERT_LT(e.elapsed(), 60000) << "the other workstation never drew";
                QThread::usleep(500);
            }
        }
    }
    const qint64 fim = QDateTime::currentMSecsSinceEpoch();
    linhas << QStringLiteral("T %1 %2").arg(inicio).arg(fim);
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join('\n').toUtf8());
}

// Registered only in the child processes that the test below starts.
[[maybe_unused]] const bool kRegistrado = [] {
    if (qEnvironmentVariableIsEmpty(kVarEndereco)) return false;
    ::testing::RegisterTest("EstacaoDeTeste", "SorteiaChaves", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * {
                                struct T : ::testing::Test {
                                    void TestBody() override { estacao(); }
                                };
                                return new T;
                            });
    return true;
}();

class ServidorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString(); }
    ServidorFirebird servidor;
};

// Two workstation processes take keys of CD_DESC at the same time, each in runs of its own size
// (1: single draws); every key is handed out once, and none is skipped.
void duasEstacoesSorteiam(ServidorFirebird &servidor, const std::array<int, 2> &blocos) {
    const EnderecoBanco e = servidor.endereco(QStringLiteral("banco.fdb"));
    Criar_Banco_Completo(e, servidor.usuario(), servidor.senha());

    QTemporaryDir pasta;
    const QString largada = pasta.filePath(QStringLiteral("largada"));
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kVarEndereco), e.nomeConexao());
        env.insert(QStringLiteral("VELKARO_TESTE_CHAVE_SENHA"), servidor.senha());
        env.insert(QStringLiteral("VELKARO_TESTE_CHAVE_SAIDA"), pasta.filePath(QStringLiteral("chaves%1.txt").arg(i)));
        env.insert(QStringLiteral("VELKARO_TESTE_CHAVE_OUTRA"), pasta.filePath(QStringLiteral("chaves%1.txt").arg(1 - i)));
        env.insert(QStringLiteral("VELKARO_TESTE_CHAVE_LARGADA"), largada);
        env.insert(QStringLiteral("VELKARO_TESTE_CHAVE_BLOCO"), QString::number(blocos[static_cast<std::size_t>(i)]));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoDeTeste.*")});
        ASSERT_TRUE(p->waitForStarted(10000));
        filhos.push_back(std::move(p));
    }
    QThread::msleep(300);
    QFile(largada).open(QIODevice::WriteOnly);
    for (auto &p : filhos) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_TRUE(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) << p->readAll().toStdString();
    }

    QSet<qint64> todas;
    std::vector<std::pair<qint64, qint64>> periodos;
    for (int i = 0; i < 2; ++i) {
        QFile f(pasta.filePath(QStringLiteral("chaves%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n');
        ASSERT_EQ(linhas.size(), kSorteiosPorEstacao + 1);
        qint64 anterior = 0;
        for (int j = 0; j < kSorteiosPorEstacao; ++j) {
            const qint64 k = linhas[j].toLongLong();
            EXPECT_GT(k, anterior) << "keys of one workstation always grow";
            anterior = k;
            todas.insert(k);
        }
        const QStringList t = linhas.last().split(' ');
        periodos.emplace_back(t.value(1).toLongLong(), t.value(2).toLongLong());
    }
    EXPECT_EQ(todas.size(), 2 * kSorteiosPorEstacao);
    // Consecutive: exactly 1..2000, nothing skipped.
    EXPECT_EQ(*std::min_element(todas.begin(), todas.end()), 1);
    EXPECT_EQ(*std::max_element(todas.begin(), todas.end()), 2 * kSorteiosPorEstacao);
    // The two workstations really drew at the same time.
    EXPECT_LT(std::max(periodos[0].first, periodos[1].first), std::min(periodos[0].second, periodos[1].second));
}

TEST_F(ServidorTest, TwoWorkstationProcessesDrawingTheSameCounterGetDistinctConsecutiveKeys) {
    duasEstacoesSorteiam(servidor, {1, 1});
}

TEST_F(ServidorTest, ReservedRunsOfKeysAndSingleDrawsOfTwoWorkstationsNeverOverlap) {
    duasEstacoesSorteiam(servidor, {1, 8});
}

TEST_F(ServidorTest, ALostServerGivesTheCallerAClearErrorAndTheConnectionCanBeOpenedAgain) {
    const EnderecoBanco e = servidor.endereco(QStringLiteral("banco.fdb"));
    Criar_Banco_Completo(e, servidor.usuario(), servidor.senha());
    TDM2 dm;
    EXPECT_FALSE(dm.Conectar(e, servidor.usuario(), servidor.senha()));
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into LOG (CD_DESC, NOME) values (?, ?)"));
    q->AddParam(Gerar_Chave(dm.IBStoredProc1, QStringLiteral("CD_DESC")));
    q->AddParam(QStringLiteral("antes"));
    q->ExecSQL();

    servidor.parar();

    auto esperaPerda = [](auto &&acao) {
        try {
            acao();
            ADD_FAILURE() << "no error after the server stopped";
        } catch (const ErroBanco &erro) {
            EXPECT_TRUE(erro.conexaoPerdida()) << erro.mensagem().toStdString();
            EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida")))
                << erro.mensagem().toStdString();
        }
    };
    esperaPerda([&] { q->ExecSQL(); });
    esperaPerda([&] { dm.tb_Parametros.Open(); });
    esperaPerda([&] { Gerar_Chave(dm.IBStoredProc1, QStringLiteral("CD_DESC")); });
    esperaPerda([&] {
        dm.IBTransaction1.StartTransaction();
        q->ExecSQL();
    });
    dm.IBTransaction1.Rollback();

    // Back up: the same container reconnects and finds the row written before the loss.
    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    dm.banco.Open();
    auto l = dm.Nova_Consulta();
    l->SetSQL(QStringLiteral("select count(*) from LOG where NOME = 'antes'"));
    l->Open();
    EXPECT_EQ(l->Fields(0).AsInteger(), 1);
    EXPECT_EQ(Gerar_Chave(dm.IBStoredProc1, QStringLiteral("CD_DESC")), 2);
}

TEST_F(ServidorTest, ALoopbackAddressWithAServerAnsweringGoesThroughTheServer) {
    const EnderecoBanco e = Resolver_Endereco_Banco(servidor.ipServidor(), QStringLiteral("/srv/banco.fdb"));
    EXPECT_FALSE(e.embutido);
    EXPECT_EQ(e.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(e.porta, servidor.porta());
    EXPECT_EQ(e.nomeConexao(), QStringLiteral("127.0.0.1/%1:/srv/banco.fdb").arg(servidor.porta()));
}

TEST_F(ServidorTest, AWrongPasswordIsRefusedWithAMessage) {
    const EnderecoBanco e = servidor.endereco(QStringLiteral("banco.fdb"));
    Criar_Banco_Completo(e, servidor.usuario(), servidor.senha());
    TDM2 dm;
    try {
        dm.Conectar(e, servidor.usuario(), QStringLiteral("errada"));
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const ErroBanco &erro) {
        EXPECT_FALSE(erro.conexaoPerdida());
        EXPECT_FALSE(dm.banco.Connected());
    }
}

} // namespace
