#pragma once
// The reprint chooser of the delivery screen ("Imprimir (F10)"): the customer receipt or every
// kitchen ticket of the order whose code the opener leaves in Hint. A code that is not a number,
// or 0 (an order never saved), prints nothing.

#include <QDialog>
#include <QString>

class QLabel;
class QRadioButton;

// What a reprint request did.
enum class ReimpressaoEntrega { Nada, Recibo, Comandas };

// The print of the chooser: the receipt at the width of IMPRESSAO_TAMANHO, or the kitchen tickets
// of every sector (double sectors on both printers), the pizza ticket and the combo tickets.
ReimpressaoEntrega Reimprimir_Entrega(const QString &Hint, bool comandas);

class Tform_delivery_imprimir : public QDialog {
    Q_OBJECT
public:
    explicit Tform_delivery_imprimir(QWidget *pai = nullptr);

    QString Hint;  // the order's cd_entrega as text

    QRadioButton *op_pedido = nullptr;    // "Imprimir pedido"
    QRadioButton *op_comandas = nullptr;  // "Imprimir comandas interna"
    QLabel *bt_imprimir = nullptr;        // "Imprimir"

    // Prints the selected choice and closes: OK after a print, without OK when the code names no
    // saved order.
    void bt_imprimirClick();
    ReimpressaoEntrega Resultado() const { return resultado_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    ReimpressaoEntrega resultado_ = ReimpressaoEntrega::Nada;
};
