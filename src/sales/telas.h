#pragma once
// The shared sale screens that other screens and the menus open by name (the card register, the
// touch product browser); called once from main() and by the tests' reset.
void Registrar_Telas_Vendas();
