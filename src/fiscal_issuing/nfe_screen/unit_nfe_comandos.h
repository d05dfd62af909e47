#pragma once
// The NF-e screen's commands that write the note: "Gravar (F3)" (the save, then the send),
// "Cancelar (F5)" (the cancellation of an authorised note or the deletion of one never
// authorised) and "Carta correção". They talk to the operator and leave the rows to gravar_nfe
// and eventos_nfe; Instalar_Comandos_Nfe sets them on the screen.

class Tform_nota_fiscal_eletronica;

void Gravar_Nfe_Tela(Tform_nota_fiscal_eletronica &f);
void Cancelar_Nfe_Tela(Tform_nota_fiscal_eletronica &f);
void Carta_Correcao_Nfe_Tela(Tform_nota_fiscal_eletronica &f);

void Instalar_Comandos_Nfe();
