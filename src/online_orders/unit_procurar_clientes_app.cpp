/*
 * Looks up app customers and hands the chosen one to the register window. Every change of the
 * search text runs a name search, and Enter can run a phone search instead; both results go
 * through mostrar(), which replaces the stored rows and the grid together. A choice is read back
 * from the stored rows by grid position, so the two must keep the same order. The event filter
 * routes Enter and Down before the box or the grid handles them, and the choice ends the dialog
 * with accept().
 */
#include "online_orders/unit_procurar_clientes_app.h"

#include "shell/controles/unit_enter_busca.h"

#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/unit_clientes_app.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/principal/navegacao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct TColunaBusca {
    const char *titulo;
    int largura;
    // Pointer to the customer's text field shown in this column. Null marks the one column without
    // a text field, which mostrar() fills from the number mac.
    QString TClienteApp::*campo;
};
// Headers, widths and cell contents all come from this table, so adding an entry adds a complete
// column and reordering entries reorders the grid.
const TColunaBusca kColunas[] = {
    {"Código", 80, nullptr},          {"Nome", 300, &TClienteApp::nome},
    {"Telefone", 200, &TClienteApp::telefone}, {"Rua", 350, &TClienteApp::rua},
    {"Nº", 70, &TClienteApp::numero},  {"Bairro", 200, &TClienteApp::bairro},
    {"Complemento", 300, &TClienteApp::complemento}, {"Cidade", 250, &TClienteApp::cidade},
    {"latitude", 200, &TClienteApp::latitude}, {"longitude", 200, &TClienteApp::longitude},
};

} // namespace

Tform_procurar_clientes_app::Tform_procurar_clientes_app(Tform_clientes_app *registro, QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint), registro_(registro) {
    setObjectName(QStringLiteral("form_procurar_clientes_app"));
    resize(1024, 768);
    setStyleSheet(QStringLiteral("#form_procurar_clientes_app { background: silver; }"));
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setStyleSheet(QStringLiteral("background: rgb(223,223,223); font-size: 20px; min-height: 34px;"));
    Button1 = new QPushButton(QStringLiteral("  X  "), this);
    // Keeps the button from acting as the dialog's automatic default, so Enter does not dismiss
    // the search.
    Button1->setAutoDefault(false);
    Button1->setMinimumHeight(38);
    h->addWidget(Edit1, 1);
    h->addWidget(Button1);
    v->addLayout(h);
    DBGrid1 = new QTableWidget(0, static_cast<int>(std::size(kColunas)), this);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: black; color: black; } "
                                          "QHeaderView::section { background: rgb(0,136,34); color: white; font-weight: bold; }"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
        DBGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kColunas[c].titulo)));
        DBGrid1->setColumnWidth(c, kColunas[c].largura);
    }
    v->addWidget(DBGrid1, 1);
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Typed in upper case, as the box shows it.
        if (t != t.toUpper()) {
            // setText() moves the cursor to the end, so its place is saved and restored: an "a"
            // typed between "J" and "O" leaves "JAO" with the cursor still at 2.
            const int pos = Edit1->cursorPosition();
            Edit1->setText(t.toUpper());
            Edit1->setCursorPosition(pos);
        }
    });
    connect(Edit1, &QLineEdit::textChanged, this, &Tform_procurar_clientes_app::Edit1Change);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &Tform_procurar_clientes_app::DBGrid1DblClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void Tform_procurar_clientes_app::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    while (principal && principal->parentWidget()) principal = principal->parentWidget()->window();
    // Climbs to the outermost window first. One wider than 1024 gets the search centred over it;
    // at 1024 or less, or with no parent, the search is maximized.
    if (principal && principal->width() > 1024) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        move(principal->geometry().left() + left_centro(principal->width(), width()),
             principal->geometry().top() + top_centro(principal->height(), height()));
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // Called directly because showing the window does not change the text, and without it the list
    // would keep its old content. Selecting the text lets the next key replace the old filter.
    Edit1Change();
    Edit1->selectAll();
    Edit1->setFocus();
}

// Grid row r must stay linhas_[r], since DBGrid1DblClick() finds the customer by that index.
// Sorting the grid by itself would select the wrong person.
void Tform_procurar_clientes_app::mostrar(std::vector<TClienteApp> linhas) {
    linhas_ = std::move(linhas);
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        const TClienteApp &c = linhas_[static_cast<size_t>(r)];
        // Odd records white, even ones light grey.
        const QColor fundo = r % 2 == 0 ? QColor(Qt::white) : QColor(243, 242, 241);
        for (int col = 0; col < DBGrid1->columnCount(); ++col) {
            // The first column shows mac, whereas the selection hands over id; the two are
            // separate fields. The table owns the new item and deletes the one it replaces.
            auto *item = new QTableWidgetItem(kColunas[col].campo ? c.*(kColunas[col].campo) : QString::number(c.mac));
            item->setBackground(fundo);
            item->setForeground(Qt::black);
            DBGrid1->setItem(r, col, item);
        }
    }
    // A current row from the start lets the choice work without first moving into the grid.
    if (!linhas_.empty()) DBGrid1->setCurrentCell(0, 0);
}

// When the search throws, mostrar() is not reached, so the previous rows stay under the notice.
void Tform_procurar_clientes_app::Edit1Change() {
    try {
        mostrar(Procurar_Clientes_App_Nome(Edit1->text()));
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem());
    }
}

void Tform_procurar_clientes_app::Edit1Enter() {
    if (!enter_) enter_ = new TEnterNaBusca(Edit1);
    enter_->Enter(
        [this] {
            const QString t = Edit1->text().trimmed();
            // The return value says whether Enter was used up as a phone search. Text that is not
            // a number gives false and leaves the rows alone; a number gives true, even when the
            // search failed and showed its notice.
            if (!E_Numero(t)) return false;
            try {
                mostrar(Procurar_Clientes_App_Telefone(t));
            } catch (const ErroBanco &e) {
                dialogos().aviso(e.mensagem());
            }
            Edit1->selectAll();
            return true;
        },
        [this] { DBGrid1DblClick(); });
}

void Tform_procurar_clientes_app::DBGrid1DblClick() {
    const int r = DBGrid1->currentRow();
    // An empty grid has current row -1, so nothing is chosen and the dialog stays open. An id of 0
    // is ignored in the same way.
    if (r < 0 || r >= static_cast<int>(linhas_.size())) return;
    const qint64 id = linhas_[static_cast<size_t>(r)].id;
    if (id == 0) return;
    // With any other Hint the dialog still closes as accepted, but hands nothing over.
    if (Hint == QLatin1String("CLIENTES")) {
        Pedidos_Online_Vars().Codigo_Selecionado = QString::number(id);
        if (registro_) {
            // Setting the text from code does not make the hidden box lose focus, so its exit
            // handler is called by hand to load the customer.
            registro_->edit_codigo->setText(QString::number(id));
            registro_->edit_codigoExit();
        }
    }
    accept();
}

void Tform_procurar_clientes_app::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_procurar_clientes_app::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Returning true consumes the key, so neither the widget nor the dialog acts on it a
        // second time. Other keys take their normal course.
        if (o == Edit1 && k == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        if (o == Edit1 && enter) {
            Edit1Enter();
            return true;
        }
        if (o == DBGrid1 && enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
