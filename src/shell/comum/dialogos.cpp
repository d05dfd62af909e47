/*
 * Keeps the pointer to the dialog service in force, plus a fallback that writes to standard error,
 * so dialogos() has an object to return even before definirDialogos() is called.
 */
#include "shell/comum/dialogos.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

class DialogosConsole final : public Dialogos {
public:
    void aviso(const QString &texto, const QString &titulo = {}) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo.isEmpty() ? QStringLiteral("ATENÇÃO") : titulo), qPrintable(texto));
    }
    void informacao(const QString &texto, const QString & = {}) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
    bool pergunta(BotaoPadrao, const QString &texto, const QString & = {}) override {
        std::fprintf(stderr, "%s (respondido: não)\n", qPrintable(texto));
        return false;
    }
};

DialogosConsole g_console;
// Never null: it starts at g_console, and definirDialogos() puts g_console back when handed
// nullptr, so dialogos() dereferences it unchecked.
Dialogos *g_atual = &g_console;

} // namespace

Dialogos &dialogos() { return *g_atual; }
void definirDialogos(Dialogos *servico) { g_atual = servico ? servico : &g_console; }

QString Titulo_Aplicacao() {
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("VelkaroFood") : t;
}
