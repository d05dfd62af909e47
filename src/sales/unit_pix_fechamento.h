#pragma once
// The Pix tender of the closing screens: with a Pix key in the settings, the copy-and-paste code
// for the amount is shown as a QR code over an overlay until the operator confirms the payment.

#include "base/currency.h"

#include <QString>

class QWidget;

// True when the Pix tender may be recorded: no key is set (nothing to show), or the operator
// confirmed the QR code of `valor` under the transaction id `id`. A code that cannot be made
// (key, beneficiary or city unusable) is told and counts as not paid.
bool Confirmar_Pix_Fechamento(QWidget *pai, int sombra, const QString &id, Currency valor);
