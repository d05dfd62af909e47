#pragma once
// What the operator reads of an error caught while the program did something. The program's own
// errors (the databases, the record writer, the stock, the fiscal engine and SAT, the issuing of
// fiscal documents and every other one raised with a message for the operator) speak Portuguese
// and are shown as they are. An error of the C++ library (an index out of range, memory, a
// conversion) or of no known kind never shows its technical text: that goes to the program's log,
// and the operator reads in Portuguese what could not be done and the way on.

#include <QString>

#include <exception>

// `oQueFalhou` names the work in the infinitive, as the sentence "Não foi possível ..." takes it
// ("exportar a NF-e", "gravar o pedido").
QString Mensagem_Do_Erro(const std::exception &erro, const QString &oQueFalhou);
// The same for an error that is no std::exception (a catch (...)).
QString Mensagem_Do_Erro(const QString &oQueFalhou);

// True when the error carries a message of the program meant for the operator.
bool Erro_Do_Programa(const std::exception &erro);
