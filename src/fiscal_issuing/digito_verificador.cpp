#include "fiscal_issuing/digito_verificador.h"

#include "fiscal_model/fiscal_utils.h"

namespace {

QString doisDigitos(const QString &base, QChar (*digito)(const QString &)) {
    const QChar d1 = digito(base);
    const QChar d2 = digito(base + d1);
    return QString(d1) + d2;
}

} // namespace

int Valor_Digito(QChar c) { return c.unicode() - u'0'; }
QChar Digito_Char(int valor) { return QChar(u'0' + valor); }

// The CPF weights never start again: the last weight is the text's length plus one.
QChar Modulo11_CPF(const QString &digitos) { return Digito_Char(Modulo11(digitos.toStdString(), 2, static_cast<int>(digitos.size()) + 1)); }
QChar Modulo11_CNPJ(const QString &digitos) { return Digito_Char(Modulo11(digitos.toStdString(), 2, 9)); }

QString Calcular_DV_CPF(const QString &base) { return doisDigitos(base, Modulo11_CPF); }
QString Calcular_DV_CNPJ(const QString &base) { return doisDigitos(base, Modulo11_CNPJ); }

bool Validar_CPF(const QString &digitos) { return digitos.mid(9, 2) == Calcular_DV_CPF(digitos.left(9)); }
bool Validar_CNPJ(const QString &digitos) { return digitos.mid(12, 2) == Calcular_DV_CNPJ(digitos.left(12)); }
