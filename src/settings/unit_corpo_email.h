#pragma once
// The body of the e-mail that carries an NF-e's XML and PDF to the customer (store-wide,
// parametros.corpo_email), one memo line per line, HTML allowed.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDM2;

class Tform_corpo_email : public QDialog {
    Q_OBJECT
public:
    explicit Tform_corpo_email(TDM2 &dm, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *bt_gravar;  // "Gravar": stores the body and closes
    QPushButton *Panel6;     // "Fechar"

    void bt_gravarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TDM2 &dm_;
};
