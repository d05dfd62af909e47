#pragma once
// The registers menus. Tform_menu_cadastro lists every register of the program and opens the
// one of the edition in use; Tform_menu_cadastro_pizza lists the pizza registers. A menu does no
// database work: it opens each register by its class name through the screen registry and comes
// back when the register closes.

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

class Tform_menu_cadastro : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_cadastro(QWidget *pai = nullptr);

    // One entry: its caption and the picture beside it (null for the entries without one).
    struct Entrada {
        QLabel *rotulo = nullptr;
        QLabel *imagem = nullptr;
        void (Tform_menu_cadastro::*abrir)() = nullptr;
    };

    QLabel *lb_software;
    QLabel *img_fechar;
    QLabel *bt_grupos, *bt_produtos, *bt_pizza, *bt_materia_prima, *bt_taxa_entrega, *bt_clientes, *bt_funcionarios;
    QLabel *Label10, *Label1, *Label4, *Label7, *Label5, *bt_estoque, *lb_mais_vendidos;
    std::vector<Entrada> Entradas;

    void FormShow();
    void bt_gruposClick();
    void bt_produtosClick();
    void bt_pizzaClick();
    void bt_materia_primaClick();
    void bt_taxa_entregaClick();
    void bt_clientesClick();
    void bt_funcionariosClick();
    void Label10Click();
    void Label1Click();
    void Label4Click();
    void Label7Click();
    void Label5Click();
    void bt_estoqueClick();
    void lb_mais_vendidosClick();
    // A typed character: the digits 1 to 9 open their entries.
    bool FormKeyPress(QChar c);

    bool Store() const;
    // Whether the menu was hidden for the register it opened.
    bool Escondido() const { return escondido_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Hides the menu, opens the screen and shows the menu again.
    void abrir(const QString &tela);
    void corRotulo(QLabel *l, const QString &cor);
    bool escondido_ = false;
};

class Tform_menu_cadastro_pizza : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_cadastro_pizza(QWidget *pai = nullptr);

    QLabel *lb_software;
    QLabel *img_fechar;
    QPushButton *bt_tamanho, *bt_sabores, *bt_bordas, *BitBtn2, *BitBtn1, *bt_cadastro_pizza;

    void FormShow();
    void bt_tamanhoClick();
    void bt_saboresClick();
    void bt_bordasClick();
    void BitBtn2Click();  // "Alterar preço pizza"
    void BitBtn1Click();  // "Cadastro de promoções (App Delivery)"
    void bt_cadastro_pizzaClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
