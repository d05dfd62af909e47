#pragma once
// The review window of one app order still waiting in the cloud (Tform_confirmar_pedido_APP):
// its items with their notes, additions and totals, the route map, the preview of its receipt,
// and the two decisions: confirm (taken in the cloud, copied into the local orders, printed) or
// cancel (refused in the cloud, after the permission "80.2."). The order board opens it from its
// app tab with Pedido_App_Atual, Pedido_Atual and Endereco_Pedido_Atual set.

#include "online_orders/pedidos_app.h"
#include "online_orders/unit_revisao_pedido.h"

#include <vector>

class Tform_confirmar_pedido_APP : public TJanelaRevisao {
    Q_OBJECT
public:
    explicit Tform_confirmar_pedido_APP(QWidget *pai = nullptr);

    // The items as shown (read from the cloud when the window shows).
    const std::vector<TItemApp> &Itens() const { return itens_; }

    void FormShow();
    void Image4Click();
    void bt_imprimirClick();
    void Button2Click();  // "Confirmar"
    void bt_cancelarClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::vector<TItemApp> itens_;
};

// The route link of the review window: the store's and the order's addresses without accents.
QString Link_Rota_App(const QString &empresa, const QString &destino);
