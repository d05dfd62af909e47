#pragma once
// SAT CF-e issuing from a closed sale: the consumer is asked for, the sale's items and payments
// are mapped onto the sale data message, which the main window's SAT manager hands to the
// device; an authorised CF-e goes to the fiscal tree's AUTORIZADOS folder and into the sale row,
// and its receipt is printed with the workstation's roll, margins, preview and printer.

#include "base/currency.h"

#include <QString>

namespace dfeCFe {
class TCFe;
}
class TZARuSATExtratoFortes;

// One sale as the message builder reads it.
struct TVendaSAT {
    QString modulo;            // "COMANDA", "PDV", "MESA" or "DELIVERY"
    qint64 pedido = 0;         // cd_pedido, or cd_entrega for a delivery
    Currency taxaServico;      // the addition pseudo item when above zero
    bool emissaoPosterior = false;  // a counter sale issued later: no call number
    Currency troco;            // vTroco
};

// What the builder worked out, for the checks of the caller and the tests.
struct TTotaisSAT {
    Currency subtotal;    // the items as the device values them, the addition item included
    Currency pagamentos;  // the sum of the payment rows' valor
};

// Fills the sale data groups of `cfe` (identification and issuer already set by the manager):
// consumer from Consumidor_NFCe(), items, addition item, approximate tax, payments, subtotal
// discount or addition, change and the counter call number. Throws ErroEmissaoFiscal for an
// unknown module.
TTotaisSAT Montar_Venda_SAT(dfeCFe::TCFe &cfe, const TVendaSAT &venda);

// The value the device gives an item: quantity of three decimals times the unit price of two,
// to the cent by rounding (`truncar` false) or truncation.
Currency Valor_Item_SAT(Currency quantidade, Currency unitario, bool truncar);

// The receipt component from the settings: roll, margins, preview and printer. Throws
// ErroEmissaoFiscal for a roll or margin that is not a whole number.
void Configurar_Extrato(TZARuSATExtratoFortes &extrato);

class TZARuSAT;
// The main window's SAT manager, its library loaded; throws ErroEmissaoFiscal, the message
// starting with `prefixo`, when there is none or it cannot be initialised.
TZARuSAT &SAT_Pronto(const QString &prefixo = QStringLiteral("CF-e SAT NÃO EMITIDO."));
// The receipt component the manager prints through (the program's when none is linked).
TZARuSATExtratoFortes &Extrato_Do_SAT(TZARuSAT &sat);
// What the operator is told of a reply the caller did not hope for: `prefixo`, then the device's
// return code and its message (never the raw reply line).
QString Mensagem_Resposta_SAT(const TZARuSAT &sat, const QString &prefixo);

// Issues the CF-e of the sale `pedido` of Emissao().Modulo_Venda; `troco` a Brazilian amount.
// Sets Emissao().Sat_Emitido. Throws ErroEmissaoFiscal (operator's message) when the CF-e could
// not be built or sent, or the device refused it; nothing is stored then.
void Emitir_SAT(const QString &pedido, const QString &troco);
