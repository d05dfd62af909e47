#pragma once
// The sales order screen ("Pedido de Venda"): a registered customer, a salesperson, item lines on
// the shared item grid, each a sale ("Saída") or a return ("Entrada"), the discounts, the addition
// and the totals with the margin against the items' cost; the payment lines through
// Tform_pedidos_pagamento. The order list, the open-quote dialog, the customer and product
// searches and the manual entry reach it through its routines (bt_novoClick, carregar_nota,
// carregar_nota_orcamento, Edit_CodigoExit, Lancar_GRID) and its payment list.

#include "sales_documents/unit_documento_itens.h"

#include <functional>

class QComboBox;
class QPushButton;

class Tform_pedido_venda : public TTelaDocumentoItens {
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

    // The line's operation, after the eight boxes of the row editor.
    QComboBox *combo_operacao;
    TRotuloValor *lb_devolucao;
    QPushButton *Panel17, *bt_forma_pagamento;

    // The payment list (one record per payment line).
    std::vector<TPagamentoPedido> ClientDataSet1;
    // The quote a new order was loaded from (0: none) and the customer key found by the save.
    qint64 Cd_Orcamento_Origem = 0;
    qint64 Cd_Cliente_Pedido = 0;
    // Pending notes (receivable keys) of the payment entry whose lines are in the payment list.
    std::vector<qint64> Notas_Pagamento;

    static std::vector<TColunaGrade> Colunas_Grade();
    static constexpr int kColunaCusto = 15, kColunaTipo = 16, kColunaOperacao = 8;

    void bt_novoClick() override;
    void carregar_nota(qint64 numero);
    void carregar_nota_orcamento(qint64 numero);
    void Edit_QtdEnter();
    void bt_gravarClick() override;
    void bt_excluirClick() override;
    void bt_abrirClick() override;
    void bt_imprimirClick() override;
    void Panel17Click();
    void bt_forma_pagamentoClick();

    // The payment dialog over the order's total (the Hint of lb_total). True when it confirmed:
    // the payment list then holds its lines and Notas_Pagamento its notes. The notes of the entry
    // before it are removed first: only the last confirmed entry's notes can reach the order.
    bool Pedir_Pagamento();
    // The confirmed entry is not going to be saved ("Deseja finalizar o pedido?" answered no):
    // its notes are removed.
    void Abandonar_Pagamento();


    QString Modo_Busca_Produto() const override { return kModoPedido; }

protected:
    void aoAbrirEditor(int linha) override;
    void aoLancarLinha(int linha) override;
    void aoPreencherLinha(int linha, const TLinhaPedido &l) override;
    QString operacaoDaLinha(int linha) const override { return mfg->Celula(linha, kColunaOperacao); }
    void aoCalcularTotais(const TTotaisPedido &t) override;
    void enterNoDesconto() override;
    void aoEntrarNaQuantidade() override { Edit_QtdEnter(); }
    bool enterProprio(QObject *objeto) override;
    bool teclaPropria(int tecla) override;
};
