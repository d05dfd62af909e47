#include "printing/recibo_ifood.h"

BeneficioIfood Beneficio_Ifood(const std::optional<Currency> &valorBeneficio, const QString &patrocinador1,
                               Currency parte1, const QString &patrocinador2, Currency parte2) {
    BeneficioIfood b;
    if (!valorBeneficio) return b;
    b.valor = *valorBeneficio;
    const Currency zero;
    const QString inicio = QStringLiteral("Cupom desconto R$ ") + b.valor.formatQ(2);
    if (parte1 > zero && parte2 == zero)
        b.cupom = inicio + QStringLiteral(" (Responsável: ") + patrocinador1.trimmed() + QLatin1Char(')');
    else if (parte1 == zero && parte2 > zero)
        b.cupom = inicio + QStringLiteral(" (Responsável: ") + patrocinador2.trimmed() + QLatin1Char(')');
    else if (parte1 > zero && parte2 > zero)
        b.cupom = inicio + QStringLiteral(" (") + patrocinador1.trimmed() + QStringLiteral(" R$ ") + parte1.formatQ(2) +
                  QStringLiteral(" / ") + patrocinador2.trimmed() + QStringLiteral(" R$ ") + parte2.formatQ(2) +
                  QLatin1Char(')');
    return b;
}

QString Pagamento_Ifood(const QString &pagto_metodo, const QString &pagto_bandeira, const QString &pagto_tipo,
                        Currency troco_para, const QString &totalImpresso) {
    const QString metodo = pagto_metodo.trimmed();
    if (metodo == QLatin1String("CASH"))
        return QStringLiteral("DINHEIRO R$ ") + (troco_para > Currency() ? troco_para.formatQ(2) : totalImpresso);
    return metodo + QStringLiteral(" / ") + pagto_bandeira.trimmed() + QStringLiteral(" / ") + pagto_tipo.trimmed();
}
