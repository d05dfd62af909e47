/*
 * Declares a register window that is also a destination of the product search, which gets its mode
 * from Modo_Busca_Produto and answers through Responder_Busca_Produto.
 */
#pragma once
// Tform_pizza_tamanho: the pizza sizes register ("Cadastro de tamanhos das pizzas").

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class Tform_pizza_tamanho : public TFormCadastro, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_pizza_tamanho(QWidget *pai = nullptr);

    QComboBox *combo_tamanho;
    QLineEdit *edit_fatias;
    // The index counts from 0, so op[0] is op_1 and op[4] is op_5.
    QRadioButton *op[5];  // op_1 .. op_5
    QLineEdit *edit_venda;
    QLineEdit *edit_descricao;
    // Index 0 is edit_seg and index 6 is edit_dom.
    QLineEdit *edit_dias[7];  // edit_seg .. edit_dom
    QWidget *p_sugerir;
    QPushButton *bt_sugerir;
    QString Codigo_Sugerido;  // the suggestion's code (the button's Hint)
    QPushButton *bt_novo, *bt_gravar, *bt_excluir, *bt_fechar;

    void bt_novoClick();
    void combo_tamanhoClick();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_sugerirClick();

    qint64 Chave() const { return chave_; }
    const QString &Nome_Carregado() const { return nomeCarregado_; }

    QString Modo_Busca_Produto() const override { return kModoSugerirTamanho; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

private:
    // Starts at 0 while nomeCarregado_ starts empty; outside code can only read the pair.
    qint64 chave_ = 0;
    QString nomeCarregado_;
};
