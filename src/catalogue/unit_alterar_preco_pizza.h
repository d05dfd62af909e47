#pragma once
// Tform_alterar_preco_pizza: one price for every flavour of a pizza category in one size
// ("Alterar preço por tamanho e categoria").

#include "catalogue/unit_cadastro.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class Tform_alterar_preco_pizza : public TFormCadastro {
    Q_OBJECT
public:
    explicit Tform_alterar_preco_pizza(QWidget *pai = nullptr);

    QComboBox *combo_categoria;
    QComboBox *combo_tamanho;
    QLineEdit *edit_preco;
    QPushButton *bt_gravar, *bt_fechar;

    void bt_gravarClick();
};
