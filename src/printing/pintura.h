#pragma once
// Draws a laid-out report on a paged device (a PDF writer or a printer), one device page per
// laid-out page, at 96 dpi.

class QPagedPaintDevice;
class QPainter;
struct Disposicao;
struct PaginaPosta;

// The device must not be painting yet; its resolution is set to 96 dpi here. False when the
// device refused to start (a printer that cannot be opened, a file that cannot be written).
bool Pintar_Disposicao(const Disposicao &disposicao, QPagedPaintDevice &dispositivo);
// The same on a PDF writer in the PDF's pages: a roll taller than a sheet is cut between its
// bands (printing/folhas_pdf.h).
class QPdfWriter;
bool Pintar_Folhas_Pdf(const Disposicao &disposicao, QPdfWriter &pdf);

// Draws the pieces of one laid-out page that reach into the band [topo, fundo] of it (page px,
// 96 dpi) on a painter the caller placed and scaled, as the screen's preview does for the part
// of a long roll it shows; fundo <= topo draws the whole page.
void Pintar_Pagina(QPainter &pintor, const PaginaPosta &pagina, double topo, double fundo);
