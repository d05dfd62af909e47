#pragma once
// The stock entry without invoice ("Entrada de estoque") and its list dialog (print and cancel).

#include "catalogue/unit_procurar_produtos.h"
#include "people_purchases/entrada_estoque.h"
#include "people_purchases/unit_base_pessoas.h"
#include "shell/comum/unit_dialogos.h"

class QComboBox;
class QTableWidget;

class Tform_entrada_estoque : public TFormCadastroPessoa, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_entrada_estoque(QWidget *pai = nullptr);

    QLineEdit *edit_codigo, *edit_descricao, *edit_quant, *edit_qtd_embalagem, *edit_quant_total, *edit_unitario,
        *edit_custo_medio;
    QTableWidget *DBGrid1;
    QPushButton *bt_Novo, *bt_Gravar, *bt_produtos, *bt_imprimir, *bt_fechar;

    // The product being entered.
    Currency Estoque_Produto_Atual, Custo_Produto_Atual;

    void bt_NovoClick();
    void bt_GravarClick();
    void bt_produtosClick();
    void bt_imprimirClick();
    void edit_codigoExit();
    void edit_descricaoEnter();
    void edit_quantExit();
    void calular_custo_medio();
    // Enter in the unit cost: adds the line.
    void edit_unitarioEnter();
    // Del in the grid.
    void Excluir_Linha();
    const std::vector<TLinhaEntrada> &Linhas() const { return linhas_; }

    QString Modo_Busca_Produto() const override { return QStringLiteral("ENTRADA_ESTOQUE"); }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrarLinhas();
    // The entry boxes blanked, no current product, the focus on the code.
    void limparEntrada();
    // The product of the code box becomes the current one (boxes, stock and cost).
    std::optional<TProdutoEntrada> lerProduto();
    std::vector<TLinhaEntrada> linhas_;
    // A line was just added and nothing typed since: the code box waits for the next product.
    bool aguardandoCodigo_ = false;
};

class Tform_entrada_estoque_imprimir : public QDialog {
    Q_OBJECT
public:
    explicit Tform_entrada_estoque_imprimir(QWidget *pai = nullptr);
    QComboBox *combo_entradas;
    QPushButton *bt_imprimir, *bt_cancelar, *bt_fechar;
    void Preencher();
    void bt_imprimirClick();
    void bt_cancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
