#pragma once
// The A4 print of one NF-e event (correction letter, cancellation) with the note it refers to
// when that note is loaded.

#include "shell/inicio/configuracao_fiscal.h"

#include <memory>

class Relatorio;

std::unique_ptr<Relatorio> Montar_Evento_A4(const TZARuNFeDANFeRL &componente, const TInfEventoCollectionItem &evento,
                                           const NotaFiscal *nota);

// Previews with MostraPreview, else prints to the component's printer.
void Imprimir_Evento_A4(TZARuNFeDANFeRL &componente, const TInfEventoCollectionItem &evento, NotaFiscal *nota);
