#pragma once
// What the operator records by hand in the drawer of a shift: the cash float, supplies and
// withdrawals (one amount each, with the drawer opened and a 40-column voucher), and expenses
// paid from the drawer (description, type and value).

#include "base/currency.h"

#include <QString>
#include <QStringList>

#include <optional>

class Relatorio;

// The captions of the amount-entry screen; each is the screen's whole request.
inline const QString kLegendaFundoCaixa = QStringLiteral("Fundo de Caixa");
inline const QString kLegendaSuprimento = QStringLiteral("Suprimento (+)");
inline const QString kLegendaSangria = QStringLiteral("Sangria (-)");

// The amount-entry screen's Enter: for a number above zero the amount is reformatted
// "##,##0.00", the drawer opened, the fundo_caixa row (fund, supply) or the sangria row
// (withdrawal) stored and the voucher printed. Anything else does nothing. The formatted amount
// comes back in `valor`. True when something was stored.
bool Lancar_Movimento_Gaveta(const QString &legenda, QString &valor);

// The voucher on the 40-column cancellation layout, without item lines, filled for the caption
// and the amount as shown.
void Preencher_Comprovante_Gaveta(Relatorio &relatorio, const QString &legenda, const QString &valor);

// ---- expenses

// "GERAL", then every non-blank line of despesas.txt in the program folder, unchanged.
QStringList Tipos_Despesa();

struct TDespesa {
    qint64 cd_desc = 0;
    QString descricao;
    Currency valor;
    QString tipo;
};

// The logged operator's expense descriptions of the shift in use (trimmed).
QStringList Descricoes_Despesas();
// The first of those expenses with this description (trimmed).
std::optional<TDespesa> Buscar_Despesa(const QString &descricao);
// A new DESPESAS row (always a new key), mirrored to the cloud. Returns the key.
qint64 Gravar_Despesa(const QString &descricao, Currency valor, const QString &tipo);
// Deletes the expense, locally and on the cloud copy.
void Excluir_Despesa(qint64 cd_desc);
