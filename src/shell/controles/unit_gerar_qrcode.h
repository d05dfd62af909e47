#pragma once
// The QR picture maker of the system menu: draws the text typed as a 400 x 400 QR code, keeps it
// as qrcode.bmp in the program folder and copies it to a file the user picks.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

class Tform_gerar_qrcode : public QDialog {
    Q_OBJECT
public:
    explicit Tform_gerar_qrcode(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QPushButton *bt_gerar = nullptr;
    // Asks where to save the picture; empty when the user cancels. A save-file dialog unless a
    // caller (a test) replaces it.
    std::function<QString()> Escolher_Arquivo;

private:
    void gerar();
};
