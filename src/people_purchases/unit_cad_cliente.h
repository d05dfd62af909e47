#pragma once
// The customer register ("Cadastro de Clientes"): the customer row (mirrored to the cloud copy)
// and its principal delivery address (local), the delivery addresses of the "Endereços" tab with
// Del, the district, state and city checks of a save, and the route to the customer on the map.

#include "people_purchases/pessoas.h"
#include "people_purchases/unit_base_pessoas.h"

class QComboBox;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;

class Tform_cad_cliente : public TFormCadastroPessoa {
    Q_OBJECT
public:
    explicit Tform_cad_cliente(QWidget *pai = nullptr);

    QTabWidget *PageControl1;
    QLabel *lb_nome, *lb_fantasia;
    QLineEdit *Edit_Codigo, *Edit_Nome, *edit_fantasia, *Mask_CPF, *Edit_RG, *Mask_CNPJ, *Edit_Insc_Est, *Mask_CEP,
        *Edit_Endereco, *edit_numero, *edit_uf, *edit_Complemento, *edit_ponto_referencia, *edit_recebedor, *edit_telefone,
        *edit_celular, *Edit_Email, *edit_limite, *edit_credito_icms, *edit_tx_entrega, *edit_data_cadastro, *Edit_Operador,
        *edit_senha;
    QComboBox *combo_classe, *edit_bairro, *combo_cidade, *combo_taxa_entrega;
    QRadioButton *op_ativo, *op_bloqueado;
    QPlainTextEdit *memo_obs;
    QTableWidget *DBGrid_Todos;
    QPushButton *Button2 = nullptr;

    // The customer the register comes up with when it opens (a screen that has one on it, as the
    // NF-e screen its note's); empty: a new customer.
    void Abrir_Com_Cliente(const QString &codigo) { codigoAoAbrir_ = codigo; }

    void bt_novoClick();
    void bt_gravarClick();
    void bt_procurarClick();
    void bt_excluirClick();
    void edit_codigoExit();
    // A code typed in the code box (Enter, or leaving it): loads that customer.
    void edit_codigoDigitado();
    void edit_ufExit();
    void edit_bairroClick();
    void combo_classeClick();
    void Button2Click();
    // Del in the address grid on the selected row.
    void Excluir_Endereco();
    // The addresses shown in the grid (their keys, in grid order).
    const std::vector<TEnderecoCliente> &Enderecos() const { return enderecos_; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void carregarEnderecos();
    std::vector<TEnderecoCliente> enderecos_;
    // The code of the customer on screen (the proposed one while it is new): what the code box
    // goes back to when a typed code is nobody's.
    QString codigoMostrado_;
    QString codigoAoAbrir_;
};
