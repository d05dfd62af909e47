#pragma once
// "Produtos mais vendidos": the featured products list. A code typed with Enter adds its product
// (a text that is no number opens the product search filtered by it); the Delete key removes the
// current entry.

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QLabel;

class Tform_mais_vendidos : public TFormCadastro, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_mais_vendidos(QWidget *pai = nullptr);

    QLineEdit *edit_codigo;
    QTableWidget *DBGrid1;  // "Código", "Nome", "Venda R$"
    QPushButton *bt_cancelar;  // "Voltar"
    QPushButton *bt_confirmr;  // "Excluir", not shown
    QLabel *img_fechar;

    void FormShow();
    // Enter in the code box: a number adds its product, any other text searches for it.
    void edit_codigoEnter();
    void Buscar_produto();
    // The Delete key in the grid (and the hidden "Excluir").
    void Remover();

    QString Modo_Busca_Produto() const override { return kModoMaisVendidos; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
