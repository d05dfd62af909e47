#pragma once
// The small modal dialogs of the floor. Each lives for one showing; the answers go to Salao()
// (cover quantity, order-pad number, waiter) or into the database (item delete).

#include <QDialog>

class QComboBox;
class TPagamento;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "QUANTIDADE COUVERT": digits only; however it closes, Qtd_Couvert takes the box's number, 1
// when the box holds none.
class Tform_qtd_couvert : public QDialog {
    Q_OBJECT
public:
    explicit Tform_qtd_couvert(QWidget *pai = nullptr);
    QLineEdit *edit_qtd = nullptr;
    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

// "Nº COMANDA": Enter writes a number with six digits and closes; however it closes,
// Numero_Comanda_Mesa takes the box's text as it is.
class Tform_numero_comanda : public QDialog {
    Q_OBJECT
public:
    explicit Tform_numero_comanda(QWidget *pai = nullptr);
    QLineEdit *edit_numero = nullptr;
    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// "Lançamento confirmado!" with the line the caller fills and "OK".
class Tform_confirmacao_lancamento : public QDialog {
    Q_OBJECT
public:
    explicit Tform_confirmacao_lancamento(QWidget *pai = nullptr);
    QLabel *Label1 = nullptr;  // the title; the map appends the waiter's line
    QLabel *lb_descricao = nullptr;
    QPushButton *bt_ok = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// "ATENDENTE:": the waiters in a box that may also be typed in; Enter, F7 or "Confirmar (F7)"
// puts its text in Garcom_Selecionado.
class Tform_selecionar_garcom : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_garcom(QWidget *pai = nullptr);
    QComboBox *combo_garcom = nullptr;
    QPushButton *bt_confirmar = nullptr;
    void Confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// Item delete of the order-pad screen (Hint "COMANDA", the pad in Cd_Comanda_Atual) and of the
// counter sale (any other Hint, this workstation's buffer): by item number or product code.
class Tform_excluir_item : public QDialog {
    Q_OBJECT
public:
    explicit Tform_excluir_item(QWidget *pai = nullptr);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &h) { setToolTip(h); }
    QLineEdit *edit_item = nullptr;
    QPushButton *bt_confirmar = nullptr;
    // The pad lost its last item and is gone: the caller reloads its open pads.
    bool Comanda_Encerrada = false;
    void Confirmar();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// The consumption view of a table, filled by the tables map before it shows.
class Tform_consumo_mesa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_consumo_mesa(QWidget *pai = nullptr);
    QLabel *lb_mesa = nullptr;
    QPushButton *img_fechar = nullptr;
    QTableWidget *grid_itens = nullptr;      // Código, Descrição, Quant., Unitário R$, Total R$
    QTableWidget *grid_pagamentos = nullptr;  // Forma de Pagamento, Valor
    QLabel *lb_subtotal = nullptr;
    QLabel *lb_taxa = nullptr;
    QLabel *lb_parcial = nullptr;
    QLabel *lb_total_pagar = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// A dialog of the floor shown modally over dimming overlay `sombra` at `opacidade`.
int Exibir_Sobre_Sombra(QDialog &d, int sombra, int opacidade);

// The keypad entry of a closing's payment screen, checked before any tender: an entry that is no
// number ("12,0,5") is refused by the shell's rule, named "Valor recebido", and dropped, the focus
// going back to `foco`; taken as nothing it would have paid the whole bill. True when refused.
bool Recusar_Entrada_Pagamento(TPagamento &pag, QWidget *foco);
