#pragma once
// The purchase invoice screen ("Nota Fiscal de Compra"): header, items typed on the shared item
// grid, totals, instalments (through Tform_pagamento_nf_compra), save, reopen, delete, and the
// stock release and reversal. The invoice list and the XML import fill this same screen through
// bt_novoClick, carregar_nota and Preencher_Nota.

#include "catalogue/unit_procurar_produtos.h"
#include "people_purchases/nota_compra.h"
#include "people_purchases/unit_base_pessoas.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_grade_itens.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tform_nota_fiscal_compra : public QDialog, public TDestinoBuscaProduto, public TDestinoPesquisa {
    Q_OBJECT
public:
    explicit Tform_nota_fiscal_compra(QWidget *pai = nullptr);

    // The import button's work ("Importar XML"); empty: "Em desenvolvimento". The import's own
    // module sets it at its registration and fills the screen with Preencher_Nota.
    static std::function<void(Tform_nota_fiscal_compra &)> Importar_Xml;
    // "Imprimir (F6)": the print of the invoice on screen; empty: "Em desenvolvimento".
    static std::function<void(Tform_nota_fiscal_compra &)> Imprimir_Nota;

    // Header.
    QLineEdit *edit_fornecedor, *edit_numero, *edit_serie;
    QComboBox *combo_natureza;
    // Totals panel.
    QLineEdit *mask_emissao, *mask_entrada;
    QLineEdit *edit_frete, *edit_seguro, *edit_desconto_total, *edit_outras_despesas, *edit_bc_icms_total, *edit_valor_icms_total,
        *edit_bc_icms_sub_total, *edit_icms_sub_valor, *edit_total_produtos, *edit_total_nota;
    QLabel *lb_importado;
    QPushButton *p_estoque;
    // The item grid and its editor boxes, in grid column order.
    TGradeItens *mfg;
    QLineEdit *Edit_Codigo, *Edit_Descricao, *edit_inf_adicional, *edit_codigo_fornecedor, *Edit_Qtd, *edit_unidade, *edit_unitario,
        *edit_desconto, *edit_total, *edit_bc_icms, *edit_icms_aliquota, *edit_icms_valor, *edit_cfop, *edit_cst;
    QPushButton *bt_novo, *bt_gravar, *bt_excluir, *bt_abrir, *bt_fechar, *bt_importar, *bt_imprimir, *bt_forma_pagamento;

    // The grid's column set (captions, widths in twips, alignments).
    static std::vector<TColunaGrade> Colunas_Grade();

    void bt_novoClick();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_abrirClick();
    void bt_importarClick();
    void bt_imprimirClick();
    void bt_forma_pagamentoClick();
    void p_estoqueClick();
    // Loads a saved invoice (after bt_novoClick).
    void carregar_nota(qint64 cd_nota);
    void Carregar_Nota(const QString &codigo) { carregar_nota(codigo.trimmed().toLongLong()); }
    // Shows an invoice that is not saved (an import): header, totals, items, instalments and
    // observation; `aviso` goes into lb_importado (empty: hidden). The screen stays a new invoice.
    void Preencher_Nota(const TNotaCompra &nota, const QString &aviso = {});
    // The invoice as the screen holds it.
    TNotaCompra Nota_Na_Tela() const;

    void Montar_Grade();
    int Proxima_Linha();
    void mfgDblClick();
    void Edit_CodigoExit();
    void Edit_DescricaoEnter();
    void Edit_QtdChange();
    void edit_cfopEnter();
    void Adicionar_Item();
    void Excluir_Item();
    void Calcular_Totais();
    void edit_fornecedorEnter();
    void Aviso_Duplicada();

    QString Modo_Busca_Produto() const override { return kModoNfCompra; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;
    QString Modo_Pesquisa(const QString &tela) const override;
    void Responder_Pesquisa(const QString &tela, const QString &modo, const QString &codigo, const QString &nome) override;

    // Esc (once the item boxes are closed) and "Fechar (ESC)": a note typed, changed or imported
    // and not saved is dropped only after the question ("Não", its default, keeps it).
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Runs the instalments dialog with the invoice total; true on its mrOk.
    bool pedirPagamento();
    void botaoEstoque(bool liberada);
    void proximoCampo(QWidget *de);
    std::vector<QWidget *> ordemCampos_;
    bool mostrada_ = false;
    TDigitacaoPendente digitacao_{*this};
};
