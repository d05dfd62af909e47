/*
 * Lists the saved purchase invoices in a four-column grid and keeps the key of the one picked.
 * Showing the window loads the unfiltered list, and a change in either box reloads it through
 * Abrir_Lista, which refills linhas_ and the grid together so that grid row i is linhas_[i]. A
 * pick reads its invoice back by that row number and stores the key before the dialog is accepted.
 */
#include "people_purchases/unit_abrir_nota_compra.h"

#include "shell/controles/unit_botao_comando.h"
#include "shell/principal/navegacao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

Tform_abrir_nota_compra::Tform_abrir_nota_compra(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Notas Fiscais de Compra"));
    setFixedSize(1024, 600);
    auto *l1 = new QLabel(QStringLiteral("Por Fornecedor"), this);
    l1->setGeometry(8, 8, 300, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 28, 600, 26);
    auto *l2 = new QLabel(QStringLiteral("Por Número"), this);
    l2->setGeometry(620, 8, 200, 18);
    edit_numero = new QLineEdit(this);
    edit_numero->setObjectName(QStringLiteral("edit_numero"));
    edit_numero->setGeometry(620, 28, 200, 26);
    Digitar_Maiusculas(Edit1);
    Digitar_Maiusculas(edit_numero);

    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 62, 1008, 530);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Emissão"), QStringLiteral("Nº Nota"), QStringLiteral("Fornecedor"), QStringLiteral("Total R$")});
    // The widths add up to 992 in a grid 1008 wide, leaving 16 pixels for the frame and a scroll
    // bar.
    const int larguras[] = {80, 100, 737, 75};
    for (int i = 0; i < 4; ++i) DBGrid1->setColumnWidth(i, larguras[i]);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);

    // Each box filters on its own; the other box's filter is not kept.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { Abrir_Lista(FiltroNotaCompra::Fornecedor, t); });
    connect(edit_numero, &QLineEdit::textChanged, this, [this](const QString &t) { Abrir_Lista(FiltroNotaCompra::Numero, t); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    // Keys go to the focused child first, so the dialog watches these three to act on Esc, Enter
    // and Down before they do.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(edit_numero), static_cast<QWidget *>(DBGrid1)})
        w->installEventFilter(this);
}

void Tform_abrir_nota_compra::Abrir_Lista(FiltroNotaCompra filtro, const QString &texto) {
    linhas_ = Listar_Notas_Compra(filtro, texto);
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        const TLinhaListaNotaCompra &l = linhas_[static_cast<size_t>(i)];
        const QString celulas[] = {l.data_emissao.isValid() ? l.data_emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(), l.numero,
                                   l.fornecedor, l.total_nota.formatQ(2)};
        for (int c = 0; c < 4; ++c) {
            // The grid takes ownership of each item and deletes the one it replaces, so refilling
            // needs no clean-up.
            auto *item = new QTableWidgetItem(celulas[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
    }
    // With the first row current, Enter in the grid works straight away.
    if (!linhas_.empty()) DBGrid1->setCurrentCell(0, 0);
}

void Tform_abrir_nota_compra::DBGrid1DblClick() {
    const int linha = DBGrid1->currentRow();
    // An empty grid has current row -1, which must not index linhas_.
    if (linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
    const TLinhaListaNotaCompra &l = linhas_[static_cast<size_t>(linha)];
    if (l.numero.trimmed().isEmpty()) return;
    escolhida_ = l.cd_nota;
    accept();
}

void Tform_abrir_nota_compra::showEvent(QShowEvent *e) {
    Abrir_Lista();
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    // Only a main window wider than this dialog's 1024 pixels repositions it. The offsets are
    // added to that window's left and top because move takes screen coordinates for a top-level
    // window.
    if (principal && principal->width() > 1024)
        move(principal->geometry().left() + left_centro(principal->width(), width()),
             principal->geometry().top() + top_centro(principal->height(), height()));
    QDialog::showEvent(e);
    Edit1->setFocus();
}

bool Tform_abrir_nota_compra::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (objeto == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            DBGrid1DblClick();
            return true;
        }
        // Down in either box enters the list; returning true keeps the key from the box.
        if (objeto != DBGrid1 && k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
