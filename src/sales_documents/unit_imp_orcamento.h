#pragma once
// The quote's print dialog; the quote screen opens it with the quote's number.

#include "sales_documents/unit_imp_documento.h"

class Tform_imp_orcamento : public TImpDocumento {
    Q_OBJECT
public:
    explicit Tform_imp_orcamento(qint64 numero, QWidget *pai = nullptr);

protected:
    void imprimir(TLayoutDocumento layout) override;
};
