#pragma once
// The 73 mm roll of the reports (cash movement and count, products sold and cancelled, the
// commissions, the delivery lists). Their money column is right-aligned, and at the roll's very
// edge a printer's head loses its last digits: the reports end a few millimetres short of it.

#include "printing/relatorio.h"

inline constexpr double kMargemDireitaRelatorio73 = 3;

inline Papel Papel_Relatorio73(double margemEsquerda = 3) {
    Papel p = Papel::Bobina73(margemEsquerda);
    p.margem_direita_mm = kMargemDireitaRelatorio73;
    return p;
}
