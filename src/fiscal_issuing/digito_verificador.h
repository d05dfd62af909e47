#pragma once
// CPF and CNPJ check digits by the Receita Federal's published rule, as the consumer dialog
// checks a typed document. Unlike the fiscal library's CPFValido/CNPJValido, the Validar_*
// routines compare only the characters they name and do not check the length: a shorter text
// fails, characters past the check digits are ignored.

#include <QChar>
#include <QString>

int Valor_Digito(QChar c);
QChar Digito_Char(int valor);
// One check digit over a text of digits: weights 2, 3, ... from the right (CPF), or 2 to 9 and
// again from 2 (CNPJ); 10 and 11 give "0".
QChar Modulo11_CPF(const QString &digitos);
QChar Modulo11_CNPJ(const QString &digitos);
// The two check digits of a 9-digit (CPF) or 12-digit (CNPJ) base.
QString Calcular_DV_CPF(const QString &base);
QString Calcular_DV_CNPJ(const QString &base);
bool Validar_CPF(const QString &digitos);
bool Validar_CNPJ(const QString &digitos);
