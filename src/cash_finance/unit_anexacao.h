#pragma once
// The bulk settlement ("Baixar Títulos"): one customer's open receivables in a grid, marked by a
// click on their rows, and one payment (Tform_pagamento_anexacao) that settles the marked ones.
// The mark lives in the row's items as data; the grey of a marked row only shows it.

#include "base/currency.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tform_anexacao : public QDialog {
    Q_OBJECT
public:
    explicit Tform_anexacao(QWidget *parent = nullptr);
    ~Tform_anexacao() override;
    // The open screen, which the customer search and the payment dialog reach.
    static Tform_anexacao *Atual();

    QString Hint;

    static constexpr int kLinhasIniciais = 19;  // title rows of an empty grid
    static constexpr int kColunas = 10;
    static constexpr int kColunaChave = 5;

    QLineEdit *edit_Cliente;
    QLineEdit *edit_codigo;
    QTableWidget *MFG;
    QLabel *lb_Total;
    QLabel *lb_Anexo;
    QPushButton *bt_novo;
    QPushButton *bt_procurar;
    QPushButton *bt_baixar;
    QPushButton *bt_fechar;

    void bt_NovoClick();
    void Carregar_Notas_01();
    void Procurar_Cliente();
    // Marks or unmarks the row, then works out the marked total.
    void MFGClick(int linha);
    void Baixar();

    bool Marcada(int linha) const;
    // The keys of the marked rows that hold a title, top to bottom.
    std::vector<qint64> Chaves_Marcadas() const;
    Currency Total_Marcado() const;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void montarGrade();
    void totais(Currency debito, Currency marcado);
    void marcar(int linha, bool marca);
    QWidget *foco_;
    Currency debito_;
};

class Tform_pagamento_anexacao : public QDialog {
    Q_OBJECT
public:
    // `anexacao`: the settlement screen whose marked titles this payment settles.
    explicit Tform_pagamento_anexacao(Tform_anexacao *anexacao, QWidget *parent = nullptr);

    QString Hint;
    QLabel *lb_valor;  // "Pagamento R$ ..."
    QComboBox *combo_administradora;
    QPushButton *bt_confirmar;

    // The payment's key once confirmed (0 before).
    qint64 Pagamento = 0;
    void Confirmar();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    Tform_anexacao *anexacao_;
};
