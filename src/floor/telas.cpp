#include "floor/telas.h"

#include "floor/pagamento.h"
#include "floor/salao.h"
#include "floor/unit_buscar_produto_touch.h"
#include "floor/unit_cartoes_credito_debito.h"
#include "floor/unit_mesas.h"
#include "printing/conta_mesa.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Salao() {
    // The one tables map of the run, whoever opens it: the main window's tile, the day close
    // with open tables, the service menus.
    Registro_Telas().Registrar(QStringLiteral("Tform_mesas"), [](QWidget *pai) { return Form_Mesas(pai)->exec(); });
    // The registers menu's "Cartões Crédito / Débito".
    Registro_Telas().Registrar(QStringLiteral("Tform_cartoes_credito_debito"), [](QWidget *pai) {
        Tform_cartoes_credito_debito f(pai);
        return f.exec();
    });
    // The delivery screen's "Buscar por categoria".
    Registro_Telas().Registrar(QStringLiteral("Tform_buscar_produto_touch"), [](QWidget *pai) {
        Tform_buscar_produto_touch f(pai);
        return f.exec();
    });
}

void Reiniciar_Salao() {
    Liberar_Form_Mesas();
    Reiniciar_Variaveis_Salao();
    Reiniciar_Fechamento();
    Reiniciar_Variaveis_Conta();
}
