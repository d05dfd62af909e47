#pragma once
// A report as a PDF file: one page of the roll's width that is as tall as the receipt, or A4
// pages.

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
