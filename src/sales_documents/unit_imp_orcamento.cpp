/*
 * Fixes the quote dialog's name and title, and sends the chosen layout to Imprimir_Orcamento.
 */
#include "sales_documents/unit_imp_orcamento.h"

Tform_imp_orcamento::Tform_imp_orcamento(qint64 numero, QWidget *pai)
    : TImpDocumento(pai, numero, QStringLiteral("form_imp_orcamento"), QStringLiteral("Imprimir orçamento")) {}

void Tform_imp_orcamento::imprimir(TLayoutDocumento layout) { Imprimir_Orcamento(Numero, layout); }
