#pragma once
// The sales documents' screens (sales order, its payment lines, the pending-payment note, the
// salesperson picker, the single-product dialog) and the closings' note and employee dialogs:
// registered once from main() and by the tests' reset.
void Registrar_Telas_Documentos();
// The sales documents' program-wide values back to a run that has not started (tests).
void Reiniciar_Documentos_Estado();
