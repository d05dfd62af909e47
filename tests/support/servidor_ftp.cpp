#include "support/servidor_ftp.h"

#include <QStandardPaths>

#include "support/base/caminhos.h"
#include "support/base/servidor_python.h"

ServidorFtpTeste::ServidorFtpTeste(const QString &usuario, const QString &senha, const QString &certificado,
                                   const QString &chave) {
    // Debian's interpreter, where python3-pyftpdlib is installed, ahead of any other on PATH.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        erro_ = QStringLiteral("python3 não encontrado");
        return;
    }
    QStringList args{Pasta_Fonte() + QStringLiteral("/tests/support/servidor_ftp.py"), QStringLiteral("--pasta"),
                     pasta_.path(), QStringLiteral("--usuario"), usuario, QStringLiteral("--senha"), senha};
    if (!certificado.isEmpty()) args << QStringLiteral("--certificado") << certificado << QStringLiteral("--chave") << chave;
    porta_ = Iniciar_Servidor_Python(
        processo_, python, args,
        QStringLiteral("o servidor FTP de teste não informou a porta (python3-pyftpdlib instalado?): "), erro_);
}

ServidorFtpTeste::~ServidorFtpTeste() { Encerrar_Servidor_Python(processo_); }
