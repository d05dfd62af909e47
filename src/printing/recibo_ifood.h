#pragma once
// The parts of a delivery receipt that only iFood orders have: the benefit (the discount the
// marketplace or the store grants, with the sponsors' shares) and the payment line built from
// the order's own payment fields, since iFood orders carry no payment rows of ours.

#include "base/currency.h"

#include <optional>

#include <QString>

// The benefit of an order: its amount (zero when the stored value is missing) and the coupon
// line printed below the payment lines (empty when no sponsor share is above zero).
struct BeneficioIfood {
    Currency valor;
    QString cupom;
};

// valorBeneficio is null when the order has no benefit. The shares decide the coupon line:
// "Cupom desconto R$ 10,00 (Responsável: IFOOD)" for one sponsor, both names with their shares
// when both are above zero.
BeneficioIfood Beneficio_Ifood(const std::optional<Currency> &valorBeneficio, const QString &patrocinador1,
                               Currency parte1, const QString &patrocinador2, Currency parte2);

// The payment line of an iFood order. Cash: "DINHEIRO R$ " and the amount the customer pays
// with when above zero, else the total as printed. Anything else: method / brand / type.
QString Pagamento_Ifood(const QString &pagto_metodo, const QString &pagto_bandeira, const QString &pagto_tipo,
                        Currency troco_para, const QString &totalImpresso);
