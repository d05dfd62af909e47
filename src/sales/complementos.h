#pragma once
// The optional complements of a product (priced options such as extra cheese), as the picker and
// its callers read them.

#include "base/currency.h"

#include <QString>

#include <vector>

struct TComplemento {
    QString codigo;  // six characters
    QString descricao;
    Currency preco;
};

// Whether the product has optional complements (the callers open the picker only then).
bool Produto_Tem_Opcionais(const QString &codigoProduto);

// The product's complements, in the order the database returns them.
std::vector<TComplemento> Complementos_Do_Produto(const QString &codigoProduto);
