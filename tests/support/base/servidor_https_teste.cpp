#include "support/base/servidor_https_teste.h"

#include "support/base/caminhos.h"
#include "support/base/pki_teste.h"
#include "support/base/servidor_python.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

QString ServidorHttpsTeste::Pedido::cabecalho(const QString &nome) const {
    for (const auto &[k, v] : cabecalhos)
        if (k.compare(nome, Qt::CaseInsensitive) == 0) return v;
    return {};
}

ServidorHttpsTeste::ServidorHttpsTeste() {
    const pki_teste::Pki &p = pki_teste::PKI();
    if (!p.erro.isEmpty()) {
        erro_ = p.erro;
        return;
    }
    iniciar(p.servidorCert, p.servidorChave, p.ca, false);
}

ServidorHttpsTeste::ServidorHttpsTeste(const QString &certificado, const QString &chave, const QString &ca,
                                       bool clienteOpcional) {
    iniciar(certificado, chave, ca, clienteOpcional);
}

void ServidorHttpsTeste::iniciar(const QString &certificado, const QString &chave, const QString &ca,
                                 bool clienteOpcional) {
    if (!pasta_.isValid()) {
        erro_ = QStringLiteral("pasta temporária do servidor HTTPS não criada");
        return;
    }
    responder(QStringLiteral("/__nada__"), {});
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        erro_ = QStringLiteral("python3 não encontrado");
        return;
    }
    QStringList args{Pasta_Fonte() + QStringLiteral("/tests/support/servidor_https.py"),
                     QStringLiteral("--pasta"), pasta_.path(), QStringLiteral("--certificado"), certificado,
                     QStringLiteral("--chave"), chave, QStringLiteral("--ca"), ca};
    if (clienteOpcional) args << QStringLiteral("--cliente-opcional");
    porta_ = Iniciar_Servidor_Python(processo_, python, args,
                                     QStringLiteral("o servidor HTTPS de teste não informou a porta: "), erro_);
}

ServidorHttpsTeste::~ServidorHttpsTeste() { Encerrar_Servidor_Python(processo_); }

QString ServidorHttpsTeste::url(const QString &caminho, const QString &host) const {
    return QStringLiteral("https://%1:%2%3").arg(host).arg(porta_).arg(caminho);
}

namespace {
QJsonObject comoJson(const ServidorHttpsTeste::Resposta &r) {
    QJsonObject o;
    o[QStringLiteral("status")] = r.status;
    o[QStringLiteral("corpo_b64")] = QString::fromLatin1(r.corpo.toBase64());
    o[QStringLiteral("tipo")] = r.tipo;
    o[QStringLiteral("atraso")] = r.atraso;
    o[QStringLiteral("derrubar")] = r.derrubar;
    QJsonObject cabecalhos;
    for (const auto &[nome, valor] : r.cabecalhos) cabecalhos[nome] = valor;
    o[QStringLiteral("cabecalhos")] = cabecalhos;
    return o;
}
}  // namespace

void ServidorHttpsTeste::responder(const QString &caminho, const Resposta &r) { gravarRoteiro(caminho, comoJson(r)); }

void ServidorHttpsTeste::responderSequencia(const QString &caminho, const std::vector<Resposta> &rs) {
    QJsonArray lista;
    for (const Resposta &r : rs) lista.append(comoJson(r));
    QJsonObject o;
    o[QStringLiteral("serie")] = ++serie_;
    o[QStringLiteral("sequencia")] = lista;
    gravarRoteiro(caminho, o);
}

void ServidorHttpsTeste::gravarRoteiro(const QString &caminho, const QJsonObject &o) {
    QJsonObject roteiro = QJsonDocument::fromJson(roteiro_).object();
    roteiro[caminho] = o;
    roteiro_ = QJsonDocument(roteiro).toJson(QJsonDocument::Compact);
    // Written whole under another name, then renamed: the server never reads half a script.
    const QString destino = QDir(pasta_.path()).filePath(QStringLiteral("roteiro.json"));
    QFile f(destino + QStringLiteral(".novo"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(roteiro_);
        f.close();
        QFile::remove(destino);
        QFile::rename(destino + QStringLiteral(".novo"), destino);
    }
}

std::vector<ServidorHttpsTeste::Pedido> ServidorHttpsTeste::pedidos() const {
    std::vector<Pedido> r;
    QFile f(QDir(pasta_.path()).filePath(QStringLiteral("pedidos.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.trimmed().isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        Pedido p;
        p.metodo = o[QStringLiteral("metodo")].toString();
        p.caminho = o[QStringLiteral("caminho")].toString();
        p.cliente = o[QStringLiteral("cliente")].toString();
        p.corpo = QByteArray::fromBase64(o[QStringLiteral("corpo_b64")].toString().toLatin1());
        p.inicio = o[QStringLiteral("inicio")].toDouble();
        p.fim = o[QStringLiteral("fim")].toDouble();
        for (const QJsonValue &c : o[QStringLiteral("cabecalhos")].toArray())
            p.cabecalhos.emplace_back(c.toArray().at(0).toString(), c.toArray().at(1).toString());
        r.push_back(std::move(p));
    }
    return r;
}
