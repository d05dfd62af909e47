#pragma once
// The NFC-e consumer receipt (DANFE NFC-e) and its cancellation receipt on a receipt-printer
// roll, drawn by the report engine from the note and the settings of the receipt component.

#include "shell/inicio/configuracao_fiscal.h"

#include <memory>

class Relatorio;

// The report of one receipt. A null note is the first note of the component's engine; with
// neither, EZARuNFeException "Componente ZARuNFe não atribuído".
std::unique_ptr<Relatorio> Montar_DANFCe(TZARuNFeDANFCeFortes &componente, NotaFiscal *nota, TModoDANFCe modo);

// Print, preview, or PDF into the component's PathPDF named after the key (ArquivoPDF then
// holds its full name).
void Imprimir_DANFCe(TZARuNFeDANFCeFortes &componente, NotaFiscal *nota, TModoDANFCe modo, bool pdf);

// Makes the main window's receipt component print through this layout.
void Registrar_Layout_DANFCe_Impressao();
