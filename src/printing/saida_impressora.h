#pragma once
// A report sent to a printer named by its CUPS name. Every job names its printer: nothing is
// remembered from one print to the next.

#include <QString>

class Relatorio;

enum class ResultadoImpressao {
    Impresso,
    SemImpressora,           // "Nenhuma" (or blank): nothing printed, nothing said
    NadaAImprimir,           // the report's main dataset had no rows
    ImpressoraDesconhecida,  // the operator was told; the caller's work goes on
    Falha,                   // the printer refused the job; the operator was told
};

// The name is trimmed of blanks first.
ResultadoImpressao Imprimir_Relatorio(const Relatorio &relatorio, const QString &impressora);
// A printer of that name is known to the print system.
bool Impressora_Existe(const QString &impressora);
// "Nenhuma" after trimming blanks, or nothing at all: the printout is switched off.
bool Impressora_Desligada(const QString &impressora);
