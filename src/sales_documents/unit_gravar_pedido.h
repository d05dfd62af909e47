#pragma once
// "Gravar (F3)" and "Cancelar (F5)" of the sales order screen: the checks with their messages,
// the payment entry, the questions, the save or the cancel, the Pix QR code of the saved order,
// the print question and the screen's reset.

class Tform_pedido_venda;

void Gravar_Pedido_Tela(Tform_pedido_venda &f);
void Cancelar_Pedido_Tela(Tform_pedido_venda &f);
