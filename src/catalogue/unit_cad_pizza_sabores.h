#pragma once
// Tform_pizza_sabores: the pizza flavours register ("Cadastro de sabores das pizzas") with the
// flavour's price and surcharge per size.

#include "catalogue/pizzas.h"
#include "catalogue/unit_cadastro.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tform_pizza_sabores : public TFormCadastro {
    Q_OBJECT
public:
    explicit Tform_pizza_sabores(QWidget *pai = nullptr);

    QComboBox *combo_sabor;
    QLineEdit *edit_codigo;
    QComboBox *combo_categoria;
    QPlainTextEdit *memo_ingredientes;
    QRadioButton *op_ativo_sim;
    QRadioButton *op_ativo_nao;
    QTableWidget *DBGrid_Aguardando;  // Tamanho, Preço R$, Adicional R$
    QPushButton *Button1;             // "Resetar Tamanhos"
    QPushButton *bt_novo, *bt_gravar, *bt_excluir, *bt_fechar;

    void bt_novoClick();
    void combo_saborClick();
    void edit_codigoExit();
    void Reconstruir_Precos();  // category picked, "Resetar Tamanhos"
    void bt_gravarClick();
    void bt_excluirClick();

    // The grid's lines; a price or surcharge that is not a number counts as 0.
    std::vector<TPrecoTamanho> Precos() const;
    void Mostrar_Precos(const std::vector<TPrecoTamanho> &precos);
    qint64 Chave() const { return chave_; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void carregar(const TSaborPizza &s);
    qint64 chave_ = 0;
    QString nomeCarregado_;
    QString categoriaCarregada_;
};
