/*
 * Connects the pizza builder to the tables map: TDestinoPizzaMesa answers the builder's questions
 * from the map's fields and clears them on receipt, then Lancar_Pizza_Mesa reopens the table and
 * refreshes its total.
 */
#include "floor/unit_pizza_mesa.h"

#include "sales/unit_pizza.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "floor/unit_mesas.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Over the last pizza step (overlay 4).
constexpr int kSombraGarcom = 5;
} // namespace

QString TDestinoPizzaMesa::Mesa_Pizza() const { return mapa_.Combo_Mesa->currentText(); }

// nullopt means the picker was dismissed; otherwise the choice is read from Salao(), not from the
// dialog.
std::optional<QString> TDestinoPizzaMesa::Escolher_Garcom() {
    Tform_selecionar_garcom f(&mapa_);
    if (Exibir_Sobre_Sombra(f, kSombraGarcom, 255) != QDialog::Accepted) return std::nullopt;
    return Salao().Garcom_Selecionado;
}

void TDestinoPizzaMesa::Receber_Pizza(const TPizzaPronta &pizza) {
    mapa_.edit_Codigo->clear();
    mapa_.edit_Qtd->clear();
    mapa_.edit_Unitario->setText(QStringLiteral("0,00"));
    mapa_.edit_obs->clear();
    mapa_.Combo_Mesa->setEditText(pizza.mesa);
    // Each launch puts off the batched monitor job, as an item launch does.
    Salao().Contador_Monitor = 0;
}

void Lancar_Pizza_Mesa(Tform_mesas &mapa) {
    TDestinoPizzaMesa destino(mapa);
    if (!Lancar_Pizza(destino, &mapa)) return;
    // Read after the launch, because Receber_Pizza writes the pizza's own table into this box.
    const QString mesa = mapa.Combo_Mesa->currentText();
    mapa.Abrir_Mesa(mesa, QStringLiteral("1 - ABRIR"));
    mapa.Calcular_Total();
    mapa.edit_Qtd->setText(QStringLiteral("1"));
    mapa.Combo_Mesa->setFocus();
    if (Ini_Ligada(Ini_Configuracoes(), kIni_IMP_AUTOMATICAMENTE_CI)) mapa.Label14Click(true);
}
