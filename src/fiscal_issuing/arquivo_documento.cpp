#include "fiscal_issuing/arquivo_documento.h"

#include <QFile>
#include <QRegularExpression>

namespace {

enum class Resultado { Gravado, Igual, Outro };

// Creates the file only when the name is free, so that a document written meanwhile under the
// same name by another run is never replaced.
Resultado gravarSeLivre(const QString &caminho, const QByteArray &xml) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (f.write(xml) != xml.size() || !f.flush()) {
            const QString erro = f.errorString();
            f.close();
            f.remove();
            throw ErroArquivoDocumento(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, erro));
        }
        return Resultado::Gravado;
    }
    if (!f.exists())
        throw ErroArquivoDocumento(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
    QFile existente(caminho);
    if (!existente.open(QIODevice::ReadOnly))
        throw ErroArquivoDocumento(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, existente.errorString()));
    return existente.readAll() == xml ? Resultado::Igual : Resultado::Outro;
}

} // namespace

QString Chave_Acesso_Do_Xml(const QByteArray &xml) {
    const QString texto = QString::fromUtf8(xml);
    // The document's own Id first (CFe…, NFe…, or an event's ID + type + key + sequence), then the
    // key a cancellation or an event answer names.
    static const QRegularExpression id(QStringLiteral("<inf(?:CFe|NFe)\\b[^>]*\\bId=\"(?:CFe|NFe)(\\d{44})\""));
    static const QRegularExpression chave(QStringLiteral("<(?:chNFe|chCanc|chCFe)>(?:CFe|NFe)?(\\d{44})<"));
    static const QRegularExpression evento(QStringLiteral("\\bId=\"ID\\d{6}(\\d{44})\\d{2}\""));
    for (const QRegularExpression *r : {&id, &chave, &evento})
        if (const QRegularExpressionMatch m = r->match(texto); m.hasMatch()) return m.captured(1);
    return {};
}

TArquivoDocumento Gravar_Documento_Fiscal(const QString &pasta, const QString &nome, const QByteArray &xml) {
    TArquivoDocumento r;
    const QString base = pasta + QLatin1Char('/') + nome;
    const QString chave = Chave_Acesso_Do_Xml(xml);
    // The name asked for, then the one with the key, then numbered ones (a document without a
    // key, or one stored twice in different forms).
    for (int tentativa = 0;; ++tentativa) {
        QString caminho;
        if (tentativa == 0) caminho = base + QStringLiteral(".xml");
        else if (tentativa == 1 && !chave.isEmpty()) caminho = base + QLatin1Char('_') + chave + QStringLiteral(".xml");
        else caminho = base + (chave.isEmpty() ? QString() : QLatin1Char('_') + chave) + QStringLiteral("_%1.xml").arg(tentativa);
        const Resultado g = gravarSeLivre(caminho, xml);
        if (g == Resultado::Outro) continue;
        r.caminho = caminho;
        r.aoLado = tentativa > 0;
        return r;
    }
}
