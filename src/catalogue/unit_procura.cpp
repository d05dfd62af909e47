/*
 * Provides the base search window and the table model behind its grid. A derived window hands a
 * statement to Abrir, which resets the model and makes the first row current. The model counts the
 * rows announced to the view (mostradas_) apart from the rows already read by leitura_, and
 * fetchMore closes the gap as the grid scrolls. Keys typed in the box or the grid pass through the
 * window's event filter, which turns them into closing, a move to the grid, a search or a choice.
 * Derived classes supply the searches and the choice, and those handlers run inside Proteger when
 * the window calls them for a key, a text change or a double click.
 */
#include "catalogue/unit_procura.h"

#include "catalogue/cadastro.h"
#include "shell/banco/leitura.h"
#include "shell/controles/unit_botao_comando.h"
#include "shell/controles/unit_enter_busca.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"

#include <QApplication>

#include <cmath>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

TModeloConsulta::TModeloConsulta(std::vector<Coluna> colunas, QObject *pai)
    : QAbstractTableModel(pai), colunas_(std::move(colunas)) {}

TModeloConsulta::~TModeloConsulta() = default;

// On failure the model ends up with no rows, while Sql() still returns the last statement that
// opened, because sql_ is assigned only after the reading succeeds.
void TModeloConsulta::Abrir(const TSqlBusca &sql) {
    beginResetModel();
    mostradas_ = 0;
    try {
        leitura_.Abrir(sql);
    } catch (...) {
        // The reset must be closed before the exception leaves, or the attached view would stay in
        // the middle of a reset.
        endResetModel();
        throw;
    }
    sql_ = sql;
    mostradas_ = leitura_.Lidas();
    endResetModel();
}

// More can come from two places: rows the query has not delivered yet, and rows already read but
// not yet announced to the view. A valid parent is a cell, and cells have no children.
bool TModeloConsulta::canFetchMore(const QModelIndex &pai) const { return !pai.isValid() && (leitura_.Ha_Mais() || mostradas_ < leitura_.Lidas()); }

void TModeloConsulta::fetchMore(const QModelIndex &pai) {
    if (pai.isValid()) return;
    // Reads again only when the view has caught up with what was read. If Lidas() then goes from
    // 100 to 130, novas is 30 and rows 100 to 129 are inserted.
    if (mostradas_ >= leitura_.Lidas()) leitura_.Ler_Mais(100);
    const int novas = leitura_.Lidas() - mostradas_;
    // Without new rows the insert range would end before it starts, which Qt does not accept.
    if (novas <= 0) return;
    beginInsertRows({}, mostradas_, mostradas_ + novas - 1);
    // rowCount() returns this counter, so it has to change between the begin and end calls.
    mostradas_ = leitura_.Lidas();
    endInsertRows();
}

QVariant TModeloConsulta::Valor(int linha, const QString &campo) const {
    // Rows read but not yet announced count as outside too, so the answer agrees with rowCount().
    if (linha < 0 || linha >= mostradas_) return {};
    return leitura_.Valor(linha, leitura_.Coluna(campo));
}

QString TModeloConsulta::Texto(int linha, const QString &campo) const {
    const QVariant v = Valor(linha, campo);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Walks from row 0 and fetches further batches on the way, so a text that is not there makes it
// read the whole result. The match is exact and case-sensitive; only the field is trimmed, not the
// text looked for.
int TModeloConsulta::Localizar(const QString &campo, const QString &texto) {
    if (texto.isEmpty()) return -1;
    const int c = leitura_.Coluna(campo);
    for (int i = 0;; ++i) {
        if (i >= mostradas_) {
            if (!canFetchMore({})) return -1;
            fetchMore({});
            // A fetch that brought no row ends the search before a missing row is read.
            if (i >= mostradas_) return -1;
        }
        if (leitura_.Valor(i, c).toString().trimmed() == texto) return i;
    }
}

int TModeloConsulta::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : mostradas_; }
int TModeloConsulta::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : static_cast<int>(colunas_.size()); }

QVariant TModeloConsulta::data(const QModelIndex &indice, int papel) const {
    if (!indice.isValid()) return {};
    const Coluna &c = colunas_[static_cast<size_t>(indice.column())];
    if (papel == Qt::DisplayRole) {
        const QVariant v = Valor(indice.row(), c.campo);
        if (v.isNull()) return QString();
        if (c.valor) {
            // Text is parsed as an SQL number; any other type is scaled and rounded to the nearest
            // unit, so the binary error of a double does not cost a unit. Text that does not parse
            // falls through and is shown as it is.
            const auto m = v.typeId() == QMetaType::QString ? Currency::parseSql(v.toString().toStdString())
                                                            : std::optional(Currency::fromRaw(std::llround(v.toDouble() * Currency::Scale)));
            if (m) return m->formatQ(2);
        }
        // Any other number (a stock, a quantity) as the program writes numbers: a decimal comma,
        // its places as stored, no trailing zeros ("28,5", "12", "1.250,75").
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            QString t = Ler_Moeda(v).formatQ(4);
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            // The comma stops the loop above, so zeros of the whole part survive: 100 goes from
            // "100,0000" to "100," and then to "100".
            if (t.endsWith(QLatin1Char(','))) t.chop(1);
            return t;
        }
        return v.toString().trimmed();
    }
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

QVariant TModeloConsulta::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < columnCount())
        return colunas_[static_cast<size_t>(secao)].titulo;
    return QAbstractTableModel::headerData(secao, o, papel);
}

TFormProcura::TFormProcura(std::vector<TModeloConsulta::Coluna> colunas, QWidget *pai) : QDialog(pai) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *l = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Modelo = new TModeloConsulta(std::move(colunas), this);
    DBGrid1->setModel(Modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(true);
    DBGrid1->verticalHeader()->hide();
    l->addWidget(Edit1);
    l->addWidget(DBGrid1, 1);
    // What is typed becomes capitals; the change search then sees the capitals only.
    Digitar_Maiusculas(Edit1);
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Digits and an empty box equal their own upper case, so they start the search too.
        if (t == t.toUpper()) Proteger([this] { Edit1Change(); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { DBGrid1DblClick(); }); });
    // The focused child receives a key before the window does, so both children are watched.
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    enter_ = new TEnterNaBusca(Edit1);
}

int TFormProcura::Linha_Atual() const {
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() && i.row() < Modelo->rowCount() ? i.row() : -1;
}

// With no current row this gives "", which the derived windows take as nothing to choose.
QString TFormProcura::Campo_Atual(const QString &campo) const { return Modelo->Texto(Linha_Atual(), campo); }

void TFormProcura::Ir_Para_Linha(int linha) {
    if (Modelo->rowCount() == 0) return;
    // The -1 of a failed Localizar therefore lands on the first row.
    if (linha < 0 || linha >= Modelo->rowCount()) linha = 0;
    DBGrid1->setCurrentIndex(Modelo->index(linha, 0));
    DBGrid1->scrollTo(Modelo->index(linha, 0));
}

void TFormProcura::Abrir(const TSqlBusca &sql) {
    Modelo->Abrir(sql);
    // The reset drops the grid's current row, so it has to be set again after each search.
    Ir_Para_Linha(0);
}

void TFormProcura::Selecionar_Edit1() {
    Edit1->selectAll();
    Edit1->setFocus();
}

bool TFormProcura::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == Edit1 && k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        if (o == Edit1 && enter) {
            Proteger([this] {
                // enter_ receives both actions, the box's search and the choice of the current
                // row. The choice does nothing on an empty list.
                enter_->Enter(
                    [this] {
                        Buscar_ENTER();
                        return true;
                    },
                    [this] {
                        if (Linha_Atual() >= 0) DBGrid1DblClick();
                    });
            });
            // Consuming the key keeps it from QDialog, which would press a default button on
            // Enter.
            return true;
        }
        if (o == DBGrid1 && enter) {
            Proteger([this] { DBGrid1DblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFormProcura::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) reject();
    else QDialog::keyPressEvent(e);
}

void TFormProcura::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centralizar();
}

bool TFormProcura::centralizar() {
    // The main window is the outermost of the openers.
    QWidget *janela = parentWidget();
    while (janela && janela->parentWidget()) janela = janela->parentWidget();
    // A main window of exactly 1024 pixels still gets a maximised search; centring starts at 1025.
    if (!janela || janela->width() <= 1024) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return false;
    }
    // The derived windows ask to be maximised in their constructors, so the flag must go before
    // the window can take a centred position.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    move(janela->x() + left_centro(janela->width(), width()), janela->y() + top_centro(janela->height(), height()));
    return true;
}

void Selecionar_Controle(QWidget *controle) {
    if (!controle) return;
    // Pending handlers run here, so the control must outlive them: it is used again right after.
    QApplication::processEvents();
    if (auto *e = qobject_cast<QLineEdit *>(controle)) e->selectAll();
    controle->setFocus();
}
