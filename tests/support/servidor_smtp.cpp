#include "support/servidor_smtp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

#include "support/base/caminhos.h"
#include "support/base/servidor_python.h"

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
    porta_ = Iniciar_Servidor_Python(processo_, python, args,
                                     QStringLiteral("o servidor SMTP de teste não informou a porta: "), erro_);
}

ServidorSmtpTeste::~ServidorSmtpTeste() { Encerrar_Servidor_Python(processo_); }

QList<QJsonObject> ServidorSmtpTeste::mensagens() const {
    QList<QJsonObject> lista;
    const QStringList nomes = QDir(pasta_.path()).entryList({QStringLiteral("msg-*.json")}, QDir::Files, QDir::Name);
    for (const QString &n : nomes) {
        QFile f(pasta_.path() + QLatin1Char('/') + n);
        if (f.open(QIODevice::ReadOnly)) lista << QJsonDocument::fromJson(f.readAll()).object();
    }
    return lista;
}
