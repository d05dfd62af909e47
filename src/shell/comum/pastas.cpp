#include "shell/comum/pastas.h"

#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFileInfo>

const QStringList &Pastas_Trabalho() {
    static const QStringList p = {"PDF_Outros", "files", "imagens", "CFe", "Backup"};
    return p;
}

const QStringList &Pastas_Fiscais() {
    static const QStringList p = [] {
        QStringList l = {"CFe_SAT", "XML_CARTA_CORRECAO", "NFe_NFC-e", "NFe_NFC-e/VelkaroFood"};
        for (const char *n : {"Contingencia", "Antes", "AUTORIZADOS", "TODOS", "DUPLICIDADE", "NAO_AUTORIZADOS", "Cancelados",
                              "Cont_Assinados"})
            l << QStringLiteral("NFe_NFC-e/VelkaroFood/") + QLatin1String(n);
        for (const char *n : {"PathDown", "PathNFe", "PathInu", "PathEvento", "PathSalvar"})
            l << QStringLiteral("NFe_NFC-e/") + QLatin1String(n);
        // Where the company's certificate files go (INI PASTA_CERTIFICADOS by default), made so
        // that the store can put the file there and the certificate chooser opens it.
        l << QStringLiteral("certificados");
        return l;
    }();
    return p;
}

QStringList Criar_Pastas(const QStringList &relativas) {
    QStringList falhas;
    for (const QString &r : relativas) {
        const QString caminho = Caminho_Programa(r);
        if (QFileInfo(caminho).isDir()) continue;
        if (!QDir().mkdir(caminho)) falhas << caminho;
    }
    return falhas;
}
