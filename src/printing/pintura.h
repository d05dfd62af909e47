#pragma once
// Draws a laid-out report on a paged device (a PDF writer or a printer), at 96 dpi: one device
// page per laid-out page, but a roll taller than a PDF page may be cut between its bands
// (printing/folhas_pdf.h), for a PDF file and for a print job alike.

class QPagedPaintDevice;
class QPainter;
struct Disposicao;
struct PaginaPosta;

// The device must not be painting yet; its resolution is set to 96 dpi here. False when the
// device refused to start (a printer that cannot be opened, a file that cannot be written).
bool Pintar_Disposicao(const Disposicao &disposicao, QPagedPaintDevice &dispositivo);

// Draws the pieces of one laid-out page that reach into the band [topo, fundo] of it (page px,
// 96 dpi) on a painter the caller placed and scaled, as the screen's preview does for the part
// of a long roll it shows; fundo <= topo draws the whole page.
void Pintar_Pagina(QPainter &pintor, const PaginaPosta &pagina, double topo, double fundo);
