#pragma once
// The address dialog: a different address for the current delivery, or, with Hint
// "ALTERAR_ENDERECO", the customer's principal address changed for good (the customer's own
// address mirrored to the cloud, and one new principal row of CLIENTES_ENDERECOS). On OK the
// delivery block holds the address and Taxa() the fee the opener shows.

#include "base/currency.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class Tform_novo_endereco : public QDialog {
    Q_OBJECT
public:
    explicit Tform_novo_endereco(QWidget *pai = nullptr);
    QString Hint;

    QGroupBox *GroupBox1 = nullptr;
    QComboBox *Edit_Endereco = nullptr;
    QLineEdit *edit_numero = nullptr;
    QComboBox *edit_bairro = nullptr;
    QLineEdit *edit_cidade = nullptr;
    QLineEdit *edit_referencia = nullptr;
    QLineEdit *edit_complemento = nullptr;
    QLineEdit *edit_recebedor = nullptr;  // "Entregar a quem?"
    QLineEdit *edit_taxa = nullptr;       // "Taxa Entrega R$"
    QLineEdit *edit_torre = nullptr;      // hidden
    QLineEdit *edit_apartamento = nullptr;
    QLineEdit *edit_bloco = nullptr;
    QComboBox *combo_taxa = nullptr;      // hidden fee category
    QPushButton *bt_confirmar = nullptr;  // "Confirmar (F9)"
    QPushButton *bt_voltar = nullptr;     // "Voltar"

    // The confirm; false when it stopped (a message, a question answered no, a district register).
    bool Confirmar();
    // The fee field: "0,00", then the fee of the typed district.
    void Atualizar_Taxa();
    Currency Taxa() const { return taxa_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void formatarTaxa();
    bool gravarCliente();
    Currency taxa_;
};
