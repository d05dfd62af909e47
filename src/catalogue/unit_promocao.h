#pragma once
// "Cadastro de Promoções": adds the ordering app's weekday promotions, an item (a product or any
// text) or a pizza, one row per ticked weekday, and deletes them from the grid with the Delete
// key. The store-wide switch "Ativada" / "Desativada" goes into every row at each save.

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"

#include <QByteArray>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tform_promocao : public TFormCadastro, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_promocao(QWidget *pai = nullptr);

    QRadioButton *op_produto, *op_pizza;
    // Item
    QLineEdit *edit_item_codigo, *edit_item_descricao, *edit_item_quant, *edit_item_obs, *edit_item_preco;
    QLabel *img_item;
    QPushButton *bt_add_img_item, *bt_remove_img_item;
    QCheckBox *op_item_dia[7];  // op_item_segunda .. op_item_domingo
    QComboBox *combo_item_tamanho, *combo_item_categoria;
    // Pizza
    QLineEdit *edit_pizza_descricao, *edit_pizza_quant, *edit_pizza_preco, *edit_pizza_obs;
    QLabel *img_pizza;
    QPushButton *Button2, *Button3;  // "Add." and "Remove" of the pizza
    QCheckBox *op_pizza_dia[7];
    QComboBox *combo_pizza_tamanho, *combo_pizza_categoria, *combo_pizza_ganhe_tamanho, *combo_pizza_ganhe_categoria;
    // Store-wide switch
    QRadioButton *op_ativada, *op_desativada;
    QTableWidget *DBGrid_Aguardando;  // TIPO, DIA, DESCRICAO, TAMANHO, QUANT, PRECO
    QPushButton *Button1, *bt_novo;   // "Gravar", "Novo"
    QLabel *img_sem_img;              // the placeholder, not shown
    QLabel *lb_redimensionando;
    QLabel *img_fechar;

    void bt_novoClick();
    void Button1Click();
    // Picks a picture file for the item (pizza: false) and puts it into the picture; false,
    // with the operator told, when no decoder reads it.
    bool Selecionar_Imagem(bool pizza, const QString &arquivo);
    void Remover_Imagem(bool pizza);
    // Enter in the item code box.
    void edit_item_codigoEnter();
    // The Delete key in the grid.
    void Excluir_Linha();

    // The bytes each kind's picture is saved with, and whether it is the placeholder.
    const QByteArray &Imagem(bool pizza) const { return pizza ? imgPizza_ : imgItem_; }
    bool Imagem_Padrao(bool pizza) const { return pizza ? padraoPizza_ : padraoItem_; }

    QString Modo_Busca_Produto() const override { return kModoPromocaoPizza; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void definirImagem(bool pizza, const QByteArray &bytes, bool padrao);
    void preencherLista(QComboBox *c, const QString &primeira, const QStringList &nomes);
    bool mostrado_ = false;
    QByteArray imgItem_, imgPizza_;
    bool padraoItem_ = true, padraoPizza_ = true;
};
