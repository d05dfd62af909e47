#pragma once
// The NF-e's second page: its instalments, typed line by line until they reach the note's total,
// its transport data (carrier, freight, volumes, weights) and its complementary information. It
// starts from the note's instalment list and transport cells and writes them back: the
// instalments on "Finalizar (F3)", the transport data on every close.

#include "base/currency.h"
#include "shell/controles/unit_grade_itens.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tform_nota_fiscal_venda_pagamento : public QDialog {
    Q_OBJECT
public:
    explicit Tform_nota_fiscal_venda_pagamento(QWidget *pai = nullptr);

    // The note's total ("##,##0.00"), which the instalments must reach.
    void Definir_Total(const QString &total);
    QString Total() const { return totalHint_; }

    QLabel *lb_total;
    TGradeItens *MFG_FPagto;
    QLineEdit *Edit_Prazo, *Edit_Valor, *mask_emissao;
    QComboBox *combo_pagamento;
    QComboBox *combo_transportador, *combo_frete, *combo_lancamento;
    QLineEdit *edit_quant, *edit_especie, *edit_marca, *edit_peso_bruto, *edit_peso_liquido;
    QPlainTextEdit *memo_inf_complementar;
    QGroupBox *gb_parcelas;
    QPushButton *Panel2, *Panel3, *bt_cadastrar_Transportadora;

    int Linha_Editada = 0;  // the row being changed plus one; 0 for a new line

    void Config_Grid_FPagto();
    int PROCURAR_LINHA_FPAGTO();
    Currency Valor_Processado_Orcamento() const;
    void Invisiveis_pagto();
    void Desativar_PagtoAutomarico();
    void MFG_FPagtoDblClick();
    void Edit_PrazoExit();
    void Edit_ValorExit();
    void combo_pagamentoEnter();
    void mask_emissaoEnter();
    void Gravar_Linha();
    void Panel2Click();
    void Panel3Click();
    void bt_cadastrar_TransportadoraClick();
    void Carregar_Transportadoras();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void proximoCampo(QWidget *de);
    std::vector<QWidget *> ordem_;
    QString totalHint_ = QStringLiteral("0,00");
    bool mostrada_ = false;
    bool forma_recusada_ = false;  // a blank form was refused on this line
};
