#pragma once
// The payment dialogs of a table before its closing: the partial payments screen (map key F10)
// and the order-pad road (key F11): the options dialog, the open pads list, the pad collection
// dialog and the pad payment screen.

#include "floor/pagamento_parcial.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class Tform_mesas;

// "Pagamento Parcial": an amount paid on an open table by one payment method.
class Tform_pagto_parcial : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pagto_parcial(QWidget *pai = nullptr);
    QComboBox *combo_mesa = nullptr;
    QComboBox *combo_forma_pagto = nullptr;
    QLineEdit *edit_valor = nullptr;
    QLabel *lb_total = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *bt_confirmar = nullptr;
    QPushButton *bt_voltar = nullptr;

    void FormShow();
    void combo_mesaChange();
    void combo_mesaExit();
    void Confirmar();
    void DBGrid1KeyDown();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void recarregar();
};

// "Selecione a opção:": "Comandas em aberto" or "Pagamento de comanda".
class Tform_opcao_comanda : public QDialog {
    Q_OBJECT
public:
    explicit Tform_opcao_comanda(QWidget *pai = nullptr);
    QListWidget *lista = nullptr;
    void Executar();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// "COMANDAS EM ABERTO".
class Tform_consultar_comandas : public QDialog {
    Q_OBJECT
public:
    explicit Tform_consultar_comandas(QWidget *pai = nullptr);
    QTableWidget *DBGrid1 = nullptr;
};

// "INFORME OS NÚMEROS DAS COMANDAS": pads of one table gathered for one payment.
class Tform_mesas_fechar_comanda : public QDialog {
    Q_OBJECT
public:
    explicit Tform_mesas_fechar_comanda(QWidget *pai = nullptr);
    QLineEdit *Edit1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *lb_total = nullptr;
    QPushButton *bt_iniciar = nullptr;
    std::vector<TComandaMesa> comandas;

    void Edit1KeyDown();
    void DBGrid1KeyDown();
    void Iniciar_Pagamento();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrar();
};

// The payment of the gathered pads: tenders until they reach the amount due.
class Tform_pagto_comanda : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pagto_comanda(QWidget *pai = nullptr);
    QPlainTextEdit *memo_comandas = nullptr;
    QLabel *lb_total_ = nullptr;  // Hint (tooltip): the amount due, "##,##0.00"
    QComboBox *combo_forma_pagto = nullptr;
    QLineEdit *edit_valor = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *lb_troco = nullptr;
    QPushButton *bt_voltar = nullptr;
    std::vector<TComandaMesa> comandas;
    std::vector<TTenderComanda> tenders;

    void Preparar(const std::vector<TComandaMesa> &pads, Currency total);
    void edit_valorKeyDown();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
