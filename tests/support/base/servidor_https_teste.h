#pragma once
// A fake web service on 127.0.0.1 over TLS (tests/support/servidor_https.py): it demands a client
// certificate of the test authority, records every request and answers each path from a script
// (body, HTTP status, delay, dropped connection). Generic: any peer outside the machine that
// speaks HTTPS (SEFAZ, iFood) is played by it.

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

class ServidorHttpsTeste {
public:
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        QString tipo = QStringLiteral("application/soap+xml; charset=utf-8");
        double atraso = 0;  // seconds before answering
        bool derrubar = false;  // close the connection without an answer
        std::vector<std::pair<QString, QString>> cabecalhos;  // further answer headers (Set-Cookie)
    };
    struct Pedido {
        QString metodo, caminho, cliente;
        std::vector<std::pair<QString, QString>> cabecalhos;
        QByteArray corpo;
        double inicio = 0, fim = 0;
        QString cabecalho(const QString &nome) const;
    };

    // With the test PKI's server certificate for 127.0.0.1 and its authority.
    ServidorHttpsTeste();
    ServidorHttpsTeste(const QString &certificado, const QString &chave, const QString &ca,
                       bool clienteOpcional = false);
    ~ServidorHttpsTeste();
    ServidorHttpsTeste(const ServidorHttpsTeste &) = delete;
    ServidorHttpsTeste &operator=(const ServidorHttpsTeste &) = delete;

    bool ativo() const { return porta_ > 0; }
    const QString &erro() const { return erro_; }
    int porta() const { return porta_; }
    QString url(const QString &caminho, const QString &host = QStringLiteral("127.0.0.1")) const;

    void responder(const QString &caminho, const Resposta &r);
    // Successive requests of the path get these answers in turn; the last one repeats.
    void responderSequencia(const QString &caminho, const std::vector<Resposta> &rs);
    std::vector<Pedido> pedidos() const;

private:
    void iniciar(const QString &certificado, const QString &chave, const QString &ca, bool clienteOpcional);

    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    QString erro_;
    void gravarRoteiro(const QString &caminho, const QJsonObject &o);
    QByteArray roteiro_ = "{}";
    int serie_ = 0;
};
