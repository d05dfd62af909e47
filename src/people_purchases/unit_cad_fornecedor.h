#pragma once
// The supplier register ("Cadastro de Fornecedor", local database only) and the supplier search.
// The register's New runs when it is created, so that an opener (the purchase XML import) may
// fill it before showing it. Every pick of the search leaves the code in
// Pessoas().Retorno_Pesquisa; "CAD_FORNECEDOR", "CONTAS_PAGAR" and "NF_COMPRA" also hand the
// supplier to their opener and close; any other mode keeps the dialog open.

#include "people_purchases/pessoas.h"
#include "people_purchases/unit_base_pessoas.h"

class QComboBox;
class QPlainTextEdit;

class Tform_cad_fornecedor : public TFormCadastroPessoa, public TDestinoPesquisa {
    Q_OBJECT
public:
    explicit Tform_cad_fornecedor(QWidget *pai = nullptr);

    QLineEdit *edit_codigo, *edit_nome, *edit_reduzido, *Mask_CNPJ, *edit_inscricao_estadual, *Mask_CEP, *Edit_Endereco,
        *edit_numero, *Edit_Bairro, *edit_uf, *edit_Complemento, *Edit_Email, *edit_telefone;
    QComboBox *combo_cidade;
    QPlainTextEdit *memo_obs;

    void bt_novoClick();
    void bt_gravarClick();
    void bt_procurarClick();
    void bt_excluirClick();
    void edit_codigoExit();
    void edit_ufExit();

    QString Modo_Pesquisa(const QString &tela) const override;
    void Responder_Pesquisa(const QString &tela, const QString &modo, const QString &codigo, const QString &nome) override;
};

class Tform_procurar_fornecedor : public TFormPesquisaPessoa {
    Q_OBJECT
public:
    explicit Tform_procurar_fornecedor(QWidget *pai = nullptr, TDestinoPesquisa *destino = nullptr);

protected:
    void Responder(const QString &codigo) override;
};
