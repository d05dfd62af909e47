#pragma once
// Expenses paid from the drawer: a free description (the operator's expenses of the shift are
// listed to pick one for deletion), a type and a value. Saving always adds a row.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tform_depesas : public QDialog {
    Q_OBJECT
public:
    explicit Tform_depesas(QWidget *parent = nullptr);

    QComboBox *combo_descricao;
    QComboBox *combo_tipo;
    QLineEdit *edit_valor;
    QPushButton *bt_novo;
    QPushButton *bt_gravar;
    QPushButton *bt_excluir;
    QPushButton *bt_fechar;

    qint64 Despesa_Atual = 0;

    void Novo();
    void Gravar();
    void Excluir();
    // A description chosen in the list.
    void Escolher_Descricao(const QString &texto);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
};
