#pragma once
// What the sales order and the quote screens have in common: a registered customer and a
// salesperson in the header, item lines on the shared item grid typed through a row editor laid
// over the current row (catalogue products, through the product search, or manual lines), the
// discounts and the addition, and the totals with the margin against the items' cost. Each screen
// adds its own columns, footer boxes and buttons, and its own new/load/save.

#include "catalogue/unit_procurar_produtos.h"
#include "sales/unit_rotulo_valor.h"
#include "sales_documents/pedido_venda.h"
#include "shell/controles/unit_digitacao_manual.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/controles/unit_grade_itens.h"
#include "shell/comum/unit_dialogos.h"

#include <QDialog>

#include <vector>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

class TTelaDocumentoItens : public QDialog, public TDestinoBuscaProduto, public TDestinoItemManual {
    Q_OBJECT
public:
    // The screen as it stands holds nothing unsaved: just cleared, loaded or saved.
    void marcarSemPendencia() { digitacao_.Marcar(); }
    // Header.
    QLineEdit *edit_cliente, *edit_cnpj, *edit_uf, *edit_emissao, *edit_numero_dav;
    QComboBox *combo_vendedor;
    // Items: the grid and its row editor in grid order.
    TGradeItens *mfg;
    QLineEdit *Edit_Codigo, *Edit_Descricao, *edit_inf_adicional, *Edit_Qtd, *edit_unidade, *edit_unitario, *edit_desconto,
        *edit_total;
    // Footer.
    QLineEdit *edit_obs, *edit_desconto_porcento, *edit_desconto_especie, *edit_acrescimo_especie;
    TRotuloValor *lb_tot_produtos, *lb_tot_servico, *lb_sub_total, *lb_total, *lb_lucro_porcento, *lb_lucro_especie;
    QPushButton *bt_novo = nullptr, *bt_gravar = nullptr, *bt_abrir = nullptr, *bt_excluir = nullptr, *bt_imprimir = nullptr,
                *Panel11 = nullptr, *Panel16 = nullptr, *bt_fechar = nullptr;

    // The row the editor writes back to (-1: the first free row) and the print-after-save mark.
    int Linha_Edicao = -1;
    bool Imprimir_Apos_Gravar = false;

    virtual void bt_novoClick() = 0;
    virtual void bt_gravarClick() = 0;
    virtual void bt_abrirClick() = 0;
    virtual void bt_excluirClick() = 0;
    virtual void bt_imprimirClick() = 0;

    void Config_Grid();
    int PROCURAR_LINHA();
    void Invisiveis();
    void mfgDblClick();
    void edit_clienteEnter();
    void edit_clienteExit();
    void Edit_CodigoExit();
    void Edit_DescricaoEnter();
    void Edit_QtdChange();
    void edit_unitarioExit();
    void Lancar_GRID();
    void Calcular_Total_Produto();
    // The footer's discount and surcharge refused by name when one is no number; true when refused.
    bool Rodape_Recusado();
    void Panel11Click();
    void Panel16Click();
    // The salesperson list read again, for a save that found no salesperson in the choice (one
    // registered since the screen opened, here or on another station): the choice is kept, and a
    // blank one over a list that was empty takes the first salesperson, as the customer's Enter does.
    void Reler_Vendedores();

    // The grid lines as their cells hold them (every row, blank ones included).
    std::vector<TLinhaPedido> Linhas() const;

    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;
    void Receber_Item_Manual(const ItemManual &item) override;

    // Esc and "Fechar (ESC)" ask before a document typed and not saved is dropped.
    void reject() override;

protected:
    // What differs between the screens' shared parts.
    struct TFormato {
        QString objeto, titulo;
        std::vector<TColunaGrade> colunas;
        int linhas = 0;                 // item rows before the grid grows
        int colunaCusto = 0, colunaTipo = 0;
        QString hintClientes;           // the customer search's request word
        QString hintManual;             // the manual entry's request word (empty: none)
        const TChaveIni *iniUnitario = nullptr;  // the setting that opens the unit price to typing
        int twipsInfAdicionalCrescida = 4040;    // the additional information's width once the grid grows
    };
    TTelaDocumentoItens(QWidget *pai, TFormato formato);

    // The layout the constructor started: title, header and grid; the screen adds its footer.
    QBoxLayout *layoutTela() const { return layout_; }
    // The shared footer: observation, the three amount boxes and the total labels, in `grade`
    // from `coluna` on; the labels are laid by the screen (it may add some of its own).
    TRotuloValor *rotuloTotal(const QString &nome);
    QPushButton *botao(QBoxLayout *linha, const QString &nome, const QString &texto, std::function<void()> acao);
    // The remaining set-up, once the screen has made its own controls: the row editor (with
    // the screen's extra boxes after the eight), the field order for Enter, the lists that change
    // only with Up and Down, and the box Ctrl+Enter goes to.
    void concluir(const std::vector<QWidget *> &extrasEditor, std::vector<QWidget *> ordemCampos,
                  std::vector<QComboBox *> soSetas, QWidget *aposCtrlEnter);

    // The reset shared by "Novo": labels, boxes, salespeople, grid, date, the number shown, the
    // focus and the unit price box.
    void limparTela(qint64 numeroMostrado);
    void mostrarTotal(TRotuloValor *r, Currency v);
    void aplicarCliente(const TClientePedido &c);
    void escolherVendedor(const QString &vendedor);
    // A saved document on the screen: customer (and its document and state), salesperson,
    // observation, the three amount boxes, the captions of the totals and the lines, each in the
    // first free row. Dates, number and Hints are the caller's.
    void carregarDocumento(const TPedidoSalvo &p);
    void proximoCampo(QWidget *de);
    static int sobreSombra3(QDialog &dialogo);
    static int abrirSobreSombra3(const QString &tela, QWidget *pai);

    // Hooks for the screens' own columns and keys.
    virtual void aoAbrirEditor(int) {}
    virtual void aoLancarLinha(int) {}
    virtual void aoPreencherLinha(int, const TLinhaPedido &) {}
    // A row's operation; without an operation column every line is a sale.
    virtual QString operacaoDaLinha(int) const { return kOperacaoSaida; }
    virtual void aoCalcularTotais(const TTotaisPedido &) {}
    // Enter in the line discount box: the line goes to the grid unless the screen has a box after it.
    virtual void enterNoDesconto() { Lancar_GRID(); }
    virtual void aoEntrarNaQuantidade() {}
    // Enter in one of the screen's own boxes; true when taken (else Enter goes to the next field).
    virtual bool enterProprio(QObject *) { return false; }
    // Function keys past F6; true when taken.
    virtual bool teclaPropria(int) { return false; }

    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    TFormato formato_;

private:
    QBoxLayout *layout_;
    std::vector<QWidget *> ordemCampos_;
    std::vector<QComboBox *> soSetas_;
    QWidget *aposCtrlEnter_ = nullptr;
    bool mostrada_ = false;
    TDigitacaoPendente digitacao_{*this};
};
