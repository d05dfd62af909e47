#pragma once
// The pages a PDF is written in. Paged paper (A4) is written page for page. A roll is laid out
// as one strip that grows with its content, right for a thermal printer; in a PDF such a strip
// of a long list is metres tall, which readers refuse (they allow a page side of 200 inches) and
// nobody can read or print from a viewer. So a roll taller than a sheet is cut, between its
// bands, into pages of the roll's width.

#include <cstddef>
#include <vector>

struct Disposicao;
struct PaginaPosta;

struct FolhaPdf {
    const PaginaPosta *pagina = nullptr;
    size_t primeiraPeca = 0, fimPecas = 0;  // the pieces [primeiraPeca, fimPecas) of the page
    double topo = 0;  // page px at the top of the sheet: the pieces move up by as much
    double largura_mm = 0, altura_mm = 0;
};

// The tallest a sheet cut from a roll is, in millimetres.
double Altura_Folha_Bobina_Mm(const Disposicao &disposicao);

std::vector<FolhaPdf> Folhas_Pdf(const Disposicao &disposicao);
