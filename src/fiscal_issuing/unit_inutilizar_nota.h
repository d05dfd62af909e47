#pragma once
// "Inutilizar NFC-e / NF-e": voids at SEFAZ a range of NFC-e (model 65) or NF-e (model 55)
// numbers that will never be used, under the fiscal CNPJ the notes carry. A range of more than 50
// numbers apart needs the administrator's permission first.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class Tform_inutilizar_nota : public QDialog {
    Q_OBJECT
public:
    explicit Tform_inutilizar_nota(QWidget *parent = nullptr);

    QRadioButton *op_nfce = nullptr;
    QRadioButton *op_nfe = nullptr;
    QLineEdit *edit_ano = nullptr;
    QLineEdit *edit_serie = nullptr;
    QLineEdit *edit_inicial = nullptr;
    QLineEdit *edit_final = nullptr;
    QLineEdit *edit_justificativa = nullptr;
    QPushButton *Panel7 = nullptr;  // "Confirmar"
    QPushButton *Panel3 = nullptr;  // "Fechar"

    // True when the engine voided the range.
    bool Confirmar();

protected:
    void showEvent(QShowEvent *e) override;
};
