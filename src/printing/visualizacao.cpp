#include "printing/visualizacao.h"

#include "printing/aviso_trabalho.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"

#include <cstdio>

namespace {

class VisualizadorConsole final : public Visualizador {
public:
    void visualizar(const QByteArray &pdf, const QString &titulo) override {
        std::fprintf(stderr, "Visualização indisponível: %s (%lld bytes de PDF)\n", qPrintable(titulo),
                     static_cast<long long>(pdf.size()));
    }
};

VisualizadorConsole g_console;
Visualizador *g_atual = &g_console;

} // namespace

void Visualizador::visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf) { visualizar(pdf, relatorio.nome); }
void Visualizador::visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf, const QString &) {
    visualizarRelatorio(relatorio, pdf);
}

bool Visualizador::visualizarDisposicao(const Relatorio &relatorio, std::shared_ptr<const Disposicao> disposicao,
                                        const QString &impressora) {
    const QByteArray pdf = Pdf_Da_Disposicao(*disposicao, relatorio.nome);
    if (pdf.isEmpty()) return false;
    visualizarRelatorio(relatorio, pdf, impressora);
    return true;
}

Visualizador &visualizador() { return *g_atual; }
void definirVisualizador(Visualizador *servico) { g_atual = servico ? servico : &g_console; }

bool Visualizar_Relatorio(const Relatorio &relatorio, const QString &impressora) {
    auto d = std::make_shared<const Disposicao>(Dispor_Relatorio(relatorio));
    if (d->vazia()) return false;
    // The notice of the work ends as its preview opens.
    Encerrar_Aviso_Trabalho();
    return visualizador().visualizarDisposicao(relatorio, std::move(d), impressora);
}
