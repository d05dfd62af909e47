#pragma once
// The purchase invoice's instalments ("F. pagamento"): payment word, amount and optional due date
// added one by one to the instalment list the invoice screen holds (Nota_Compra()), the
// observation of the invoice, and "Finalizar" once the launched total covers the invoice total.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tform_pagamento_nf_compra : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pagamento_nf_compra(QWidget *pai = nullptr);

    // The invoice total as the caller shows it: caption "TOTAL DA NOTA R$ <total>", hint the total.
    void Definir_Total(const QString &total);

    QComboBox *combo_fpagto;
    QLineEdit *edit_valor, *mask_vecimento;
    QPlainTextEdit *Memo1, *memo_obs;
    QLabel *lb_total, *p_lancado;
    QPushButton *bt_reiniciar, *bt_finalizar, *bt_cancelar;

    void Adicionar_Parcela();
    void Calcular_Lancado();
    void bt_finalizarClick();
    void bt_reiniciarClick();
    // One line of the list: word in 17, "R$ " + amount in 14, then the date in 10 when given.
    static QString Linha_Parcela(const QString &fpagto, const QString &valor, const QString &vencimento);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
