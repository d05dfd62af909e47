#pragma once
// The fiscal issuing's part of the start-up.

// Installs the NFC-e issuer as the issuer of the closings' fiscal hand-over.
void Registrar_Telas_Emissao_Fiscal();
