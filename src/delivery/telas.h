#pragma once
// The delivery's screens and hooks: called once from main() and by the tests' reset.
void Registrar_Telas_Delivery();
// The delivery's program-wide values back to a run that has not started (tests).
void Reiniciar_Delivery_Estado();
