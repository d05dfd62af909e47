#pragma once
// The operator's side of a coupon cancellation, the same in the closed-tables list and the
// order-pad sales list: the SAT extract's print and the NFC-e event with its justification and
// SEFAZ's answer dialog.
#include "floor/cupom_salao.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// Prints the extract of the SAT cancellation just made; a printer failure is told, as the
// cancellation itself already stands.
void Imprimir_Cancelamento_Sat_Avisando();

// Asks the justification (at least kJustificativaMinima characters), sends the NFC-e cancellation
// event and shows SEFAZ's answer. True, with the answer XML in *resposta, when the operator
// confirmed the cancellation in the answer dialog.
bool Cancelar_NFCe_Com_Justificativa(QWidget *pai, const TCupomVenda &cupom,
                                     const std::function<bool(QString *justificativa)> &pedirJustificativa,
                                     QByteArray *resposta);
