#pragma once
// The product record as the Store edition's register saves it: the same PRODUTOS row as the Food
// register, with the Store's own set of columns. A loaded product is changed in place (a changed
// code renames its row under the same key), so the columns the Store register never writes keep
// their values; the record, its LOG row, the technical sheet and the picture land in one unit of
// work of the record writer, locally and on the cloud copy, or not at all.

#include "catalogue/produtos.h"

// The code the Store register proposes for a new product: "00001" while the counter is empty,
// else the first code above the counter (parametros.CODIGO_PRODUTO) that no product uses, as six
// digits. Nothing is written: the counter advances when a new product is saved.
QString Proposta_Codigo_Store();

struct TGravacaoProdutoStore {
    QString codigoAnterior;    // code of the loaded product (edit path)
    Currency estoqueAnterior;  // stock at load; 0 for a new product
    bool unidade = true;       // OP_UNIDADE and UNIDADE are written (a unit choice is selected)
    bool gravarFicha = false;  // the technical sheet in `p.ficha` replaces the product's rows
};

// Saves the product: a new one draws its code counter and CD_PRODUTO; a loaded one keeps its key.
// COMBO_TOTAL<n> stores the line's unit price (`p.combo[n].unitario`). The picture in
// `p.imagem` is written as it is when not empty. The extras links of a renamed product follow it
// to its new code. False, with nothing written, when the writer refused a row (the operator was
// told); `p.cd_produto` holds the key on success.
bool Gravar_Produto_Store(TProduto &p, const TGravacaoProdutoStore &g);
