#pragma once
// The cash register's screens in the shell's screen registry.
void Registrar_Telas_Caixa();
