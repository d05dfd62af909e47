#pragma once
// The operation natures register ("Cadastro de Natureza de Operação"): description, CFOP and
// whether the nature serves sales notes (SAIDA) or purchase notes (ENTRADA). Local only; no
// search and no F4.

#include "people_purchases/unit_base_pessoas.h"

class QComboBox;
class QRadioButton;

class Tform_cad_natureza_operacao : public TFormCadastroPessoa {
    Q_OBJECT
public:
    explicit Tform_cad_natureza_operacao(QWidget *pai = nullptr);

    QComboBox *combo_natureza;
    QLineEdit *edit_cfop;
    QRadioButton *op_entrada, *op_saida;

    void bt_novoClick();
    void bt_gravarClick();
    void bt_excluirClick();
    void combo_naturezaClick();

protected:
    void showEvent(QShowEvent *e) override;
};
