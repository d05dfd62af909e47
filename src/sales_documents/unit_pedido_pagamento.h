#pragma once
// The payment lines of a sales order (`Tform_pedidos_pagamento`): term in days, amount, method and
// due date per line, the open amount proposed for each new line; it confirms only when the lines
// add up exactly to the total, and then replaces the order's payment list with them. A "NOTA
// PENDENTE" line writes its receivable at once through the pending note; a line's note belongs to
// that line: a line deleted, refused or replaced, and every line of an entry closed without a
// confirmation, takes its receivable with it.

#include "sales_documents/pedido_venda.h"
#include "shell/controles/unit_grade_itens.h"

#include <QDialog>

#include <map>

class QComboBox;
class QLineEdit;
class QPushButton;
class TRotuloValor;

class Tform_pedidos_pagamento : public QDialog {
    Q_OBJECT
public:
    // `lista` is the order screen's payment list: read at the show, replaced on a confirmation.
    Tform_pedidos_pagamento(QWidget *pai, std::vector<TPagamentoPedido> &lista);
    ~Tform_pedidos_pagamento() override;

    // lb_total's caption "TOTAL R$ <amount>" and its Hint, the bare amount.
    void Definir_Total(Currency total);
    Currency Total() const;

    TRotuloValor *lb_total;
    TGradeItens *MFG_FPagto;
    QLineEdit *Edit_Prazo, *Edit_Valor, *mask_emissao;
    QComboBox *combo_pagamento;
    QPushButton *Panel7, *Panel8, *Panel9;
    int Linha_Edicao = -1;

    static const QStringList &Formas_Pagamento();
    static std::vector<TColunaGrade> Colunas_Grade();

    void MFG_FPagtoDblClick();
    void Edit_PrazoExit();
    void combo_pagamentoEnter();
    void mask_emissaoEnter();
    void Lancar_Linha();
    void Panel2Click();   // confirm
    void Panel3Click();   // start again
    // Sum of the amounts on the grid.
    Currency Valor_Processado_Orcamento() const;
    int PROCURAR_LINHA_FPAGTO();

    // The receivable keys of the notes of the confirmed lines (after an OK).
    std::vector<qint64> Notas_Confirmadas() const { return confirmadas_; }

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Config_Grid_FPagto();
    void removerNota(int linha);
    std::vector<TPagamentoPedido> &lista_;
    std::map<int, qint64> notas_;  // grid row -> receivable of its note
    std::vector<qint64> confirmadas_;
    bool mostrada_ = false;
    bool forma_recusada_ = false;  // a blank method was refused on this line
};
