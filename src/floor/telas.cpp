#include "floor/telas.h"

#include "floor/salao.h"
#include "floor/unit_mesas.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Salao() {
    // The one tables map of the run, whoever opens it: the main window's tile, the day close
    // with open tables, the service menus.
    Registro_Telas().Registrar(QStringLiteral("Tform_mesas"), [](QWidget *pai) { return Form_Mesas(pai)->exec(); });
}

void Reiniciar_Salao() {
    Liberar_Form_Mesas();
    Reiniciar_Variaveis_Salao();
}
