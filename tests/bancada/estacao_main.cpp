// A workstation of the multi-workstation harness, started by the controller (see estacao.h).

#include "bancada/estacao.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TParametrosEstacao p;
    QString erro;
    if (!Ler_Parametros_Estacao(app.arguments().mid(1), p, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    return Executar_Estacao(p);
}
