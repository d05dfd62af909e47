#include "fiscal_issuing/telas.h"

#include "fiscal_issuing/emissao_nfce.h"

void Registrar_Telas_Emissao_Fiscal() { Instalar_Emissor_NFCe(); }
