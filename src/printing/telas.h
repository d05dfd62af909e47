#pragma once
// The printing subsystem's screens in the shell's screen registry.
void Registrar_Telas_Impressao();
