#pragma once
// "Imprimir cupom": the consumer identification asked before an NFC-e or a SAT CF-e. The answers
// go to Consumidor_NFCe() when the dialog ends through Validar_Campos: an empty document
// (unidentified consumer) or a document whose check digits are right. Esc ends it with no
// answers, as an unidentified consumer.

#include <QDialog>

class QLineEdit;
class QPushButton;

class Tform_cpf_cnpj : public QDialog {
    Q_OBJECT
public:
    explicit Tform_cpf_cnpj(QWidget *parent = nullptr);

    QString Hint;  // the order number, as the opener passes it
    QLineEdit *Edit1 = nullptr;
    QLineEdit *edit_nome = nullptr;
    QLineEdit *edit_rua = nullptr;
    QLineEdit *edit_numero = nullptr;
    QLineEdit *edit_bairro = nullptr;
    QLineEdit *edit_cidade = nullptr;
    QPushButton *bt_confirmar = nullptr;  // Validar_Campos, as Enter on the city does

    void Validar_Campos();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// Shows overlay 3, asks for the consumer over it and hides it again.
void Identificar_Consumidor(qint64 pedido, QWidget *pai = nullptr);
