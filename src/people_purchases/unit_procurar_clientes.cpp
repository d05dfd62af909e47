/*
 * Searches customers while the user types and hands the chosen one back through Delivery() and
 * escolhido_. Each change of the text produces a new TBuscaClientes, which listar places in
 * TModeloClientes; the model then reads further pages as the grid scrolls. Double click and Enter
 * both end in Escolher, the one place that accepts the dialog. Hint has to be set before the
 * choice, since it decides whether Escolha_Pesquisa is written too.
 */
#include "people_purchases/unit_procurar_clientes.h"

#include "shell/controles/unit_enter_busca.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The rows behind the grid: a model rather than one widget per cell, so that every keystroke
// over a large register redraws only what is on screen.
class TModeloClientes : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Owns the rows read so far. Lista() returns a reference into it, so that reference must not
    // be kept across definir or fetchMore, which replace the object.
    TBuscaClientes busca;
    // The reset tells the view that all its indexes are void and drops the current row, which is
    // why listar selects the first row again afterwards.
    void definir(TBuscaClientes b) {
        beginResetModel();
        busca = std::move(b);
        endResetModel();
    }
    // The next page when the grid scrolls to the end of what was read.
    bool canFetchMore(const QModelIndex &p) const override { return !p.isValid() && busca.Tem_Mais(); }
    // Qt wants the new row range announced before the rows exist in the model, but its size is
    // known only after reading. The page is therefore read into a copy and moved in between the
    // two calls: going from 50 to 80 rows announces 50 to 79. A page with no rows announces
    // nothing, as the range would be invalid, yet the search is still replaced so Tem_Mais answers
    // from the latest read.
    void fetchMore(const QModelIndex &p) override {
        if (p.isValid()) return;
        TBuscaClientes proxima = busca;
        proxima.Ler_Mais();
        const int antes = static_cast<int>(busca.Linhas().size());
        const int depois = static_cast<int>(proxima.Linhas().size());
        if (depois > antes) beginInsertRows({}, antes, depois - 1);
        busca = std::move(proxima);
        if (depois > antes) endInsertRows();
    }
    int rowCount(const QModelIndex &p = {}) const override {
        return p.isValid() ? 0 : static_cast<int>(busca.Linhas().size());
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &i, int papel) const override {
        if (!i.isValid()) return {};
        const TClienteBusca &c = busca.Linhas()[i.row()];
        if (papel == Qt::DisplayRole) {
            switch (i.column()) {
            case 0: return c.codigo;
            case 1: return c.nome;
            case 2: return c.celular;
            default: return c.telefone;
            }
        }
        // Odd record numbers white, even the light grey, black text.
        if (papel == Qt::BackgroundRole) return QBrush(i.row() % 2 == 0 ? QColor(Qt::white) : QColor(0xF3F3F3));
        if (papel == Qt::ForegroundRole) return QBrush(Qt::black);
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
        // Same order as the columns in data(); the two must change together, along with
        // columnCount.
        static const char *const t[] = {"Código", "Nome", "Celular", "Telefone"};
        return QString::fromUtf8(t[s]);
    }
};

Tform_procurar_clientes::Tform_procurar_clientes(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Procurar Clientes"));
    resize(800, 500);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    bt_fechar = new QPushButton(QStringLiteral("  X  "), this);
    bt_fechar->setAutoDefault(false);
    bt_fechar->setFocusPolicy(Qt::NoFocus);
    h->addWidget(Edit1);
    h->addWidget(bt_fechar);
    v->addLayout(h);
    modelo_ = new TModeloClientes(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(modelo_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Celular stays in the model and is only hidden, so the column numbers used in data() and for
    // the stretched name column do not shift.
    DBGrid1->setColumnHidden(2, true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(DBGrid1);
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    enter_ = new TEnterNaBusca(Edit1);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // setText does not emit textEdited, so the upper-casing cannot call itself. It does move the
    // cursor to the end, hence the saved position, without which typing in the middle of a name
    // would jump.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = Edit1->cursorPosition();
        Edit1->setText(t.toUpper());
        Edit1->setCursorPosition(pos);
    });
    // Listens to textChanged so that text set by code searches as well; abrindo_ holds this back
    // while showEvent adjusts the text, as it runs its own opening search.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (abrindo_) return;
        listar(Clientes_Digitacao(t));
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { Escolher(i.row()); });
}

const std::vector<TClienteBusca> &Tform_procurar_clientes::Lista() const { return modelo_->busca.Linhas(); }

// Selecting the first row lets Enter choose it without touching the grid. With no results there is
// no current row, and Escolher gets -1.
void Tform_procurar_clientes::listar(TBuscaClientes busca) {
    modelo_->definir(std::move(busca));
    if (!Lista().empty()) DBGrid1->selectRow(0);
}

// Text already in the box when the window opens is used for the first search, then selected so
// that the first key typed replaces it.
void Tform_procurar_clientes::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    abrindo_ = true;
    Edit1->setText(Edit1->text().toUpper());
    abrindo_ = false;
    listar(Clientes_Abertura(Edit1->text()));
    Edit1->selectAll();
    Edit1->setFocus();
}

// Returns false and leaves the dialog open for a row outside the list, including the -1 sent when
// nothing is current, and for a record without a code.
bool Tform_procurar_clientes::Escolher(int linha) {
    if (linha < 0 || linha >= static_cast<int>(Lista().size())) return false;
    // Taken as a copy, so the choice does not depend on the model's rows staying in place.
    const TClienteBusca c = Lista()[linha];
    if (c.codigo.isEmpty()) return false;
    Delivery().Cliente_Codigo_Selecionado = c.codigo;
    Delivery().Cliente_Nome_Selecionado = c.nome;
    // The tags whose callers take the code from here; the pending-note tags read the name.
    static const QStringList comCodigo = {
        QStringLiteral("NFE"),       QStringLiteral("PEDIDO"),   QStringLiteral("DAV"),
        QStringLiteral("CLIENTES"),  QStringLiteral("PARAMETROS"), QStringLiteral("ANEXACAO"),
        QStringLiteral("CONTAS_RECEBER"), QStringLiteral("DELIVERY"), QStringLiteral("SELECIONAR_CLIENTE"),
        QStringLiteral("CLIENTE_ESPERA")};
    // For any other Hint, Escolha_Pesquisa keeps the value it had.
    if (comCodigo.contains(Hint)) Delivery().Escolha_Pesquisa = c.codigo;
    // Set before accept(), so the record is in place by the time the dialog reports success.
    escolhido_ = c;
    accept();
    return true;
}

bool Tform_procurar_clientes::eventFilter(QObject *alvo, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
    const int k = static_cast<QKeyEvent *>(e)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (alvo == Edit1) {
        if (enter) {
            enter_->Enter(
                [this] {
                    // When Clientes_Numero gives no result, false is returned and the list stays
                    // as it is; otherwise its rows replace the list and the text is selected for
                    // the next search.
                    auto r = Clientes_Numero(Edit1->text());
                    if (!r) return false;
                    listar(std::move(*r));
                    Edit1->selectAll();
                    return true;
                },
                [this] { Escolher(DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1); });
            return true;
        }
        // The key is consumed, so the first Down only moves the focus to the grid, where listar
        // has already selected row 0; the next one moves the selection.
        if (k == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
    } else if (alvo == DBGrid1 && enter) {
        Escolher(DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1);
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}

// Enter stops here so that the base class cannot treat it as a press of a default button.
void Tform_procurar_clientes::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}
