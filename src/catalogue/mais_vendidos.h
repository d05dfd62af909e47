#pragma once
// The hand-made list of featured products (MAIS_VENDIDOS, local database only): each entry copies
// the product's key, code, name, stock, price and description at the moment it is added. Values
// reach SQL only as bound parameters, so names with quotes are stored as typed.

#include "base/currency.h"

#include <QString>

#include <vector>

struct TMaisVendido {
    qint64 cd_produto = 0;
    QString codigo;
    QString nome;
    Currency quantidade;
    Currency venda;
    QString descricao;
};

enum class TInclusaoMaisVendido {
    Incluido,
    JaListado,      // the code is already in the list: nothing changes
    NaoEncontrado,  // no product, or more than one, has the code: nothing changes
};

// Adds the product whose code (upper-cased) is given. A product without stock or price is listed
// with 0.
TInclusaoMaisVendido Incluir_Mais_Vendido(const QString &codigo);
// Removes every entry of the code.
void Excluir_Mais_Vendido(const QString &codigo);
// The list in the order the database returns it.
std::vector<TMaisVendido> Ler_Mais_Vendidos();
