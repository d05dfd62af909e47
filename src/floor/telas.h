#pragma once
// The restaurant floor's screens in the screen registry; called once from main() and by the
// tests' reset.
void Registrar_Telas_Salao();
// Frees the tables map instance and the floor's program-wide values (the tests' reset).
void Reiniciar_Salao();
