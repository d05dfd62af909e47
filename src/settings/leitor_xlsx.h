#pragma once
// Reads the cells of an Excel workbook (.xlsx, a zip of XML parts) without a spreadsheet program:
// the first sheet's rows as texts, for the customer workbook of the data migration and for
// checking the workbooks the program writes.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TPlanilhaLida {
    // Row by row from the sheet's first row; each row as wide as its last filled cell; a row the
    // sheet leaves out is an empty list, so that row n of the sheet is linhas[n - 1].
    std::vector<QStringList> linhas;
    QString erro;  // empty when read
};

// The first sheet of the workbook (numbers as written in the file, shared and inline strings as
// their text).
TPlanilhaLida Ler_Planilha_Xlsx(const QString &arquivo);
// The cell of row `linha` (from 1) and column `coluna` (from 1), empty when there is none.
QString Celula_Planilha(const TPlanilhaLida &p, int linha, int coluna);
