#pragma once
// The print dialogs of a quote (Tform_imp_orcamento) and of a sales order (Tform_imp_pedido):
// A4 page or 80 mm roll, Enter prints, Esc closes; both remember the last choice in the one
// setting orc_tipo_imp ("0" A4, "1" roll), so a choice made in one is the default of the other.

#include "sales_documents/impressao_documentos.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

class TImpDocumento : public QDialog {
    Q_OBJECT
public:
    // `numero`: the document printed (0: nothing is printed).
    TImpDocumento(QWidget *pai, qint64 numero, const QString &nome, const QString &titulo);
    QRadioButton *op_A4, *op_80mm;
    QPushButton *bt_imprimir;
    qint64 Numero = 0;

    void bt_imprimirClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // The chosen layout of this document.
    virtual void imprimir(TLayoutDocumento layout) = 0;

private:
    void guardarEscolha();
};
