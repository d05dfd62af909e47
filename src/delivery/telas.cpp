#include "delivery/telas.h"

#include "delivery/entrega.h"
#include "delivery/procurar_clientes.h"
#include "delivery/unit_cad_bairros.h"
#include "delivery/unit_delivery.h"
#include "delivery/unit_procurar_clientes.h"
#include "shell/controles/unit_parametros.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>

void Registrar_Telas_Delivery() {
    // The delivery order screen: a new one at each opening, freed when it closes.
    Registro_Telas().Registrar(QStringLiteral("Tform_delivery"), [](QWidget *pai) {
        Tform_delivery f(pai);
        return f.exec();
    });
    // The district register of the main window, the registers menu and the delivery dialogs.
    Registro_Telas().Registrar(QStringLiteral("Tform_cad_bairros"), [](QWidget *pai) {
        Tform_cad_bairros f(pai);
        return f.exec();
    });
    // The report parameter dialog's ". . ." (its Hint "CLIENTES"): the picked name fills its list.
    Tform_parametros::Procurar_Clientes = [](QComboBox *lista) {
        Tform_procurar_clientes f(lista ? lista->window() : nullptr);
        f.Hint = QStringLiteral("PARAMETROS");
        if (f.exec() != QDialog::Accepted || !f.Escolhido()) return;
        const QString nome = f.Escolhido()->nome;
        int i = lista->findText(nome);
        if (i < 0) {
            lista->addItem(nome);
            i = lista->count() - 1;
        }
        lista->setCurrentIndex(i);
    };
}

void Reiniciar_Delivery_Estado() {
    Reiniciar_Delivery();
    Reiniciar_Entrega();
}
