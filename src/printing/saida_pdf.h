#pragma once
// A report as a PDF file: its A4 pages, or pages of the roll's width: one as tall as the receipt,
// or, for a roll taller than a sheet, the roll cut between its bands (printing/folhas_pdf.h).
// Printers get the laid-out pages themselves (printing/saida_impressora.h).

#include <QByteArray>
#include <QString>

class Relatorio;
struct Disposicao;

enum class ResultadoPdf { Gerado, NadaAImprimir, Falha };

// Nothing to print writes no file. On failure the reason goes to erro (when given).
ResultadoPdf Gerar_Pdf(const Relatorio &relatorio, const QString &arquivo, QString *erro = nullptr);
// The PDF's bytes; empty when there is nothing to print.
QByteArray Pdf_Em_Memoria(const Relatorio &relatorio);
// The same for a report already laid out, under its title.
QByteArray Pdf_Da_Disposicao(const Disposicao &disposicao, const QString &titulo);
