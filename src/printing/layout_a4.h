#pragma once
// The common frame of the A4 list layouts: the company block (logo and five-line memo), the
// report's title with its period line, the column captions repeated at the top of every page,
// the detail band with one field per column, and a band of totals.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

#include <QString>

#include <vector>

struct ColunaA4 {
    QString campo;    // column of the row (or calculated field)
    QString legenda;  // caption over the column
    double peso = 1;  // share of the page's width
    FormatoCampo formato = FormatoCampo::Texto;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    bool memo = false;  // wraps and grows (address lines, name blocks)
};

// Slots: img_logo<sufixo>, memo_dados_empresa<sufixo>, the title label `nomeTitulo` (design text
// `titulo`), and, when `nomePeriodo` is given, the period label under it. The detail band is
// "RLBand_detalhe<sufixo>"; its fields are named "RLDBText_<campo><sufixo>".
Banda &Montar_Lista_A4(Relatorio &r, const QString &sufixo, const QString &nomeTitulo, const QString &titulo,
                       const QString &nomePeriodo, const std::vector<ColunaA4> &colunas);

// A total: the label `nome` with its design text, after the caption (none: the label holds its
// own caption, as "Total R$ 0,00").
struct TotalA4 {
    QString nome;
    QString legenda;
    QString texto = QStringLiteral("0,00");
};
// A band of totals, one per line, right-aligned: the summary after the last row, or the foot of
// every page (TipoBanda::RodapePagina), which also carries the page number ("lb_pagina" +
// sufixo of the band's name).
Banda &Adicionar_Totais_A4(Relatorio &r, TipoBanda tipo, const QString &nomeBanda, const std::vector<TotalA4> &totais);

// A date column shown as "dd/mm/yyyy" (the calculated text "<coluna>_DATA") and a number column
// shown with six digits (the calculated text "<coluna>_000000").
QString Exibir_Data(ConsultaRelatorio &q, const QString &coluna);
QString Exibir_Numero_Seis_Digitos(ConsultaRelatorio &q, const QString &coluna);
