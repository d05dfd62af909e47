#pragma once
// The people registers', operation natures', stock entry's and purchase invoices' screens: registered once from
// main() and by the tests' reset.
void Registrar_Telas_Pessoas();
// The registers' program-wide values back to a run that has not started (tests).
void Reiniciar_Pessoas_Estado();
