#pragma once
// The Pix QR code screen that the closing screens show before taking a Pix payment. The caller
// sets lb_valor's caption to "R$ " + amount and its Hint to the amount ("##,##0.00"), and Memo1
// to the copy-and-paste payload. On show it draws the code, records it in this cash register's
// QRCODE_CAIXA row and in qrcode.bmp; exec() gives Accepted when the operator confirms that the
// payment arrived.

#include <QDialog>
#include <QImage>
#include <QLabel>

class QPlainTextEdit;
class QPushButton;
class TDM2;

class TLabelValor : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QString Hint;
};

class Tform_qrcode_pix : public QDialog {
    Q_OBJECT
public:
    // `dm`: the data container whose QRCODE_CAIXA row is written (the run's DM2 when null).
    explicit Tform_qrcode_pix(QWidget *parent = nullptr, TDM2 *dm = nullptr);

    QLabel *img_qrdcode = nullptr;
    TLabelValor *lb_valor = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *bt_copiar = nullptr;
    QPushButton *bt_cancelar = nullptr;
    QPushButton *bt_confirmar = nullptr;
    QPushButton *bt_confirmar_oculto = nullptr;
    // The 400 x 400 copy printed and stored (the main window's picture holder img_d).
    QImage img_d;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void copiar();
    TDM2 *dm_;
};
