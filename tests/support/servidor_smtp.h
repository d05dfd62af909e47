#pragma once
// A local SMTP server for the mail tests: tests/support/servidor_smtp.py started on a free
// 127.0.0.1 port for the life of the object. Every message it accepts is saved in its folder;
// mensagens() returns them parsed (envelope, headers, bodies and attachments).

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class ServidorSmtpTeste {
public:
    struct Opcoes {
        QString usuario;      // empty: no AUTH offered
        QString senha;
        QString certificado;  // PEM files: STARTTLS offered when given
        QString chave;
    };

    explicit ServidorSmtpTeste(const Opcoes &opcoes);
    ~ServidorSmtpTeste();
    ServidorSmtpTeste(const ServidorSmtpTeste &) = delete;
    ServidorSmtpTeste &operator=(const ServidorSmtpTeste &) = delete;

    bool iniciado() const { return porta_ > 0; }
    QString erro() const { return erro_; }
    int porta() const { return porta_; }
    QString pasta() const { return pasta_.path(); }

    // The messages received so far, in order of arrival.
    QList<QJsonObject> mensagens() const;

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    QString erro_;
};
