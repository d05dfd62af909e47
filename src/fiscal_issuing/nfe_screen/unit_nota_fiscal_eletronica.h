#pragma once
// The NF-e screen ("Nota Fiscal Eletrônica"): header, the item grid typed through its in-place
// boxes, the note's totals, the three loaders (a saved note, a quote, a sales order), the command
// panels with their keys, the payment and transport dialog, and the reprint, export and mail of
// a saved note. One screen is open at a time; the lists that fill it (saved notes, quotes, sales
// orders) are opened with it as their parent and reach it through Instancia().
//
// Grid rows are counted from 0, the first item row. Linha_Editada is the row open in the boxes
// plus one, 0 while the boxes hold a new item.

#include "catalogue/unit_procurar_produtos.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_grade_itens.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class NotaFiscal;

class Tform_nota_fiscal_eletronica : public QDialog, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_nota_fiscal_eletronica(QWidget *pai = nullptr);
    ~Tform_nota_fiscal_eletronica() override;

    // The screen open now, or null.
    static Tform_nota_fiscal_eletronica *Instancia();

    // The note's save-and-send, its cancellation and its correction letter are built apart and
    // set here at their registration; while one is empty its panel says "Em desenvolvimento".
    static std::function<void(Tform_nota_fiscal_eletronica &)> Gravar_Nota;
    static std::function<void(Tform_nota_fiscal_eletronica &)> Cancelar_Nota;
    static std::function<void(Tform_nota_fiscal_eletronica &)> Carta_Correcao;

    // The operator's answers the screen asks for with a box of its own (tests replace them).
    std::function<std::optional<QString>(const QString &titulo, const QString &pergunta, const QString &padrao)> Pedir_Texto;
    std::function<QString()> Escolher_Pasta;  // empty: given up

    // Header.
    QLineEdit *edit_cliente, *edit_cnpj, *edit_uf, *edit_emissao, *edit_numero_dav, *edit_chave, *edit_status;
    QComboBox *combo_vendedor, *combo_natureza, *combo_finalidade;
    // Totals.
    QLineEdit *edit_frete, *edit_total_produtos, *edit_icms_sub_valor, *edit_bc_icms_sub_total, *edit_valor_icms_total,
        *edit_bc_icms_total, *edit_seguro, *edit_outras_despesas, *edit_total_nota, *edit_total_desconto;
    // Items and their boxes, in grid column order.
    TGradeItens *mfg;
    QLineEdit *Edit_Codigo, *Edit_Descricao, *edit_inf_adicional, *Edit_Qtd, *edit_unidade, *edit_unitario, *edit_desconto, *edit_total,
        *edit_base_calc_icms, *edit_aliquota_icms, *edit_valor_icms, *edit_cfop, *edit_cst;
    // Command panels.
    QPushButton *bt_novo, *bt_gravar, *bt_abrir, *bt_excluir, *bt_imprimir, *Panel17, *bt_forma_pagamento, *bt_fechar,
        *bt_carta_correcao, *Panel22, *Panel24, *Panel11, *bt_cad_produto, *bt_cad_natureza;
    QLabel *lb_titulo;

    int Linha_Editada = 0;

    // The amount a total box holds for the save (edit_total_produtos, edit_total_nota, edit_total_desconto).
    static QString Hint(const QLineEdit *caixa);
    static void Definir_Hint(QLineEdit *caixa, const QString &valor);

    static std::vector<TColunaGrade> Colunas_Grade();

    // Loaders (after bt_novoClick).
    void carregar_nota(qint64 cd_nota);
    void carregar_nota_orcamento(qint64 cd_orcamento);
    void carregar_nota_pedido(qint64 cd_pedido);
    // "Abrir Orçamento" / "Abrir Pedido": a new note filled from the document, the screen emptied
    // only once the operator chose to make it (a document that has a note asks first).
    void Nova_Nota_Do_Orcamento(qint64 cd_orcamento);
    void Nova_Nota_Do_Pedido(qint64 cd_pedido);
    void Calcular_Total_Produto();
    // The typed totals (freight, insurance, taxes) refused by name when one is no number; true when refused.
    bool Totais_Recusados();
    // The grid's item rows, kColunasNfe cells each (empty rows included).
    std::vector<QStringList> Itens() const;
    // What the screen shows is stored as it stands (the save wrote the note, even when its
    // sending stopped after): Esc asks again only once something is typed over it.
    void Marcar_Gravada() { digitacao_.Marcar(); }

    // Commands.
    void bt_novoClick();
    void bt_gravarClick();
    void bt_abrirClick();
    void bt_excluirClick();
    void bt_imprimirClick();
    void Panel17Click();
    void bt_forma_pagamentoClick();
    void bt_carta_correcaoClick();
    void Panel22Click();
    void Panel24Click();
    void Panel11Click();
    void bt_cad_produtoClick();
    void bt_cad_naturezaClick();
    // Mails the note loaded in the first engine to the customer on screen.
    void Enviar_NFe_Email();

    // Grid and item entry.
    void Config_Grid();
    int PROCURAR_LINHA();
    void Lancar_GRID();
    void mfgDblClick();
    void Invisiveis();
    void Visiveis();
    void edit_clienteEnter();
    void edit_clienteExit();
    void Edit_CodigoExit();
    void Edit_DescricaoEnter();
    void Calcular_Linha();
    void edit_unitarioExit();
    void edit_valor_icmsEnter();
    void edit_cfopEnter();

    QString Modo_Busca_Produto() const override { return kModoNfe; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

    // Esc (once the item boxes are closed) and "Fechar (ESC)": a note typed, changed or loaded
    // from a quote or an order and not saved is dropped only after the question ("Não", its
    // default, keeps it).
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void novaNotaDeDocumento(bool orcamento, qint64 numero, bool comecarNova);
    void escreverLinha(int linha, const QStringList &celulas);
    // Loads the stored XML of the note on screen into the first engine; false when there is none.
    // The stored XML loaded into the engine for `acao` ("imprimir", "exportar"); false, the
    // operator told why, when there is none to load.
    bool carregarXml(QByteArray *xml, bool *cancelada, const QString &acao);
    void proximoCampo(QWidget *de);
    std::vector<QWidget *> ordemCampos_;
    bool mostrada_ = false;
    TDigitacaoPendente digitacao_{*this};
};
