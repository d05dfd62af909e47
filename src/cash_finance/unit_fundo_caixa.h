#pragma once
// The amount entry of the drawer: fund, supply or withdrawal, by the caption its caller sets in
// lb_texto. Enter stores a positive amount (drawer, row, voucher) and closes; Esc closes.

#include <QDialog>

class QLabel;
class QLineEdit;

class Tform_fundo_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_fundo_caixa(QWidget *parent = nullptr);

    QLabel *lb_texto;
    QLabel *lb_ola;
    QLineEdit *edit_valor;

    void confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
};
