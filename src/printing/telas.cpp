/*
 * Hooks printing into the program by running the registrations of the receipt and A4 layouts and
 * adding the production monitor, built anew and run modally at each opening.
 */
#include "printing/telas.h"

#include "printing/fiscal/danfce.h"
#include "printing/fiscal/danfe_a4.h"
#include "printing/sat/extrato_sat.h"

#include "printing/unit_monitor_producao.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Impressao() {
    Registrar_Layout_DANFCe_Impressao();
    Registrar_Extrato_SAT_Impressao();
    Registrar_Layouts_A4_Impressao();
    Registro_Telas().Registrar(QStringLiteral("Tform_monitor_producao"), [](QWidget *pai) {
        Tform_monitor_producao f(pai);
        return f.exec();
    });
}
