#pragma once
// The movement summary's ten method totals and their sum as one line, for comparing a run with
// an expected line or with another run.

#include "cash_finance/resumo_movimento.h"

#include <QStringList>

// dinheiro|aplicativos|cartao|pix|transferencia|boleto|pendente|ifood|cortesia|ticket|total
inline QString Campos_Totais(const TTotaisMovimento &t) {
    QStringList l;
    for (Currency c : {t.dinheiro, t.aplicativos, t.cartao, t.pix, t.transferencia, t.boleto, t.pendente, t.ifood_cartao, t.cortesia,
                       t.ticket, t.total()})
        l << c.formatQ(2);
    return l.join(QLatin1Char('|'));
}
