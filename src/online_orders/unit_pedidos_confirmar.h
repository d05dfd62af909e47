#pragma once
// The review window of one iFood order still "1 - ABERTO" (Tform_pedidos_confirmar): its items
// and the route map; "Imprimir" prints its receipt from the iFood tables with the products'
// descriptions, "Confirmar" sends iFood's confirmation and imports the order (Gravar_Pedido_iFood), "Cancelar" (after
// the permission "80.2.", the question and the reason picker) asks iFood to cancel it and marks
// the iFood row cancelled. A refused request leaves the row as it was and the window open.

#include "online_orders/unit_revisao_pedido.h"

class Tform_pedidos_confirmar : public TJanelaRevisao {
    Q_OBJECT
public:
    explicit Tform_pedidos_confirmar(QWidget *pai = nullptr);

    void FormShow();
    void Image4Click();
    void bt_imprimirClick();
    void bt_confirmarClick();
    void bt_cancelarClick();

protected:
    void showEvent(QShowEvent *e) override;
};

// The "Produto" text of an iFood item: the name, and "OBS: " with the complement on its own line.
QString Texto_Item_Ifood(const QString &nome, const QString &complemento);
// The route link: the store's address, then the order's, as path parts of the directions page.
QString Link_Rota_Ifood(const QString &empresa, const QString &destino);
