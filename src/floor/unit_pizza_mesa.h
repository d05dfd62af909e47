#pragma once
// "Lançar pizza" (F5) of the tables map: the pizza builder launched on the table in the number
// box, with the waiter picker; the map then shows the table and prints the new items by its rule.

#include "sales/pizza.h"

class Tform_mesas;

// The map's side of the hand-over.
class TDestinoPizzaMesa : public TDestinoPizza {
public:
    explicit TDestinoPizzaMesa(Tform_mesas &mapa) : mapa_(mapa) {}
    QString Modulo_Pizza() const override { return QStringLiteral("MESA"); }
    QString Mesa_Pizza() const override;
    std::optional<QString> Escolher_Garcom() override;
    void Receber_Pizza(const TPizzaPronta &pizza) override;

private:
    Tform_mesas &mapa_;
};

void Lancar_Pizza_Mesa(Tform_mesas &mapa);
