#pragma once
// The items of a delivery order as the screen keeps them: the item list the save writes, and the
// grid's rows (8 columns: code, text, quantity, unit, total, delete picture, empty, item number)
// with their row-use rule: the first item takes row 0, every further one a new row at the end,
// and only a grid of one blank row has that row used again. A deleted item leaves a blank row.

#include "base/currency.h"
#include "delivery/entrega.h"
#include "sales/pizza.h"
#include "sales/salao.h"

#include <QString>

#include <array>
#include <vector>

// One item of the order.
struct TItemEntrega {
    int item = 0;
    QString nome;
    QString descricao;  // the item's observation
    Currency Quantidade;
    Currency unitario;  // unit price plus the options of one unit
    Currency total;
    int baixar = 1;     // 1 added on the screen, 0 loaded from a saved order
    QString codigo;
};

struct TLinhaGrade {
    std::array<QString, 8> celulas;
    bool vazia() const { return celulas[0].trimmed().isEmpty(); }
};

// The entry row's texts when an item is added (amounts already checked).
struct TEntradaItem {
    QString codigo, nome, observacao, quantidade;
    Currency quantidadeValor, unitario;
};

class TItensEntrega {
public:
    TItensEntrega() { Limpar(); }
    std::vector<TItemEntrega> ClientDataSet1;
    std::vector<TLinhaGrade> Grade;

    // No item, one blank row.
    void Limpar();
    // Adds the item with its chosen options (each also kept in the order's accumulated list, under
    // Salao().Item_Delivery, which then grows by one). Returns the grid row it took.
    int Adicionar(const TEntradaItem &e, const std::vector<TOpcionalEscolhido> &opcoes, TVarEntrega &en);
    // Deletes the item of a grid row: its record and its cells. False for a blank row or a row
    // without an item number.
    bool Excluir(int linha);
    Currency SubTotal() const;
};

// A pizza from the builder as the delivery order takes it: the grid row (row-use rule of the grid)
// and item list entry under Salao().Item_Delivery, which then grows by one, and its flavours and
// extras in the order's accumulated lists. Returns the grid row it took.
int Adicionar_Pizza_Entrega(TItensEntrega &itens, TPizzaPronta &p, TVarEntrega &en);
