#pragma once
// Tform_pizza_bordas: the pizza complements register ("Cadastro de complementos das pizzas").
// Each entry of the name list carries its row's key, so two complements of one name are each
// loaded, changed and deleted on their own; picking a size never reloads, so a stored
// complement's size can be changed.

#include "catalogue/unit_cadastro.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class Tform_pizza_bordas : public TFormCadastro {
    Q_OBJECT
public:
    explicit Tform_pizza_bordas(QWidget *pai = nullptr);

    QComboBox *combo_borda;
    QLineEdit *edit_preco;
    QComboBox *combo_tamanho;
    QRadioButton *op_ativo_sim, *op_ativo_nao;
    QRadioButton *op_check, *op_group, *op_quant;  // on a panel that is not shown
    QLineEdit *edit_descricao;                     // likewise
    QPushButton *bt_novo, *bt_gravar, *bt_excluir, *bt_fechar;

    void bt_novoClick();
    // Loads the complement of the picked list entry.
    void combo_bordaClick();
    void bt_gravarClick();
    void bt_excluirClick();
    qint64 Chave() const { return chave_; }

private:
    qint64 chave_ = 0;
};
