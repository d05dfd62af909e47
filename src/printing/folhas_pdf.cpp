#include "printing/folhas_pdf.h"

#include "printing/relatorio.h"

#include <algorithm>

namespace {

// Where a piece ends down the page: a text's lines may run past the height its element kept.
double fundoDaPeca(const PecaPosta &p) {
    double fundo = p.y + std::max(0.0, p.altura);
    if (!p.linhas.empty()) fundo = std::max(fundo, p.linhas.back().y + p.alturaLinha);
    return fundo;
}

FolhaPdf inteira(const PaginaPosta &p) { return {&p, 0, p.pecas.size(), 0, p.largura_mm, p.altura_mm}; }

} // namespace

double Altura_Folha_Bobina_Mm(const Disposicao &d) {
    // An A4 sheet's height: what a viewer shows and an office printer prints without shrinking
    // it much, and far under the readers' limit. A roll whose own nominal height is taller keeps
    // that (its receipts were made to be that long).
    constexpr double kAlturaA4Mm = 297;
    return std::max(kAlturaA4Mm, d.alturaPapel_mm);
}

double Altura_Maxima_Pagina_Pdf_Mm() {
    // The readers' limit on a page side: 14,400 units of 1/72 inch, 200 inches.
    return 200 * 25.4;
}

std::vector<FolhaPdf> Folhas_Pdf(const Disposicao &d) {
    std::vector<FolhaPdf> folhas;
    const double limite = Mm_Para_Px(Altura_Folha_Bobina_Mm(d));
    for (const PaginaPosta &p : d.paginas) {
        // A strip the readers open stays the one page it always was: a receipt however long, as
        // it is sent and kept. Only a list past their limit is cut.
        if (!d.continuo || p.altura_mm <= Altura_Maxima_Pagina_Pdf_Mm() || p.bandas.empty()) {
            folhas.push_back(inteira(p));
            continue;
        }
        const double alturaPagina = Mm_Para_Px(p.altura_mm);
        FolhaPdf atual{&p, 0, 0, 0, p.largura_mm, 0};
        double fundoAtual = 0;  // the lowest point the current sheet's bands reach
        bool vazia = true;      // no band on the current sheet yet
        for (size_t i = 0; i < p.bandas.size(); ++i) {
            const BandaPosta &b = p.bandas[i];
            const size_t fim = i + 1 < p.bandas.size() ? p.bandas[i + 1].primeiraPeca : p.pecas.size();
            double fundo = b.fundo;
            for (size_t k = b.primeiraPeca; k < fim; ++k) fundo = std::max(fundo, fundoDaPeca(p.pecas[k]));
            // The band goes on the next sheet when it does not fit under what this one holds; a
            // band taller than a sheet gets a sheet of its own, as tall as it is.
            if (!vazia && std::max(fundoAtual, fundo) - atual.topo > limite) {
                atual.fimPecas = b.primeiraPeca;
                atual.altura_mm = Px_Para_Mm(std::max(limite, fundoAtual - atual.topo));
                folhas.push_back(atual);
                atual = FolhaPdf{&p, b.primeiraPeca, 0, b.topo, p.largura_mm, 0};
                fundoAtual = 0;
            }
            fundoAtual = std::max(fundoAtual, fundo);
            vazia = false;
        }
        // The last sheet ends where the strip does (its bottom margin), but never taller than a
        // sheet for that alone.
        atual.fimPecas = p.pecas.size();
        const double resto = alturaPagina - atual.topo;
        atual.altura_mm = Px_Para_Mm(std::min(resto, std::max(limite, fundoAtual - atual.topo)));
        folhas.push_back(atual);
    }
    return folhas;
}
