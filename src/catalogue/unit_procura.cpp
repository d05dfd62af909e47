#include "catalogue/unit_procura.h"

#include "catalogue/cadastro.h"
#include "shell/banco/dm2.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

TModeloConsulta::TModeloConsulta(std::vector<Coluna> colunas, QObject *pai)
    : QAbstractTableModel(pai), colunas_(std::move(colunas)) {}

TModeloConsulta::~TModeloConsulta() = default;

void TModeloConsulta::Abrir(const TSqlBusca &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql.sql);
    for (const QVariant &v : sql.valores) q->AddParam(v);
    q->Open();
    beginResetModel();
    q_ = std::move(q);
    sql_ = sql;
    endResetModel();
}

QVariant TModeloConsulta::Valor(int linha, const QString &campo) const {
    if (!q_ || linha < 0 || linha >= q_->RecordCount()) return {};
    q_->MoveBy(linha + 1);
    return q_->FieldByName(campo).Value();
}

QString TModeloConsulta::Texto(int linha, const QString &campo) const {
    if (!q_ || linha < 0 || linha >= q_->RecordCount()) return {};
    q_->MoveBy(linha + 1);
    return q_->FieldByName(campo).AsString().trimmed();
}

int TModeloConsulta::Localizar(const QString &campo, const QString &texto) const {
    if (texto.isEmpty()) return -1;
    for (int i = 0; i < rowCount(); ++i)
        if (Texto(i, campo) == texto) return i;
    return -1;
}

int TModeloConsulta::rowCount(const QModelIndex &pai) const { return pai.isValid() || !q_ ? 0 : q_->RecordCount(); }
int TModeloConsulta::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : static_cast<int>(colunas_.size()); }

QVariant TModeloConsulta::data(const QModelIndex &indice, int papel) const {
    if (!indice.isValid()) return {};
    const Coluna &c = colunas_[static_cast<size_t>(indice.column())];
    if (papel == Qt::DisplayRole) {
        q_->MoveBy(indice.row() + 1);
        const TCampo f = q_->FieldByName(c.campo);
        if (c.valor && !f.IsNull()) return f.AsCurrency().formatQ(2);
        return f.AsString().trimmed();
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
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t == t.toUpper()) return;
        const int pos = Edit1->cursorPosition();
        Edit1->setText(t.toUpper());
        Edit1->setCursorPosition(pos);
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t == t.toUpper()) Proteger([this] { Edit1Change(); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { DBGrid1DblClick(); }); });
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

int TFormProcura::Linha_Atual() const {
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() && i.row() < Modelo->rowCount() ? i.row() : -1;
}

QString TFormProcura::Campo_Atual(const QString &campo) const { return Modelo->Texto(Linha_Atual(), campo); }

void TFormProcura::Ir_Para_Linha(int linha) {
    if (Modelo->rowCount() == 0) return;
    if (linha < 0 || linha >= Modelo->rowCount()) linha = 0;
    DBGrid1->setCurrentIndex(Modelo->index(linha, 0));
    DBGrid1->scrollTo(Modelo->index(linha, 0));
}

void TFormProcura::Abrir(const TSqlBusca &sql) {
    Modelo->Abrir(sql);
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
            Proteger([this] { Buscar_ENTER(); });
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
    if (!janela || janela->width() <= 1024) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return false;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    move(janela->x() + left_centro(janela->width(), width()), janela->y() + top_centro(janela->height(), height()));
    return true;
}

void Selecionar_Controle(QWidget *controle) {
    if (!controle) return;
    QApplication::processEvents();
    if (auto *e = qobject_cast<QLineEdit *>(controle)) e->selectAll();
    controle->setFocus();
}
