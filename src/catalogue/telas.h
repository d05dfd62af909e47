#pragma once
// The catalogue's screens in the screen registry (called once from main() and by the tests'
// reset).

void Registrar_Telas_Catalogo();
