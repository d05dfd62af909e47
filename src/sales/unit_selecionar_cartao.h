#pragma once
// The card operator chooser of a CARTÃO tender: Enter answers OK with Fechamento().Bandeira_Cartao
// set; Esc closes without OK and leaves it as it was. With no operator registered it sends the
// operator to the card register and lists what was registered there.

#include <QDialog>

class QComboBox;

class Tform_selecionar_cartao : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_cartao(QWidget *pai = nullptr);
    QComboBox *combo_administradora = nullptr;
    void Carregar();
    void Confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
