#pragma once
// Tform_pizza_precos: the weekday pizza prices ("Cadastro de preços por dia da semana"), and its
// search Tform_procurar_pizza, which finds a row by flavour name and loads it by code.

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procura.h"

class QComboBox;
class QLineEdit;
class QPushButton;

inline const QString kModoPizza = QStringLiteral("PIZZA");

class Tform_pizza_precos : public TFormCadastro, public TDestinoProcura {
    Q_OBJECT
public:
    explicit Tform_pizza_precos(QWidget *pai = nullptr);

    QComboBox *combo_sabor;
    QComboBox *combo_tamanho;
    QLineEdit *edit_dias[7];  // edit_seg .. edit_dom
    QLineEdit *edit_codigo;   // not shown: filled by the search
    QLineEdit *edit_custo;    // not shown
    QLineEdit *edit_venda;    // not shown
    QPushButton *bt_novo, *bt_gravar, *bt_procurar, *bt_excluir, *bt_fechar;

    void bt_novoClick();
    void edit_codigoExit();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_procurarClick();
    qint64 Chave() const { return chave_; }
    // The key of a new row (the product register has a routine of the same name).
    static qint64 Proximo_Codigo();

    QString Modo_Procura(const QString &) const override { return kModoPizza; }
    void Responder_Procura(const QString &tela, const QString &modo, const QString &codigo, const QString &descricao) override;

private:
    qint64 chave_ = 0;
};

class Tform_procurar_pizza : public TFormProcura {
    Q_OBJECT
public:
    explicit Tform_procurar_pizza(QWidget *pai = nullptr, TDestinoProcura *destino = nullptr);
    TDestinoProcura *Destino;
    // Enter in the box: every change has already searched.
    void Buscar_ENTER() override {}
    void DBGrid1DblClick() override;

protected:
    void Edit1Change() override;
    void showEvent(QShowEvent *e) override;
};
