#pragma once
// The pizza builder's five dialogs: size, flavour count, flavours, borders and extras, quantity
// and note. Each is created when the previous one advances and shown over a dimming overlay;
// "Voltar" and Esc close only the current one, so the previous one keeps its choices. The last one
// hands the pizza to the screen that opened the chain (Lancar_Pizza).

#include "sales/pizza.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// Opens the chain for the screen; returns when the pizza was handed over or the operator backed
// out of the first step. True when a pizza was handed over.
bool Lancar_Pizza(TDestinoPizza &destino, QWidget *pai);

// The progress picture of the flavour step, drawn: a pizza cut in n slices with k filled, or a
// whole one when done.
class TImagemProgresso : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // "img_<n>sabor_<k>", "img_sabor_concluido", or empty (blank picture).
    void Definir(const QString &nome);
    QString Nome() const { return nome_; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString nome_;
};

class Tform_tamanho : public QDialog {
    Q_OBJECT
public:
    explicit Tform_tamanho(QWidget *pai = nullptr);
    QComboBox *combo_tamanho = nullptr;
    QLabel *lb_fatias = nullptr;
    QLabel *lb_sabores = nullptr;
    QPushButton *bt_avancar = nullptr;
    QPushButton *bt_voltar = nullptr;
    void Atualizar_Rotulos();
    void Avancar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

class Tform_quantos_sabores : public QDialog {
    Q_OBJECT
public:
    explicit Tform_quantos_sabores(QWidget *pai = nullptr);
    QPushButton *botoes[4] = {};

protected:
    void showEvent(QShowEvent *e) override;
};

class Tform_pizza : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pizza(QWidget *pai = nullptr);
    QLabel *Label1 = nullptr;   // "Escolha <n> sabores: PIZZA <size>"
    QLabel *Label4 = nullptr;   // flavours missing
    QLabel *lb_fatias = nullptr;
    QLabel *lb_preco = nullptr;
    QComboBox *combo_categoria = nullptr;
    QLineEdit *edit_sabor = nullptr;
    QTableWidget *DBGrid_Aguardando = nullptr;
    TImagemProgresso *Image1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *bt_avancar = nullptr;
    QPushButton *bt_voltar = nullptr;
    QPushButton *bt_novo = nullptr;

    // The list as shown.
    const std::vector<TSaborLista> &Linhas() const { return linhas_; }
    void Listar_Categoria();
    void Listar_Nome();
    void Listar_Codigo();
    void Escolher(int linha);
    void Novo();
    void Avancar();
    void Voltar();
    // The whole chain finished (the pizza was handed over).
    bool Finalizada() const { return finalizada_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void mostrar(std::vector<TSaborLista> linhas);
    std::vector<TSaborLista> linhas_;
    bool finalizada_ = false;
};

class Tform_adicionais_pizza : public QDialog {
    Q_OBJECT
public:
    Tform_adicionais_pizza(Currency valorPizza, QWidget *pai = nullptr);
    QLineEdit *edit_busca = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *lb_valor_pizza = nullptr;
    QLabel *lb_adicional = nullptr;
    QLabel *lb_valor_total = nullptr;
    QPushButton *bt_avancar = nullptr;
    QPushButton *bt_voltar = nullptr;

    const std::vector<TBordaLista> &Linhas() const { return linhas_; }
    Currency Valor_Total() const { return total_; }
    void Listar();
    void Escolher(int linha);
    void Avancar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    Currency valorPizza_;
    Currency total_;
    std::vector<TBordaLista> linhas_;
};

class Tform_pizza_fim : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pizza_fim(QWidget *pai = nullptr);
    QLineEdit *edit_quantidade = nullptr;
    QToolButton *bt_mais = nullptr;
    QToolButton *bt_menos = nullptr;
    QPlainTextEdit *memo_obs = nullptr;
    QPushButton *bt_finalizar = nullptr;
    QPushButton *bt_voltar = nullptr;
    void Somar(int passo);
    void Finalizar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;
};
