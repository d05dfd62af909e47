#pragma once
// The employee register ("Cadastro de Funcionários") and the employee search. The search answers
// "LANC_FUNCIONARIO" (the closing screens charging a sale to an employee) with the nickname in
// Pessoas().Retorno_Pesquisa; any other mode hands the code to its opener, which for the register
// loads the employee.

#include "people_purchases/pessoas.h"
#include "people_purchases/unit_base_pessoas.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;

class Tform_cad_funcionarios : public TFormCadastroPessoa, public TDestinoPesquisa {
    Q_OBJECT
public:
    explicit Tform_cad_funcionarios(QWidget *pai = nullptr);

    QLineEdit *edit_codigo, *edit_nome, *edit_reduzido, *Mask_CPF, *Edit_RG, *Mask_CEP, *edit_endereco, *edit_numero,
        *edit_bairro, *edit_uf, *edit_complemento, *edit_email, *edit_telefone, *edit_comissao, *edit_senha;
    QComboBox *combo_cidade;
    QPlainTextEdit *memo_obs;
    QRadioButton *op_funcao[4];  // "Garçom", "Entregador", "Vendedor", "Outra"
    QCheckBox *check_excluir, *check_fechar_conta, *check_cad_produtos;

    void bt_novoClick();
    void bt_gravarClick();
    void bt_procurarClick();
    void bt_excluirClick();
    void edit_codigoExit();
    void edit_ufExit();

    QString Modo_Pesquisa(const QString &tela) const override;
    void Responder_Pesquisa(const QString &tela, const QString &modo, const QString &codigo, const QString &nome) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

class Tform_procurar_funcionario : public TFormPesquisaPessoa {
    Q_OBJECT
public:
    explicit Tform_procurar_funcionario(QWidget *pai = nullptr, TDestinoPesquisa *destino = nullptr);

protected:
    void Responder(const QString &codigo) override;
};

// Fills a city list for a state, keeping the typed city when there is one, else the first city.
void Preencher_Cidades(QComboBox *combo, const QString &uf);
