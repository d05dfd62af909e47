#pragma once
// The A4 mirror of a saved purchase invoice ("ESPELHO NOTA FISCAL DE COMPRA"): the supplier
// block with the logo of the settings row, one line per stored item and the invoice's totals.
// It reads what is stored: changes on screen that were not saved do not show.

#include "printing/relatorio.h"

class Tform_imprimir_nota_compra {
public:
    Tform_imprimir_nota_compra();
    Tform_imprimir_nota_compra(const Tform_imprimir_nota_compra &) = delete;
    Tform_imprimir_nota_compra &operator=(const Tform_imprimir_nota_compra &) = delete;

    // Fills every slot but the logo from the stored invoice; false when no invoice has that key.
    bool Preparar(qint64 cd_nota);

    ConjuntoDados Qy_Itens;
    Relatorio RLReport1;
};

// "<address> - <number> - <district> - <city> - <state>", each trimmed.
QString Auto_Endereco_Fornecedor(const QString &endereco, const QString &numero, const QString &bairro, const QString &cidade,
                                 const QString &uf);

// The print of the invoice on screen: nothing for a new invoice (key 0) or a key that is not
// stored; a logo that cannot be read is reported and ends the print. True when it was previewed.
bool Imprimir_Nota_Compra(qint64 cd_nota);
