/*
 * Lists a customer's delivery addresses as tall one-column rows and keeps the key of the one
 * picked. Carregar fills lista_ and the grid in the same order, so a grid row number is also the
 * index into lista_; sorting the grid alone would break that. Enter and a double click both end in
 * Escolher, which stores the key and accepts.
 */
#include "delivery/unit_enderecos.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

Tform_enderecos::Tform_enderecos(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_enderecos"));
    setWindowTitle(QStringLiteral("Endereços"));
    resize(700, 480);
    auto *v = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Endereço de entrega:")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setFixedHeight(30);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(110);
    DBGrid1->setWordWrap(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget{background:white;alternate-background-color:#F3F3F1;font-size:13pt;}"));
    v->addWidget(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { Escolher(linha); });
}

QString Tform_enderecos::Texto_Endereco(const TEnderecoEntrega &e) {
    // The five-argument arg fills its places in one pass, so a "%1" inside an address is not
    // expanded again. The middle line stays, empty, when complement and reference are both blank.
    return QStringLiteral("%1 %2, %3 - %4-%5").arg(e.endereco, e.numero, e.bairro, e.cidade, e.uf) + QLatin1Char('\r') +
           (e.complemento + QLatin1Char(' ') + e.ponto_referencia).trimmed() + QLatin1Char('\r') + QStringLiteral("Recebedor: ") +
           e.recebedor;
}

void Tform_enderecos::Carregar(qint64 cdCliente) {
    lista_ = Enderecos_Cliente(cdCliente);
    DBGrid1->setRowCount(static_cast<int>(lista_.size()));
    for (int i = 0; i < static_cast<int>(lista_.size()); ++i) {
        QString t = Texto_Endereco(lista_[i]);
        // The cell gets line feeds, while Texto_Endereco keeps returning carriage returns to its
        // other callers.
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        DBGrid1->setItem(i, 0, new QTableWidgetItem(t));
    }
    if (!lista_.empty()) DBGrid1->selectRow(0);
}

bool Tform_enderecos::Escolher(int linha) {
    // Enter with no current row arrives as -1 and is refused here, leaving the dialog open.
    if (linha < 0 || linha >= static_cast<int>(lista_.size())) return false;
    escolhido_ = lista_[linha].cd_desc;
    accept();
    return true;
}

void Tform_enderecos::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Escolher(DBGrid1->currentRow()); return;
    case Qt::Key_Escape:
    case Qt::Key_F4: return;  // swallowed: Alt+F4 must not close the list either
    default: QDialog::keyPressEvent(e);
    }
}
