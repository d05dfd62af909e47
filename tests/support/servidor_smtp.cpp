#include "support/servidor_smtp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

#include "support/base/caminhos.h"

ServidorSmtpTeste::ServidorSmtpTeste(const Opcoes &opcoes) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        erro_ = QStringLiteral("python3 não encontrado");
        return;
    }
    QStringList args{Pasta_Fonte() + QStringLiteral("/tests/support/servidor_smtp.py"), QStringLiteral("--pasta"),
                     pasta_.path()};
    if (!opcoes.usuario.isEmpty()) args << QStringLiteral("--usuario") << opcoes.usuario << QStringLiteral("--senha") << opcoes.senha;
    if (!opcoes.certificado.isEmpty())
        args << QStringLiteral("--certificado") << opcoes.certificado << QStringLiteral("--chave") << opcoes.chave;
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start(python, args);
    if (!processo_.waitForStarted(10000)) {
        erro_ = processo_.errorString();
        return;
    }
    QByteArray linha;
    while (!linha.contains('\n') && processo_.waitForReadyRead(15000)) linha += processo_.readAllStandardOutput();
    if (linha.startsWith("PORTA ")) porta_ = linha.mid(6).trimmed().toInt();
    if (porta_ <= 0) erro_ = QStringLiteral("o servidor SMTP de teste não informou a porta: ") + QString::fromUtf8(linha);
}

ServidorSmtpTeste::~ServidorSmtpTeste() {
    if (processo_.state() != QProcess::NotRunning) {
        processo_.terminate();
        if (!processo_.waitForFinished(5000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }
}

QList<QJsonObject> ServidorSmtpTeste::mensagens() const {
    QList<QJsonObject> lista;
    const QStringList nomes = QDir(pasta_.path()).entryList({QStringLiteral("msg-*.json")}, QDir::Files, QDir::Name);
    for (const QString &n : nomes) {
        QFile f(pasta_.path() + QLatin1Char('/') + n);
        if (f.open(QIODevice::ReadOnly)) lista << QJsonDocument::fromJson(f.readAll()).object();
    }
    return lista;
}
