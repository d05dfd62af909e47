#pragma once
// The closed order-pad sales that are not cancelled, newest first, with their NFC-e or SAT coupon
// number (F5 "Cupons emitidos" of the order-pad screen): reprint of the receipt or of the coupon
// ("Imprimir", Enter on the grid) and cancellation of the sale ("Cancelar", permission "4.1."),
// which cancels its coupon when it has one and then undoes the sale: receipts, receivables and
// sold products gone, stock back, production-monitor rows gone. A refused or unconfirmed
// cancellation leaves the sale whole, kitchen rows included.

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

class Tform_pdv_notas_restaurante : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pdv_notas_restaurante(QWidget *pai = nullptr);

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *Panel3 = nullptr;  // "Imprimir"
    QPushButton *Panel6 = nullptr;  // "Cancelar"
    QPushButton *Panel1 = nullptr;  // "Fechar"

    // The cancellation's justification; false when the operator gave up. An input box; a test
    // answers here.
    std::function<bool(QString *justificativa)> Pedir_Justificativa;

    void Carregar();
    bool Selecionar(qint64 cdPedido);
    void Panel3Click();
    void Panel6Click();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct TVenda {
        qint64 cd_pedido = 0;
        QString nfce;
        bool contingencia = false;
    };
    bool selecionada(TVenda *v) const;
    void pintar();
    void cancelar(const TVenda &v);
};
