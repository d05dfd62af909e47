#pragma once
// The fiscal issuing's part of the start-up.

// Installs the NFC-e and SAT issuer as the issuer of the closings' fiscal hand-over, and
// registers the number voiding and the monthly XML export screens.
void Registrar_Telas_Emissao_Fiscal();
