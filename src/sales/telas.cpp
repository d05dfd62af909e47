#include "sales/telas.h"

#include "sales/unit_buscar_produto_touch.h"
#include "sales/unit_cartoes_credito_debito.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Vendas() {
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
