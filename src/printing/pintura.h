#pragma once
// Draws a laid-out report on a paged device (a PDF writer or a printer), one device page per
// laid-out page, at 96 dpi.

class QPagedPaintDevice;
struct Disposicao;

// The device must not be painting yet; its resolution is set to 96 dpi here. False when the
// device refused to start (a printer that cannot be opened, a file that cannot be written).
bool Pintar_Disposicao(const Disposicao &disposicao, QPagedPaintDevice &dispositivo);
