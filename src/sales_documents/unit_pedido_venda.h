#pragma once
// The sales order screen ("Pedido de Venda"): a registered customer, a salesperson, item lines on
// the shared item grid, each a sale ("Saída") or a return ("Entrada"), the discounts, the addition
// and the totals with the margin against the items' cost; the payment lines through
// Tform_pedidos_pagamento. The order list, the open-quote dialog, the customer and product
// searches and the manual entry reach it through its routines (bt_novoClick, carregar_nota,
// carregar_nota_orcamento, Edit_CodigoExit, Lancar_GRID) and its payment list.

#include "catalogue/unit_procurar_produtos.h"
#include "sales_documents/pedido_venda.h"
#include "shell/controles/unit_digitacao_manual.h"
#include "sales/unit_rotulo_valor.h"
#include "shell/controles/unit_grade_itens.h"

#include <QDialog>
#include <QLabel>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tform_pedido_venda : public QDialog, public TDestinoBuscaProduto, public TDestinoItemManual {
    Q_OBJECT
public:
    explicit Tform_pedido_venda(QWidget *pai = nullptr);
    ~Tform_pedido_venda() override;

    // The open screen (the global instance other dialogs write into); null when none.
    static Tform_pedido_venda *Atual();

    // "Gravar (F3)" and "Cancelar (F5)": the save and the cancel of the order; empty: "Em
    // desenvolvimento". The save's module sets them at its registration.
    static std::function<void(Tform_pedido_venda &)> Gravar_Pedido;
    static std::function<void(Tform_pedido_venda &)> Cancelar_Pedido;

    // Header.
    QLineEdit *edit_cliente, *edit_cnpj, *edit_uf, *edit_emissao, *edit_numero_dav;
    QComboBox *combo_vendedor;
    // Items: the grid and its row editor in grid order.
    TGradeItens *mfg;
    QLineEdit *Edit_Codigo, *Edit_Descricao, *edit_inf_adicional, *Edit_Qtd, *edit_unidade, *edit_unitario, *edit_desconto,
        *edit_total;
    QComboBox *combo_operacao;
    // Footer.
    QLineEdit *edit_obs, *edit_desconto_porcento, *edit_desconto_especie, *edit_acrescimo_especie;
    TRotuloValor *lb_tot_produtos, *lb_tot_servico, *lb_sub_total, *lb_devolucao, *lb_total, *lb_lucro_porcento, *lb_lucro_especie;
    QPushButton *bt_novo, *bt_gravar, *bt_abrir, *bt_excluir, *bt_imprimir, *Panel17, *bt_forma_pagamento, *Panel11, *Panel16,
        *bt_fechar;

    // The payment list (one record per payment line).
    std::vector<TPagamentoPedido> ClientDataSet1;
    // The quote a new order was loaded from (0: none), the row the editor writes back to (-1:
    // the first free row), the customer key found by the save and the print-after-save mark.
    qint64 Cd_Orcamento_Origem = 0;
    int Linha_Edicao = -1;
    qint64 Cd_Cliente_Pedido = 0;
    bool Imprimir_Apos_Gravar = false;
    // Pending notes (receivable keys) of the payment entry whose lines are in the payment list.
    std::vector<qint64> Notas_Pagamento;

    static std::vector<TColunaGrade> Colunas_Grade();
    static constexpr int kColunaCusto = 15, kColunaTipo = 16, kColunaOperacao = 8;

    void bt_novoClick();
    void carregar_nota(qint64 numero);
    void carregar_nota_orcamento(qint64 numero);
    void Edit_CodigoExit();
    void Lancar_GRID();
    void Calcular_Total_Produto();
    int PROCURAR_LINHA();
    void Config_Grid();
    void mfgDblClick();
    void Invisiveis();
    void edit_clienteEnter();
    void edit_clienteExit();
    void Edit_DescricaoEnter();
    void Edit_QtdChange();
    void Edit_QtdEnter();
    void edit_unitarioExit();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_abrirClick();
    void bt_imprimirClick();
    void Panel17Click();
    void bt_forma_pagamentoClick();
    void Panel11Click();
    void Panel16Click();

    // The payment dialog over the order's total (the Hint of lb_total). True when it confirmed:
    // the payment list then holds its lines and Notas_Pagamento its notes. The notes of the entry
    // before it are removed first: only the last confirmed entry's notes can reach the order.
    bool Pedir_Pagamento();
    // The confirmed entry is not going to be saved ("Deseja finalizar o pedido?" answered no):
    // its notes are removed.
    void Abandonar_Pagamento();

    // The grid lines as their cells hold them (every row, blank ones included).
    std::vector<TLinhaPedido> Linhas() const;

    QString Modo_Busca_Produto() const override { return kModoPedido; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;
    void Receber_Item_Manual(const ItemManual &item) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void proximoCampo(QWidget *de);
    void mostrarTotal(TRotuloValor *r, Currency v);
    void aplicarCliente(const TClientePedido &c);
    void preencherLinha(int linha, const TLinhaPedido &l);
    std::vector<QWidget *> ordemCampos_;
    bool mostrada_ = false;
};
