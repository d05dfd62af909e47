#include "shell/inicio/instancia_unica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryFile>

#include <unistd.h>

TInstanciaUnica::TInstanciaUnica(const QString &pasta, QObject *pai) : QObject(pai), pasta_(QDir(pasta).absolutePath()) {}

TInstanciaUnica::~TInstanciaUnica() = default;

QString TInstanciaUnica::NomeSocket(const QString &pasta) {
    const QByteArray h = QCryptographicHash::hash(QDir(pasta).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velkarofood-%1-%2").arg(getuid()).arg(QString::fromLatin1(h));
}

bool TInstanciaUnica::Adquirir() {
    erro_.clear();
    {
        // The program keeps its settings, database and lock in the folder: it must be writable.
        QTemporaryFile teste(pasta_ + QStringLiteral("/.velkarofood-escrita-XXXXXX"));
        if (!teste.open()) {
            erro_ = QStringLiteral("Não é possível gravar na pasta do programa %1 (%2).\n\n"
                                   "Verifique as permissões da pasta e inicie o programa novamente.")
                        .arg(pasta_, teste.errorString());
            return false;
        }
    }
    const QString arquivoTrava = pasta_ + QStringLiteral("/velkarofood.lock");
    trava_ = std::make_unique<QLockFile>(arquivoTrava);
    trava_->setStaleLockTime(0);
    const QString nome = NomeSocket(pasta_);
    if (!trava_->tryLock(0)) {
        qint64 pid = 0;
        QString host, aplicacao;
        // Only a lock file that names its holder is another copy; anything else in its place
        // (a folder, an unreadable file) is a lock that cannot be made.
        if (trava_->error() != QLockFile::LockFailedError || !trava_->getLockInfo(&pid, &host, &aplicacao)) {
            erro_ = QStringLiteral("Não foi possível criar o arquivo de trava %1.\n\n"
                                   "Verifique as permissões da pasta do programa e inicie o programa novamente.")
                        .arg(arquivoTrava);
            trava_.reset();
            return false;
        }
        QLocalSocket s;
        s.connectToServer(nome);
        if (s.waitForConnected(1000)) {
            s.write("mostrar\n");
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
        }
        trava_.reset();
        return false;
    }
    servidor_ = new QLocalServer(this);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that died is ours to replace: the lock says no copy runs.
    QLocalServer::removeServer(nome);
    servidor_->listen(nome);
    connect(servidor_, &QLocalServer::newConnection, this, &TInstanciaUnica::novaConexao);
    return true;
}

void TInstanciaUnica::novaConexao() {
    while (QLocalSocket *s = servidor_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (s->readAll().startsWith("mostrar") && AoPedirJanela) AoPedirJanela();
        });
    }
}
