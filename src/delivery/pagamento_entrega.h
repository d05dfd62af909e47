#pragma once
// What the delivery payment screen needs besides the shared tender engine: the Pix transaction id
// of the order, the answer it leaves for the save, the total a caller without the delivery screen
// hands it, and the removal of what its pending-note tenders wrote under the run's placeholder
// order number when the operator leaves it.

#include "base/currency.h"

#include <QString>

#include <vector>

struct TPagtoLinha;

// "ENTREGA" and the digits of the delivery screen's order label ("Entrega Nº: 042" -> "ENTREGA042").
QString Id_Pix_Entrega(const QString &rotuloPedido);

// The caller's side of the screen for a caller without the delivery screen: the order total
// becomes the base and the amount due, nothing tendered, no tenders. With the delivery screen open
// the screen takes that screen's total instead.
void Preparar_Pagamento_Entrega(Currency total);

// The screen's answer into the delivery block: its tenders, its base, the amount due and the sum
// tendered.
void Gravar_Resposta_Pagamento(const std::vector<TPagtoLinha> &linhas, Currency base, Currency pagar, Currency pago);

// The receivables of CONTAS_RECEBER written under the placeholder (cd_entrega) and the employee
// entries written under it by a delivery pending note; another order's rows are never touched.
void Desfazer_Notas_Entrega();
