#include "support/segunda_estacao.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "support/firebird_servidor.h"
#include "support/base/prazo_teste.h"
#include "support/pasta_teste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {
const char *kEndereco = "VELKARO_TESTE_ESTACAO_ENDERECO";
const char *kSenha = "VELKARO_TESTE_ESTACAO_SENHA";
const char *kLargada = "VELKARO_TESTE_ESTACAO_LARGADA";

bool esperar(const QString &arquivo) {
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(arquivo)) {
        if (espera.elapsed() > 60000) return false;
        QThread::msleep(2);
    }
    return true;
}
} // namespace

bool SegundaEstacao::Registrar(const char *nome, std::function<void()> corpo) {
    if (qEnvironmentVariableIsEmpty(kEndereco)) return false;
    ::testing::RegisterTest("SegundaEstacao", nome, nullptr, nullptr, __FILE__, __LINE__, [corpo]() -> ::testing::Test * {
        struct T : ::testing::Test {
            std::function<void()> corpo;
            void TestBody() override {
                PastaTeste pasta;
                TDM2 dm;
                dm.banco.SetDatabaseName(qEnvironmentVariable(kEndereco));
                dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable(kSenha));
                dm.banco.Open();
                DM2 = &dm;
                const QString largada = qEnvironmentVariable(kLargada);
                QFile(largada + QStringLiteral(".pronto")).open(QIODevice::WriteOnly);
                ASSERT_TRUE(esperar(largada));
                corpo();
                Liberar_Queries();
                DM2 = nullptr;
            }
        };
        auto *t = new T;
        t->corpo = corpo;
        return t;
    });
    return true;
}

SegundaEstacao::SegundaEstacao(const QString &nome, BancoServidorTeste &banco)
    : SegundaEstacao(nome, banco.servidor(), banco.endereco().nomeConexao()) {}

SegundaEstacao::SegundaEstacao(const QString &nome, ServidorFirebird &servidor, const QString &nomeBanco)
    : nome_(nome), servidor_(servidor), nomeBanco_(nomeBanco),
      largada_(servidor.endereco(QStringLiteral("largada-") + nome).caminho + QStringLiteral(".sinal")) {}

SegundaEstacao::~SegundaEstacao() {
    if (processo_.state() != QProcess::NotRunning) {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
}

bool SegundaEstacao::Iniciar() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString nomeBanco = nomeBanco_;
    // Through a relay: the same name at another port of 127.0.0.1.
    if (porta_ > 0) nomeBanco = servidor_.host() + QLatin1Char('/') + QString::number(porta_) + nomeBanco.mid(nomeBanco.indexOf(QLatin1Char(':')));
    env.insert(QString::fromLatin1(kEndereco), nomeBanco);
    env.insert(QString::fromLatin1(kSenha), servidor_.senha());
    env.insert(QString::fromLatin1(kLargada), largada_);
    processo_.setProcessEnvironment(env);
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SegundaEstacao.") + nome_});
    if (!processo_.waitForStarted(10000)) {
        saida_ = QStringLiteral("a segunda estação não começou");
        return false;
    }
    if (!esperar(largada_ + QStringLiteral(".pronto"))) {
        saida_ = QStringLiteral("a segunda estação não se conectou");
        return false;
    }
    return true;
}

void SegundaEstacao::Largar() { QFile(largada_).open(QIODevice::WriteOnly); }

namespace {
// Whether the server still holds a connection of process `pid` to `nomeBanco`: a workstation
// killed while its commit was on its way has that commit land on the server after the process is
// gone, and one killed inside a save keeps its rows held until the server has undone it. Either
// ends with the connection. Each look is a transaction of its own (the monitoring tables are one
// snapshot per transaction).
std::optional<bool> conectada(const QString &nomeBanco, const QString &senha, qint64 pid) {
    const QString nome = QStringLiteral("segunda-estacao-vigia-%1").arg(pid);
    std::optional<bool> r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setDatabaseName(nomeBanco);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(senha);
        if (db.open() && db.transaction()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = ? and mon$attachment_id <> current_connection"));
            q.addBindValue(pid);
            if (q.exec() && q.next()) r = q.value(0).toInt() > 0;
            q.finish();
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return r;
}
} // namespace

void SegundaEstacao::Matar() {
    if (processo_.state() == QProcess::NotRunning) return;
    const qint64 pid = processo_.processId();
    processo_.kill();
    processo_.waitForFinished(kPrazoTeste);
    saida_ = QString::fromLocal8Bit(processo_.readAll());
    // Behind a relay the server sees the death only as the relay passes it on, which is what such
    // a test looks at itself.
    if (porta_ > 0 || !servidor_.ativo()) return;
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        const std::optional<bool> ainda = conectada(nomeBanco_, servidor_.senha(), pid);
        if (ainda == false) return;
        if (espera.elapsed() > kPrazoTeste) {
            ADD_FAILURE() << "o servidor ainda tem a conexão da segunda estação morta (" << nome_.toStdString() << ")"
                          << (ainda ? "" : ", ou não respondeu");
            return;
        }
        QThread::msleep(10);
    }
}

namespace {
QString arquivoSinal(const QString &largada, const QString &nome) { return largada + QLatin1Char('.') + nome; }
bool esperarSinal(const QString &arquivo, bool laco = false) {
    QElapsedTimer espera;
    espera.start();
    while (!QFile::exists(arquivo)) {
        if (espera.elapsed() > kPrazoTeste) return false;
        if (laco) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
} // namespace

void SegundaEstacao::Dar_Sinal(const QString &nome) const { QFile(arquivoSinal(largada_, nome)).open(QIODevice::WriteOnly); }

bool SegundaEstacao::Esperar_Sinal(const QString &nome) const { return esperarSinal(arquivoSinal(largada_, nome)); }
bool SegundaEstacao::Tem_Sinal(const QString &nome) const { return QFile::exists(arquivoSinal(largada_, nome)); }

void SegundaEstacao::Sinalizar(const QString &nome) {
    QFile(arquivoSinal(qEnvironmentVariable(kLargada), nome)).open(QIODevice::WriteOnly);
}

bool SegundaEstacao::Aguardar(const QString &nome, bool laco) {
    return esperarSinal(arquivoSinal(qEnvironmentVariable(kLargada), nome), laco);
}

bool SegundaEstacao::Terminar() {
    const bool fim = processo_.waitForFinished(180000);
    saida_ = QString::fromLocal8Bit(processo_.readAll());
    return fim && processo_.exitStatus() == QProcess::NormalExit && processo_.exitCode() == 0;
}
