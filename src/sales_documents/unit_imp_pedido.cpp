/*
 * Fixes the order dialog's name and title, and sends the layout to Imprimir_Pedido_Venda.
 */
#include "sales_documents/unit_imp_pedido.h"

Tform_imp_pedido::Tform_imp_pedido(qint64 numero, QWidget *pai)
    : TImpDocumento(pai, numero, QStringLiteral("form_imp_pedido"), QStringLiteral("Imprimir pedido")) {}

void Tform_imp_pedido::imprimir(TLayoutDocumento layout) { Imprimir_Pedido_Venda(Numero, layout); }
