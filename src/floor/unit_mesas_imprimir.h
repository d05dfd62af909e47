#pragma once
// The table print chooser of the bill request: the pre-bill of the table, or every kitchen
// ticket of the table again. It stays open after printing; only Esc closes it. It writes nothing.

#include <QDialog>

class QRadioButton;
class QPushButton;

class Tform_mesas_imprimir : public QDialog {
    Q_OBJECT
public:
    explicit Tform_mesas_imprimir(QWidget *pai = nullptr);
    // The table's order key as text, set by the opener.
    QString Hint;

    QRadioButton *op_pedido = nullptr;
    QRadioButton *op_comandas = nullptr;
    QPushButton *bt_imprimir = nullptr;

    void bt_imprimirClick();
    void Imprimir_Pre_Conta();
    void Imprimir_Comandas();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
