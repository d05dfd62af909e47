#pragma once
// The counter sale's own settings, for the cashier (Ctrl+F on the counter-sale and order-pad
// screens): open in counter-sale mode on this computer, and ask for the salesperson at F9.

#include <QDialog>

class QCheckBox;
class QPushButton;

class Tform_config_pdv : public QDialog {
    Q_OBJECT
public:
    explicit Tform_config_pdv(QWidget *parent = nullptr);

    QCheckBox *op_modo_pdv;
    QCheckBox *op_solicitar_vendedor;
    QPushButton *bt_fechar;  // "Confirmar (F3)": writes both keys, the dialog stays open
    QPushButton *Panel4;     // "Cancelar (ESC)"

    void bt_fecharClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
