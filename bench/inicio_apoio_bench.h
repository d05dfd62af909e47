#pragma once
// One start-up of the program to its main window ready, as the start-up benchmark measures it;
// shared by the benchmarks that time it on different stores.

class TDM2;

// False when the start-up did not reach the main window.
bool Iniciar_Ate_Principal(TDM2 &dm);
