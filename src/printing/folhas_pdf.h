#pragma once
// The pages a PDF is written in. Paged paper (A4) is written page for page. A roll is laid out
// as one strip that grows with its content, right for a thermal printer; in a PDF such a strip
// of a long list is metres tall, which readers refuse (they allow a page side of 200 inches). So a
// roll taller than that is cut, between its bands, into pages of the roll's width no taller than
// a sheet, which a viewer shows and an office printer prints; a shorter one stays one page.
// A print job is cut the same way: CUPS receives it as a PDF.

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

// The tallest page a PDF reader opens, in millimetres: a roll up to this height is one page.
double Altura_Maxima_Pagina_Pdf_Mm();

// The tallest a sheet cut from a longer roll is, in millimetres.
double Altura_Folha_Bobina_Mm(const Disposicao &disposicao);

std::vector<FolhaPdf> Folhas_Pdf(const Disposicao &disposicao);
