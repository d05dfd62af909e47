#pragma once
// NFC-e numbering: the store-wide counter parametros.nfce, pushed past any number already on a
// live sale row, the per-sale random code cNF, and the renumbering of a sale.
//
// Workstations sharing the database never get the same number: every draw first takes the write
// lock of the parametros row (the same row the counter step changes) in a unit of work, so draws
// of two workstations run one after the other, and the draw for a sale writes the number onto
// that sale's row in the same unit. The number is thereby held: the next draw, on any
// workstation, finds it among the sale tables' maxima and goes past it, until the issue records
// its outcome on that row (and steps the counter).

#include <QString>

// The modules whose sales carry an NFC-e: "COMANDA", "PDV", "MESA", "DELIVERY".
struct TVendaNFCe {
    QString modulo;
    qint64 pedido = 0;  // cd_pedido, or cd_entrega for a delivery
};

// The number the next NFC-e takes (may advance parametros.nfce). The trace keys C to F of the
// settings file are written at the next turn of the event loop (at once without an application).
int Proximo_Numero_NFCe();
// Writes the trace keys of the latest draw now, when they are still to be written.
void Gravar_Rastro_NFCe();
// The counter step after an authorised or offline note (and before a renumbering). A null
// counter counts as 1, so the step always leaves the next number in it.
void Passo_Contador_NFCe();
// Draws the next number for `venda` and holds it on the sale row (its nfce column), both in one
// serialised unit. Throws std::invalid_argument for an unknown module.
int Sortear_Numero_NFCe(const TVendaNFCe &venda);
// The sale's random code: the one kept on its row, or a new one drawn for `numero` and kept.
int Codigo_Numerico_Venda(const TVendaNFCe &venda, int numero);

// What a renumbering gave.
struct TRenumeracaoNFCe {
    int numero = 0;
    int codigo = 0;
};
// A new number and a new random code for `venda`, written on its row with any cancellation left
// there by an earlier note cleared.
TRenumeracaoNFCe Renumerar_Venda_NFCe(const TVendaNFCe &venda);

// The number the running issue works with.
struct TEstadoNumeracaoNFCe {
    int Numero_NFCe_Atual = 0;
};
TEstadoNumeracaoNFCe &Numeracao_NFCe();
