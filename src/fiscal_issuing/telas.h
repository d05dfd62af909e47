#pragma once
// The fiscal issuing's part of the start-up.

// Installs the NFC-e and SAT issuer as the issuer of the closings' fiscal hand-over, and
// registers the number voiding, the monthly XML export, the contingency dialog and list and the
// counter-sale notes list; and the NF-e screen with its carrier register.
void Registrar_Telas_Emissao_Fiscal();
