/*
 * Asks one question with two buttons; each click writes its word into the shared Fechamento()
 * state before accept() closes the dialog, so a caller that gets OK finds the answer already
 * there.
 */
#include "sales/unit_selecionar_cliente_funcionario.h"

#include "sales/pagamento.h"

#include <QHBoxLayout>
#include <QPushButton>

Tform_selecionar_cliente_funcionario::Tform_selecionar_cliente_funcionario(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("NOTA PENDENTE"));
    auto *h = new QHBoxLayout(this);
    Button1 = new QPushButton(QStringLiteral("Cliente"), this);
    Button2 = new QPushButton(QStringLiteral("Funcionário"), this);
    h->addWidget(Button1);
    h->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, [this] {
        Fechamento().Tipo_Nota_Pendente = QStringLiteral("CLIENTE");
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        Fechamento().Tipo_Nota_Pendente = QStringLiteral("FUNCIONARIO");
        accept();
    });
    // Enter or Space right after opening answers "Cliente".
    Button1->setFocus();
}
