#pragma once
// The pending-payment note (`Tform_nota_pendente_carne`): the last step of the payment method
// "NOTA PENDENTE" of the table, order-pad, counter-sale, delivery and sales-order closings. It
// shows the customer and the amount its caller hands over, takes the term in days (the due date
// follows it) and on "Confirmar (F6)" writes the customer's receivable; Esc writes nothing.

#include "sales_documents/nota_pendente.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class Tform_nota_pendente_carne : public QDialog {
    Q_OBJECT
public:
    explicit Tform_nota_pendente_carne(QWidget *pai = nullptr);

    QString Hint;  // NOTA_PENDENTE_COMANDA, _PDV, _PEDIDO, _MESA or _DELIVERY
    // The order pad's order key as its closing holds it (0: the pad screen's, Salao()).
    qint64 Cd_Pedido_Comanda = 0;
    QLabel *lb_cliente;
    QLineEdit *edit_prazo, *edit_vencimento, *edit_valor;
    QPushButton *bt_confirmar, *bt_cancelar;

    // The due date from the term (a term that is not a number becomes "30").
    void edit_prazoExit();
    void bt_confirmarClick();
    // The receivable written by the confirmation.
    const std::optional<TNotaGravada> &Resultado() const { return resultado_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::optional<TNotaGravada> resultado_;
    bool mostrada_ = false;
};
