#include "fiscal_issuing/telas.h"

#include "fiscal_issuing/emissao_nfce.h"
#include "fiscal_issuing/unit_cpf_cnpj.h"

void Registrar_Telas_Emissao_Fiscal() {
    Definir_Pergunta_Consumidor([](qint64 pedido) { Identificar_Consumidor(pedido); });
    Instalar_Emissor_NFCe();
}
