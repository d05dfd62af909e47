#pragma once
// The cash movement summary: the current business day or a range of business dates, one operator
// or all, the ten method totals and their sum; "Imprimir" prints the 40-column movement report.
// A Ctrl-click on "Processar" or "Imprimir" narrows the receipts of that run to non-fiscal ones,
// an Alt-click to fiscal ones; F7 and F8 run the fiscal-only "Processar" and "Imprimir" for a
// desktop that keeps Alt-click for itself.

#include "cash_finance/resumo_movimento.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tform_movimento_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_movimento_caixa(QWidget *parent = nullptr);

    QRadioButton *rb_atual;
    QRadioButton *rb_periodo;
    QLineEdit *edit_data_inicial;
    QLineEdit *edit_data_final;
    QComboBox *combo_operador;
    QPushButton *bt_processar;
    QPushButton *bt_todos;  // "..."
    QLineEdit *edit_dinheiro, *edit_aplicativos, *edit_cartao, *edit_pix, *edit_transferencia, *edit_boleto,
        *edit_pendente, *edit_ifood_cartao, *edit_cortesia, *edit_ticket, *edit_total;
    QPushButton *bt_imprimir;
    QPushButton *bt_voltar;

    // The fiscal filter of the next run (set by a Ctrl- or Alt-press on the two buttons).
    TFiltroFiscal Filtro_CF = TFiltroFiscal::Nenhum;
    QString Data_Movimento_Atual;  // dd/mm/yyyy, from the business-day record at show

    // False when the period was refused (its message told).
    // `comAviso`: the operator asked (a period's totals can take a while).
    bool processar(bool comAviso = false);
    void imprimir();
    void todosOperadores();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    bool filtro(TFiltroMovimento &f);
};
