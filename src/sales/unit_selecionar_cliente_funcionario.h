#pragma once
// Whether a NOTA PENDENTE tender goes on a customer's account ("Cliente") or an employee's
// ("Funcionário"): the answer is Fechamento().Tipo_Nota_Pendente with OK; Esc closes without OK.
// The caller's Hint (a pending-note tag) is not used.

#include <QDialog>

class QPushButton;

class Tform_selecionar_cliente_funcionario : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_cliente_funcionario(QWidget *pai = nullptr);
    QString Hint;
    QPushButton *Button1 = nullptr;  // "Cliente"
    QPushButton *Button2 = nullptr;  // "Funcionário"
};
