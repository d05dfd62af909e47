#pragma once
// The quote screen ("Orçamento", DAV): a priced proposal for a registered customer with a
// salesperson, item lines (catalogue products or manual lines), the discounts and the addition,
// the payment condition, delivery term and validity, and the totals with the margin against the
// items' cost. Quotes are saved in the local database only; the open-quote dialog, the customer
// and product searches and the manual entry reach the screen through its routines
// (bt_novoClick, carregar_nota, Edit_CodigoExit, Lancar_GRID).

#include "sales_documents/unit_documento_itens.h"

class QComboBox;

class Tform_orcamento : public TTelaDocumentoItens {
    Q_OBJECT
public:
    explicit Tform_orcamento(QWidget *pai = nullptr);
    ~Tform_orcamento() override;

    // The open screen (the global instance other dialogs write into); null when none.
    static Tform_orcamento *Atual();

    QComboBox *combo_pagamento;
    QLineEdit *edit_prazo_entrega, *edit_validade;

    // The quote on the screen, 0 while new.
    qint64 Cd_Nota_Atual = 0;

    static std::vector<TColunaGrade> Colunas_Grade();
    static constexpr int kLinhasGrade = 23;  // item rows before the grid grows (24 with the header row)
    static constexpr int kColunaCusto = 8, kColunaTipo = 9;

    void bt_novoClick() override;
    void carregar_nota(qint64 numero);
    void bt_gravarClick() override;
    void bt_excluirClick() override;
    void bt_abrirClick() override;
    void bt_imprimirClick() override;

    QString Modo_Busca_Produto() const override { return kModoDav; }
};
