// A workstation of the multi-workstation harness, started by the controller (see estacao.h).

#include "bancada/estacao.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_selecao_caixas.h"
#include "shell/controles/unit_espera_externa.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

// As the program's application does: what a handler of the message loop (a timer's, the lease
// renewal's, a print job's) throws is told and the loop goes on, never out through Qt.
class TAplicacaoEstacao final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "erro num tratador do laço de mensagens: %s\n", e.what());
            return false;
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacaoEstacao app(argc, argv);
    // Its screens enter their boxes as the program's do.
    instalarSelecaoAoEntrar();
    Instalar_Centragem_Dialogos();
    Instalar_Aviso_Espera();
    Instalar_Respostas_De_Proposito();
    Instalar_Passagem_Do_Teclado();
    TParametrosEstacao p;
    QString erro;
    if (!Ler_Parametros_Estacao(app.arguments().mid(1), p, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    return Executar_Estacao(p);
}
