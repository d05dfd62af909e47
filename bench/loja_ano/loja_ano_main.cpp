// Makes the year-sized store into the cache folder (or finds it there) and says where it is and
// how big. `--reduzido` makes the small one the tests use; `--pasta DIR` picks the cache folder.

#include "loja_ano.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TTamanhoLojaAno tamanho = TTamanhoLojaAno::Ano();
    QString pasta = Pasta_Cache_Loja_Ano();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reduzido")) {
            tamanho = TTamanhoLojaAno::Reduzido();
        } else if (args[i] == QLatin1String("--pasta") && i + 1 < args.size()) {
            pasta = args[++i];
        } else {
            std::fprintf(stderr, "uso: velkaro_loja_ano [--reduzido] [--pasta PASTA]\n");
            return 2;
        }
    }
    try {
        QElapsedTimer relogio;
        relogio.start();
        const QString caminho = Loja_Ano(tamanho, pasta);
        std::printf("%s\n%.1f MB, %.1f s\n", qPrintable(caminho), QFileInfo(caminho).size() / 1048576.0,
                    relogio.elapsed() / 1000.0);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "falhou: %s\n", e.what());
        return 1;
    }
}
