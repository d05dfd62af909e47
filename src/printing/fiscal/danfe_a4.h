#pragma once
// The A4 portrait DANFE of an NF-e: stub, emitter and identification with the key's bar code,
// recipient, places, invoice, duplicates, payments, taxes, carrier and volumes, the item rows
// and the additional data with its continuation, on the report engine's page bands. Several
// notes print as one job whose page numbers restart with each note.

#include "printing/fiscal/textos_danfe.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QByteArray>
#include <memory>
#include <vector>

class Relatorio;
struct Disposicao;

// The report of one note. opcoes: the A4 options (the program's are Opcoes_DANFe_A4()).
std::unique_ptr<Relatorio> Montar_DANFe_A4(const TZARuNFeDANFeRL &componente, const TZARuNFeDANFEClass &opcoes,
                                          const NotaFiscal &nota);
// The pages of every note one after the other, each note numbered from 1.
Disposicao Dispor_DANFes(const TZARuNFeDANFeRL &componente, const TZARuNFeDANFEClass &opcoes,
                         const std::vector<NotaFiscal *> &notas);

// "DANFE - Nota fiscal nº 000.001.234" and the keywords of the PDF's metadata.
QString Titulo_PDF_DANFe(const dfeNFe::TNFe &nfe);
QString Palavras_Chave_PDF_DANFe(const dfeNFe::TNFe &nfe);
// The PDF of laid-out pages with that title and keywords (in the XMP metadata); false when the
// file cannot be written.
bool Gravar_PDF_DANFe(const Disposicao &paginas, const QString &arquivo, const QString &titulo,
                      const QString &palavrasChave);
QByteArray PDF_DANFe_Em_Memoria(const Disposicao &paginas, const QString &titulo, const QString &palavrasChave);

// The layouts of the main window's A4 component: the DANFE (print, preview or one PDF per note
// into PathPDF, ArquivoPDF naming them joined by CR LF) and the event print.
void Imprimir_DANFe_A4(TZARuNFeDANFeRL &componente, const std::vector<NotaFiscal *> &notas, bool pdf);
void Registrar_Layouts_A4_Impressao();
