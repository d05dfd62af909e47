#include "sales/salao.h"

#include "shell/comum/funcoes.h"

#include <optional>

TVarSalao &Salao() {
    static TVarSalao v;
    return v;
}

void Reiniciar_Variaveis_Salao() { Salao() = TVarSalao{}; }

QString Numero_Com_Digitos(const QString &numero, int digitos) {
    const auto v = E_Numero(numero) ? Texto_Para_Moeda(numero) : std::nullopt;
    if (!v) return numero;
    return QStringLiteral("%1").arg(v->rounded(0).raw() / Currency::Scale, digitos, 10, QLatin1Char('0'));
}
