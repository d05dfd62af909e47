/*
 * Lists the salespeople and stores the chosen short name in the shared
 * Venda_Comanda().Vendedor_Venda. Typing filters the list by name on each change; Enter on a
 * number searches by code instead and moves the focus to the list, where a second Enter confirms.
 * Each of these refills the same one-column grid through listar, whose first row becomes the
 * current one.
 */
#include "sales_documents/unit_selecionar_vendedor.h"

#include "floor/venda_comanda.h"
#include "sales_documents/pedido_venda.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/funcoes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
} // namespace

Tform_selecionar_vendedor::Tform_selecionar_vendedor(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_selecionar_vendedor"));
    setWindowTitle(QStringLiteral("Selecione o vendedor"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("Tform_selecionar_vendedor { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }"));
    resize(380, 420);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Selecione o vendedor"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(titulo);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    v->addWidget(Edit1);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGrid1, 1);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    listar(QStringLiteral("select reduzido from funcionarios where funcao = 'VENDEDOR' order by cd_funcionario"), {});
}

// Runs the query before touching the grid, so a failed query leaves the previous rows in place. A
// lost connection is passed on to the caller; other database errors end here without a message.
void Tform_selecionar_vendedor::listar(const QString &sql, const QVariantList &valores) {
    std::unique_ptr<TConsulta> q;
    try {
        q = Abrir_Consulta(sql, valores);
    } catch (const ErroBanco &e) {
        if (e.conexaoPerdida()) throw;
        return;  // the list stays as it was
    }
    DBGrid1->setRowCount(0);
    for (q->First(); !q->Eof(); q->Next()) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        DBGrid1->setItem(r, 0, new QTableWidgetItem(q->Fields(0).AsString().trimmed()));
    }
    // A current row is set at once, so Enter on the list has something to choose without any arrow
    // key.
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 0);
}

// An empty field gives the pattern "%%", which brings back every salesperson that has a short
// name.
void Tform_selecionar_vendedor::Edit1Change() {
    // As typed: the filter tells upper from lower case as the database's LIKE does.
    listar(QStringLiteral("select reduzido from funcionarios where reduzido like cast(? as varchar(252)) and funcao = 'VENDEDOR' "
                          "order by cd_funcionario"),
           {QLatin1Char('%') + Edit1->text() + QLatin1Char('%')});
}

// Acts only on a number; with any other text the list filtered by Edit1Change stays and the focus
// does not move.
void Tform_selecionar_vendedor::Edit1Enter() {
    if (!E_Numero(Edit1->text().trimmed())) return;
    const QString codigo = Codigo_Pedido_Seis(Edit1->text());
    // Writing the normalised code would otherwise fire textChanged, and Edit1Change would run a
    // name search for the digits.
    const QSignalBlocker bloqueio(Edit1);
    Edit1->setText(codigo);
    listar(QStringLiteral("select reduzido from funcionarios where codigo = ? and funcao = 'VENDEDOR'"), {codigo});
    if (DBGrid1->rowCount() == 0) {
        // With no match the focus stays here and the code is selected, ready to be typed over.
        Edit1->selectAll();
        return;
    }
    DBGrid1->setFocus();
}

// With no current row the dialog still closes as accepted, and the salesperson stays as it was.
void Tform_selecionar_vendedor::DBGrid1Enter() {
    const int r = DBGrid1->currentRow();
    if (r >= 0 && DBGrid1->item(r, 0)) Venda_Comanda().Vendedor_Venda = DBGrid1->item(r, 0)->text().trimmed();
    accept();
}

void Tform_selecionar_vendedor::keyPressEvent(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (k->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        return;
    }
    QDialog::keyPressEvent(k);
}

bool Tform_selecionar_vendedor::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Down is taken over only in Edit1, where it jumps to the list; inside the grid it must
        // keep moving between rows.
        if (k->key() == Qt::Key_Escape || (objeto == Edit1 && k->key() == Qt::Key_Down)) {
            keyPressEvent(k);
            return true;
        }
        if (enter(k)) {
            if (objeto == Edit1) Edit1Enter();
            else DBGrid1Enter();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
