#include "shell/inicio/instancia_unica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

TInstanciaUnica::TInstanciaUnica(const QString &pasta, QObject *pai) : QObject(pai), pasta_(QDir(pasta).absolutePath()) {}

TInstanciaUnica::~TInstanciaUnica() = default;

QString TInstanciaUnica::NomeSocket(const QString &pasta) {
    const QByteArray h = QCryptographicHash::hash(QDir(pasta).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velkarofood-%1-%2").arg(getuid()).arg(QString::fromLatin1(h));
}

bool TInstanciaUnica::Adquirir() {
    trava_ = std::make_unique<QLockFile>(pasta_ + QStringLiteral("/velkarofood.lock"));
    trava_->setStaleLockTime(0);
    const QString nome = NomeSocket(pasta_);
    if (!trava_->tryLock(0)) {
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
