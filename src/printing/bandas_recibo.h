#pragma once
// Bands that the receipt and ticket forms share: the date line between two solid rules with the
// column header under it, the item line (quantity, growing item text, line total on printouts
// with money, dotted rule under it) and the customer block of the tickets. Positions are in
// pixels at 96 dpi from the left edge of the printable band.

#include "printing/relatorio.h"

#include <QString>

// Column headers: "Qtd", two blanks, "Item" and blanks, "Total R$" over the money column.
inline const QString kCabecalhoConta40 = QStringLiteral("Qtd  Item                               Total R$");
inline const QString kCabecalhoConta32 = QStringLiteral("Qtd  Item                  Total R$");
inline const QString kCabecalhoMoeda40 = QStringLiteral("Qtd  Item                                     Total R$");
inline const QString kCabecalhoTicket40 = QStringLiteral("Qtd  Item                                     ");
inline const QString kCabecalhoTicket32 = QStringLiteral("Qtd  Item               ");

// Title band of the tickets: the sector line (12 px bold, at the left), the big title (bold,
// centred) and an optional second big line under it.
Banda &Banda_Titulo_Ticket(Relatorio &rel, double largura, const QString &slotSetor, const QString &slotTitulo,
                           double fonteTitulo, const QString &slotSegunda = {}, double fonteSegunda = 0);
// A solid rule and a 13 px bold line under it (the waiter or order number line).
Banda &Banda_Regua_Linha(Relatorio &rel, double largura, const QString &slot, Alinhamento al = Alinhamento::Esquerda);

// Column positions of an item line; a total width of 0 means no money column.
struct ColunasItem {
    double xQtd = 3, wQtd = 38;
    double xTexto = 37, wTexto = 236;
    double xTotal = 0, wTotal = 0;
    double fonteTexto = 13;
};

// Solid rule, date line (bold, centred), solid rule, column header (13 px bold, at the left).
Banda &Banda_Data_Cabecalho(Relatorio &rel, const QString &banda, double largura, const QString &slotData,
                            double fonteData, const QString &slotCabecalho, const QString &cabecalho);

// One item line per row of `dados` (a sub-report when it is not the report's main dataset).
// Slots are named after the columns.
Banda &Banda_Itens(Relatorio &rel, const QString &banda, const ConjuntoDados *dados, double largura,
                   const ColunasItem &colunas, const QString &colQtd, const QString &colTexto,
                   const QString &colTotal = QString(), FormatoCampo formatoQtd = FormatoCampo::NumeroSimples);

// The customer block of the tickets: a heading (15 px bold, centred) and a justified memo that grows.
Banda &Banda_Cliente(Relatorio &rel, const QString &banda, double largura, const QString &slotTitulo,
                     const QString &titulo, const QString &slotMemo);

// The waiter line of a table's tickets: "Garçom: " + the name, or "SEM GARÇOM" for an item launched
// without one, as the waiter picker answers; the kitchen read an empty line as a missing name.
QString Linha_Garcom(const QString &garcom);

// "Data: dd/mm/yyyy Hora: hh:mm:ss".
class QDateTime;
QString Texto_Data_Hora(const QDateTime &quando);
