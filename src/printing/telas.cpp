#include "printing/telas.h"

#include "printing/fiscal/danfce.h"
#include "printing/fiscal/evento_a4.h"
#include "printing/sat/extrato_sat.h"

#include "printing/unit_monitor_producao.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Impressao() {
    Registrar_Layout_DANFCe_Impressao();
    Registrar_Extrato_SAT_Impressao();
    // The A4 DANFE itself is not drawn yet: the component still answers that it is unavailable.
    Registrar_Layout_DANFe_A4(nullptr, &Imprimir_Evento_A4);
    Registro_Telas().Registrar(QStringLiteral("Tform_monitor_producao"), [](QWidget *pai) {
        Tform_monitor_producao f(pai);
        return f.exec();
    });
}
