/*
 * Keeps the one state object the ordering screens share and pads typed numbers and codes with
 * leading zeros.
 */
#include "sales/salao.h"

#include "shell/comum/funcoes.h"

#include <cmath>
#include <optional>

TVarSalao &Salao() {
    static TVarSalao v;
    return v;
}

void Reiniciar_Variaveis_Salao() { Salao() = TVarSalao{}; }

QString Numero_Com_Digitos(const QString &numero, int digitos) {
    const auto v = E_Numero(numero) ? Texto_Para_Moeda(numero) : std::nullopt;
    if (!v) return numero;
    // Rounding comes first, so the integer division by the scale is exact: "7,8" with three digits
    // becomes 8, then "008".
    return QStringLiteral("%1").arg(v->rounded(0).raw() / Currency::Scale, digitos, 10, QLatin1Char('0'));
}

QString Texto_Codigo_Seis(const QString &texto) {
    const QString t = texto.trimmed();
    if (!E_Numero(t)) return t;
    const auto v = Texto_Para_Moeda(t);
    if (!v) return t;
    return QStringLiteral("%1").arg(static_cast<qint64>(std::llround(v->toDouble())), 6, 10, QLatin1Char('0'));
}
