#pragma once
// This station's name in a closing claim (FECHAMENTOS_EM_CURSO.ESTACAO): its address and computer
// name, then its program folder, so that two program folders on one computer are two names. Set
// once at start-up; empty until then, when the claim takes IP_Nome_Estacao.

#include <QString>

inline QString &Estacao_Reserva() {
    static QString nome;
    return nome;
}
