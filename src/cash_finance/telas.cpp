#include "cash_finance/telas.h"

#include "cash_finance/unit_abertura_caixa.h"
#include "cash_finance/unit_menu_fundo_caixa.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Caixa() {
    Registro_Telas().Registrar(QStringLiteral("Tform_abertura_caixa"), [](QWidget *pai) {
        Tform_abertura_caixa f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_menu_fundo_caixa"), [](QWidget *pai) {
        Tform_menu_fundo_caixa f(pai);
        return f.exec();
    });
}
