#include "shell/controles/unit_selecionar_preco.h"

#include <QLabel>

Tform_selecionar_preco::Tform_selecionar_preco(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setFixedSize(410, 217);
    setStyleSheet(QStringLiteral("Tform_selecionar_preco { background: white; }"));
    auto *cabecalho = new QLabel(QStringLiteral("Selecione o preço"), this);
    cabecalho->setGeometry(0, 0, 410, 45);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 18px 'Liberation Sans';"));
    auto *l1 = new QLabel(QStringLiteral("Preço1"), this);
    l1->setGeometry(20, 60, 175, 22);
    auto *l2 = new QLabel(QStringLiteral("Preço2"), this);
    l2->setGeometry(215, 60, 175, 22);
    bt_preco1 = new TBotaoPreco(this);
    bt_preco1->setGeometry(20, 85, 175, 110);
    bt_preco2 = new TBotaoPreco(this);
    bt_preco2->setGeometry(215, 85, 175, 110);
    for (TBotaoPreco *b : {bt_preco1, bt_preco2}) {
        // Enter presses the price button that has the focus, as a click does.
        b->setAutoDefault(true);
        b->setStyleSheet(QStringLiteral("font: bold 22px 'Liberation Sans';"));
        connect(b, &QPushButton::clicked, this, [this, b] { escolher(b); });
    }
    // Named, not left to the window's first activation: an Enter typed as the chooser appears
    // already goes to the first price.
    bt_preco1->setFocus();
}

void Tform_selecionar_preco::escolher(TBotaoPreco *botao) {
    Hint = botao->Hint;
    accept();
}
