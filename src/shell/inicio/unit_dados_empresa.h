#pragma once
// The company data screen: trade and legal names, CNPJ (with the fiscal CNPJ it gives), state
// registration, address, IBGE city code, telephone and the option text of the one company record
// of the business-day store. Offered after the login while the record is empty (a new
// installation) and kept in the system menu.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TArmazemMovimento;

class Tform_dados_empresa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_dados_empresa(TArmazemMovimento &armazem, QWidget *pai = nullptr);

    // The screen open right now, or null.
    static Tform_dados_empresa *Aberto();

    QLineEdit *edit_fantasia;
    QLineEdit *edit_razao;
    QLineEdit *edit_cnpj;
    QLabel *lb_cnpj_fiscal;
    QLineEdit *edit_ie;
    QLineEdit *edit_logradouro;
    QLineEdit *edit_numero;
    QLineEdit *edit_complemento;
    QLineEdit *edit_bairro;
    QLineEdit *edit_cidade;
    QComboBox *combo_uf;
    QLineEdit *edit_cep;
    QLineEdit *edit_codigo_cidade;
    QLineEdit *edit_telefone;
    QLineEdit *edit_inf_adicionais;
    QPushButton *bt_gravar;
    QPushButton *bt_cancelar;

    // Validates and stores; stays open with the faults told when something is wrong.
    void bt_gravarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void carregar();

    TArmazemMovimento &armazem_;
};
