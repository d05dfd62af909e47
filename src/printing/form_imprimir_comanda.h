#pragma once
// The order-pad kitchen tickets on 73 mm (40 columns) and 58 mm (32 columns) paper, 3 mm
// margin: sector line, big title and the pad number, the date line, one line per item of the
// pad (`comanda_descricao`) with its options and extras, and the customer block.

#include "printing/consulta_relatorio.h"
#include "printing/relatorio.h"

class Tform_imprimir_COMANDA {
public:
    Tform_imprimir_COMANDA() : Tform_imprimir_COMANDA(true) {}
    virtual ~Tform_imprimir_COMANDA() = default;
    Tform_imprimir_COMANDA(const Tform_imprimir_COMANDA &) = delete;
    Tform_imprimir_COMANDA &operator=(const Tform_imprimir_COMANDA &) = delete;

    // Columns CD_DESC, QTD, DESCRICAO, TOTAL, OBS; calculated autoNome.
    ConsultaRelatorio Query_Comanda{QStringLiteral("autoNome"), 500};
    // Slots: lb_impressao, LB_titulo, lb_numero_entrega_02, lb_data_hora_02,
    // lb_cliente_comanda1, lb_cliente_comanda.
    Relatorio Rpt_Comanda_Interna;

    QString Query_ComandaCalcFields(const LinhaDados &linha);

protected:
    explicit Tform_imprimir_COMANDA(bool quarenta);
};

class Tform_imprimir_COMANDA_32 : public Tform_imprimir_COMANDA {
public:
    Tform_imprimir_COMANDA_32() : Tform_imprimir_COMANDA(false) {}
};
