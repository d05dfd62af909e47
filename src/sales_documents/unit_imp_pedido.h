#pragma once
// The sales order's print dialog; the sales order screen opens it for the order on screen.

#include "sales_documents/unit_imp_documento.h"

class Tform_imp_pedido : public TImpDocumento {
    Q_OBJECT
public:
    explicit Tform_imp_pedido(qint64 numero, QWidget *pai = nullptr);

protected:
    void imprimir(TLayoutDocumento layout) override;
};
