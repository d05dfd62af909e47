/*
 * Keeps the program folder in one process-wide variable and builds paths under it. The first
 * request for an unset folder resolves it without command-line arguments, so a --pasta choice must
 * be set through Definir_Pasta_Programa before a path is asked for.
 */
#include "shell/comum/pasta_programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_pasta;
}

QString Resolver_Pasta_Programa(const QStringList &argumentos) {
    // The bound leaves out a --pasta that comes last, with no folder after it.
    for (int i = 0; i + 1 < argumentos.size(); ++i)
        if (argumentos[i] == QLatin1String("--pasta")) return QDir(argumentos[i + 1]).absolutePath();
    const QByteArray env = qgetenv("VELKARO_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void Definir_Pasta_Programa(const QString &pasta) { g_pasta = QDir::cleanPath(QDir(pasta).absolutePath()); }

QString Pasta_Programa() {
    if (g_pasta.isEmpty()) Definir_Pasta_Programa(Resolver_Pasta_Programa({}));
    return g_pasta;
}

QString Caminho_Programa(const QString &relativo) {
    QString r = relativo;
    // Leading separators go too, so "\Backup\a.fdb" also lands under the program folder.
    r.replace('\\', '/');
    while (r.startsWith('/')) r.remove(0, 1);
    return QDir::cleanPath(Pasta_Programa() + '/' + r);
}

QString Arquivo_Ini_Configuracoes() { return Caminho_Programa(QStringLiteral("ini_configuracoes.ini")); }
QString Arquivo_Ini_Endereco() { return Caminho_Programa(QStringLiteral("endereco.ini")); }
