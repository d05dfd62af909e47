#pragma once
// The two-price chooser: the caller sets the captions of bt_preco1 and bt_preco2 to "R$ " + price,
// their Hint to the bare price and the form's Hint to the first price; the answer is the form's
// Hint. It closes only by one of the two buttons, clicked or pressed by Enter while it has the focus.

#include <QDialog>
#include <QPushButton>

class TBotaoPreco : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString Hint;
};

class Tform_selecionar_preco : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_preco(QWidget *parent = nullptr);
    QString Hint;
    TBotaoPreco *bt_preco1 = nullptr;
    TBotaoPreco *bt_preco2 = nullptr;

    void reject() override {}  // no cancel: Esc and the window's close do nothing

private:
    void escolher(TBotaoPreco *botao);
};
