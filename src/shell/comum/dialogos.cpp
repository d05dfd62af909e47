#include "shell/comum/dialogos.h"

#include <cstdio>

namespace {

class DialogosConsole final : public Dialogos {
public:
    void aviso(const QString &texto) override { std::fprintf(stderr, "ATENÇÃO: %s\n", qPrintable(texto)); }
    void informacao(const QString &texto) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
    bool pergunta(const QString &texto) override {
        std::fprintf(stderr, "%s (respondido: não)\n", qPrintable(texto));
        return false;
    }
};

DialogosConsole g_console;
Dialogos *g_atual = &g_console;

} // namespace

Dialogos &dialogos() { return *g_atual; }
void definirDialogos(Dialogos *servico) { g_atual = servico ? servico : &g_console; }
