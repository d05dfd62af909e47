#pragma once
// A local FTP server for the backup and picture tests: tests/support/servidor_ftp.py (Debian's
// python3-pyftpdlib) started on a free 127.0.0.1 port for the life of the object, with one
// account whose home is a temporary folder the test can read and write directly.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class ServidorFtpTeste {
public:
    // With a certificate and key (PEM files) the server offers AUTH TLS.
    ServidorFtpTeste(const QString &usuario, const QString &senha, const QString &certificado = QString(),
                     const QString &chave = QString());
    ~ServidorFtpTeste();
    ServidorFtpTeste(const ServidorFtpTeste &) = delete;
    ServidorFtpTeste &operator=(const ServidorFtpTeste &) = delete;

    bool iniciado() const { return porta_ > 0; }
    QString erro() const { return erro_; }
    int porta() const { return porta_; }
    // The account's home folder ("/" as the FTP client sees it).
    QString pasta() const { return pasta_.path(); }
    QString arquivo(const QString &relativo) const { return pasta_.path() + QLatin1Char('/') + relativo; }

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    QString erro_;
};
