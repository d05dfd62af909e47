#pragma once
// The new-order pop-up of the scheduler: how many app orders wait for confirmation, and
// "verificar", which opens the order board on its app inbox when the cash register is open.
// Whatever way it closes, the next waiting-app-order check counts its 5 minutes from now.

#include <QDialog>

class QLabel;
class QPushButton;

class Tform_tela_NOVO_PEDIDO : public QDialog {
    Q_OBJECT
public:
    explicit Tform_tela_NOVO_PEDIDO(int total, QWidget *parent = nullptr);

    QLabel *lb_numero = nullptr;
    QLabel *lb_msg = nullptr;
    QPushButton *Button1 = nullptr;  // "verificar"

    // "verificar": closes, and opens the board on "Pedidos App " when the cash register is open.
    void Verificar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;
};

// The message under the number: one order or several.
QString Mensagem_Novo_Pedido(int total);
