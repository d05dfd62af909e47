#pragma once
// Combo components on the kitchen tickets: a combo sold on a table, order pad, counter sale or
// delivery order is recorded as one IMPRESSAO_ITENS_COMBO row per component, and the combo
// tickets print those rows per sector of the component, marked " *ITEM DE COMBO*".

#include "printing/tickets_comum.h"

#include <QString>

// The component's product row (code, name, description), read by the caller.
struct ProdutoComponente {
    QString codigo;
    QString nome;
    QString descricao;
};

// Records one component: `qtd` is the component quantity as Brazilian money text ("1.234,50"),
// `pedido` the order key (table, pad or sale `cd_pedido`; with `tipo` "ENTREGA" the delivery
// order's `cd_entrega`), `tipo` "COMANDA", "PDV", "ENTREGA" or empty (table combos). The row is
// new (impressao 0), carries the workstation's address, gets its key from the key generator and
// is not mirrored to the cloud. False, with a message and nothing written, when `qtd` is not a
// number.
bool Inserir_Combo(const QString &qtd, const QString &obs, const QString &garcom, qint64 pedido, const QString &tipo,
                   const QString &nome_combo, const ProdutoComponente &produto, const QString &IP_Estacao);

// Combo components of a table, order pad or counter sale (`var_mod` "MESA", "COMANDA" or "PDV"),
// one line per component row, under the run's filter. Always 40 columns.
ResultadoTicket Impressao_Comanda_Interna_MESA_ITENS_COMBO(qint64 ORDERID, const QString &Destino,
                                                          const QString &var_mod, const VariaveisTicket &v);
// Combo components of a delivery order (`cd_entrega`), equal name and note merged. 40 columns.
ResultadoTicket Impressao_Comanda_Interna_MESA_ITENS_COMBO_DELIVERY(qint64 ORDERID, const QString &Destino,
                                                                   const VariaveisTicket &v);
