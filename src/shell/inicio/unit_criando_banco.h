#pragma once
// The small window shown while a new installation's database is being made (it takes seconds).

#include <QWidget>

class QLabel;

class Tform_criando_banco : public QWidget {
    Q_OBJECT
public:
    explicit Tform_criando_banco(QWidget *pai = nullptr);
    QLabel *lb_mensagem;

    // Shows the window and lets it be drawn before the work that blocks the loop begins.
    void Mostrar();
};
