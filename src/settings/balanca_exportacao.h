#pragma once
// The price files that the scale makers' own programs import to load weighable products
// (`produtos.pesavel` = 1) into label-printing scales: Toledo's TXITENS.TXT and Filizola's
// CADTXT.TXT (fixed fields, Windows-1252, CR LF) and the Micheletti Prima workbook.

#include "base/currency.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

enum class TModeloBalanca { Toledo, Filizola, MichelettiPrima };

struct TProdutoBalanca {
    QString codigo;
    QString nome;
    QString descricao;
    Currency venda;
    QString validade2;  // shelf life in days, as typed
};

// Price in cents as the scales read it: the price written "##,##0.00" with only its digits kept.
qint64 Preco_Centavos_Balanca(Currency venda);
// The shelf life as three digits: a number (first "." ignored, decimal comma) rounded and written
// "000"; anything else "000".
QString Validade_Balanca(const QString &validade2);

// One line of each text file, CR LF included, in Windows-1252.
QByteArray Linha_Toledo(const TProdutoBalanca &p);
QByteArray Linha_Filizola(const TProdutoBalanca &p);

// The weighable products in code order (what the text files hold).
std::vector<TProdutoBalanca> Produtos_Balanca();
// How many products are weighable (the progress bar's end).
int Contar_Produtos_Balanca();

// Full name of the text file of the model: PASTA_TOLEDO + "TXITENS.TXT" for Toledo, PASTA_FILIZOLA
// + "CADTXT.TXT" otherwise; an empty folder setting is the program folder.
QString Arquivo_Balanca(TModeloBalanca modelo);

// Writes the model's text file (created or emptied), calling `avancou` after each product;
// returns its full name. A file that cannot be written throws with the reason.
QString Gerar_Arquivo_Balanca(TModeloBalanca modelo, const std::function<void(int feitos)> &avancou = {});

// The Micheletti Prima workbook "tableaMICHELETTIPRIMA<hhmmss>.xlsx" in the program folder: a header
// row and one row of texts per weighable product. Returns its full name; throws when it cannot be
// written.
QString Gerar_Planilha_Micheletti(const QTime &hora);
