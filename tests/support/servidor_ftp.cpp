#include "support/servidor_ftp.h"

#include <QStandardPaths>

#include "support/base/caminhos.h"

ServidorFtpTeste::ServidorFtpTeste(const QString &usuario, const QString &senha, const QString &certificado,
                                   const QString &chave) {
    // Debian's interpreter, where python3-pyftpdlib is installed, ahead of any other on PATH.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        erro_ = QStringLiteral("python3 não encontrado");
        return;
    }
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{Pasta_Fonte() + QStringLiteral("/tests/support/servidor_ftp.py"), QStringLiteral("--pasta"),
                     pasta_.path(), QStringLiteral("--usuario"), usuario, QStringLiteral("--senha"), senha};
    if (!certificado.isEmpty()) args << QStringLiteral("--certificado") << certificado << QStringLiteral("--chave") << chave;
    processo_.start(python, args);
    if (!processo_.waitForStarted(10000)) {
        erro_ = processo_.errorString();
        return;
    }
    QByteArray linha;
    while (!linha.contains('\n') && processo_.waitForReadyRead(15000)) linha += processo_.readAllStandardOutput();
    if (linha.startsWith("PORTA ")) porta_ = linha.mid(6).trimmed().toInt();
    if (porta_ <= 0)
        erro_ = QStringLiteral("o servidor FTP de teste não informou a porta (python3-pyftpdlib instalado?): ") +
                QString::fromUtf8(linha);
}

ServidorFtpTeste::~ServidorFtpTeste() {
    if (processo_.state() != QProcess::NotRunning) {
        processo_.terminate();
        if (!processo_.waitForFinished(5000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }
}
