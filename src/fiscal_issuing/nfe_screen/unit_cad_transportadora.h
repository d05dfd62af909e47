#pragma once
// The carrier register ("Cadastro de Transportadora"): new, save, delete and load by name. It
// leaves the name of the carrier it last saved in the note's transport cell, so that the payment
// and transport page selects it when the register closes.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tform_cad_transportadora : public QDialog {
    Q_OBJECT
public:
    explicit Tform_cad_transportadora(QWidget *pai = nullptr);

    QComboBox *combo_nome;
    QLineEdit *edit_codigo, *edit_endereco, *edit_cidade, *edit_uf, *edit_placa, *edit_uf_placa, *edit_cnpj, *edit_rg, *edit_telefone;
    QPushButton *bt_novo, *bt_gravar, *bt_excluir, *bt_fechar;

    qint64 Codigo() const { return codigo_; }

    void bt_novoClick();
    void bt_gravarClick();
    void bt_excluirClick();
    void combo_nomeClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    qint64 codigo_ = 0;
    bool mostrada_ = false;
};
