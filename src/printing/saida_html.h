#pragma once
// A report written as one HTML page per printed page: every text line, picture and rule at the
// place the printout puts it, pictures inside the file, so that the page opens on its own.

#include <QString>

class Relatorio;
struct Disposicao;

enum class ResultadoHtml { Gerado, NadaAImprimir, Falha };

// The HTML text of pages already laid out, titled `titulo`.
QString Html_Disposicao(const Disposicao &disposicao, const QString &titulo);
// The HTML text of the report; empty when there is nothing to print.
QString Html_Relatorio(const Relatorio &relatorio);
// Writes it to a file (UTF-8), replacing one that exists; erro receives the reason of a failure.
ResultadoHtml Gerar_Html(const Relatorio &relatorio, const QString &arquivo, QString *erro = nullptr);
