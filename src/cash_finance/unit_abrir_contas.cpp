/*
 * Implements the four title lists (open and settled, receivable and payable) on one base screen.
 * Each showing loads the titles into lista_; a filter yields a set of positions with its total,
 * and mostrar hands these to the grid model, which reads the rows in place. The model keeps bare
 * pointers into the screen's own members, so it is detached before either is replaced. Choosing a
 * row by double click or Enter turns it into a title key and calls the virtual escolhido, where
 * each list decides what to do with it.
 */
#include "cash_finance/unit_abrir_contas.h"

#include "cash_finance/unit_titulo.h"
#include "shell/controles/unit_botao_comando.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/politica_excecoes.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

#include <memory>

// The grid shows the listed rows of the loaded titles without copying them: a keystroke that
// lists twenty thousand titles only hands the grid a new list of positions.
class TModeloListaTitulos : public QAbstractTableModel {
public:
    // These name what a column shows, not where it stands; colunas_ maps each grid position to one
    // of them, so the order can differ between lists.
    enum Coluna { Numero, Parte, Vencimento, Documento, Valor };
    TModeloListaTitulos(std::vector<Coluna> colunas, QString parte, QObject *pai)
        : QAbstractTableModel(pai), colunas_(std::move(colunas)), parte_(std::move(parte)) {}

    // Both pointers are borrowed and must stay valid until the next call. They are set or cleared
    // together, and the reset makes the view drop its old rows, selection and current index.
    void definir(const TListaTitulos *lista, const std::vector<int> *linhas) {
        beginResetModel();
        lista_ = lista;
        linhas_ = linhas;
        endResetModel();
    }
    // A valid parent has no rows, which keeps the table flat, and without a position list the grid
    // is empty.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() || !linhas_ ? 0 : static_cast<int>(linhas_->size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : static_cast<int>(colunas_.size()); }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
        switch (colunas_[secao]) {
        case Numero: return QStringLiteral("Número");
        case Parte: return parte_;
        case Vencimento: return QStringLiteral("Vencimento");
        case Documento: return QStringLiteral("Documento");
        case Valor: return QStringLiteral("Valor R$");
        }
        return {};
    }
    QVariant data(const QModelIndex &i, int papel) const override {
        if (!i.isValid() || !lista_) return {};
        // Two steps lead to the title: the grid row picks a position, and the position picks the
        // row in Linhas(). With positions {2, 5}, grid row 1 shows title 5.
        const TLinhaLista &l = lista_->Linhas()[(*linhas_)[i.row()]];
        const Coluna c = colunas_[i.column()];
        if (papel == Qt::TextAlignmentRole) {
            if (c == Vencimento) return QVariant::fromValue(Qt::AlignCenter);
            if (c == Valor) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        if (papel != Qt::DisplayRole) return {};
        switch (c) {
        case Numero: return l.numero;
        case Parte: return l.parte;
        // A missing due date shows as an empty cell.
        case Vencimento: return l.vencimento.isValid() ? l.vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case Documento: return l.documento;
        case Valor: return l.valor.formatQ(2);
        }
        return {};
    }
    // Returns 0, the key of an unsaved title, for a row outside the listing. This covers the -1
    // that an invalid index gives when no row is current.
    qint64 chave(int linha) const {
        if (!lista_ || linha < 0 || linha >= rowCount()) return 0;
        return lista_->Linhas()[(*linhas_)[linha]].chave;
    }
    // Widths belong to the kind of column, so they follow it when the order changes.
    int largura(int secao) const {
        switch (colunas_[secao]) {
        case Numero: return 120;
        case Parte: return 548;
        case Vencimento: return 100;
        case Documento: return 150;
        case Valor: return 75;
        }
        return 100;
    }

private:
    std::vector<Coluna> colunas_;
    QString parte_;
    const TListaTitulos *lista_ = nullptr;
    const std::vector<int> *linhas_ = nullptr;
};

namespace {

// Colours only: the two ends of the header gradient, the field captions and the background of the
// total bar.
struct Aparencia {
    QString faixaDe, faixaAte, rotulos, total;
};

QLabel *legenda(QWidget *pai, const QString &texto, int x, int w, const QString &cor) {
    auto *l = new QLabel(texto, pai);
    l->setGeometry(x, 20, w, 22);
    l->setStyleSheet(QStringLiteral("color: %1; font: bold 10pt 'Liberation Sans';").arg(cor));
    return l;
}

QLineEdit *filtro(QWidget *pai, const QString &nome, int x, int w) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, 44, w, 30);
    e->setMaxLength(250);
    return e;
}

} // namespace

TTelaListaTitulos::TTelaListaTitulos(TTipoTitulo tipo, int pago, QWidget *parent) : QDialog(parent), tipo_(tipo), pago_(pago) {
    const bool receber = tipo == TTipoTitulo::Receber;
    Aparencia a = receber ? Aparencia{QStringLiteral("rgb(0,85,0)"), pago ? QStringLiteral("rgb(215,215,215)") : QStringLiteral("silver"),
                                      QStringLiteral("rgb(0,85,0)"), QStringLiteral("rgb(0,85,0)")}
                          : Aparencia{QStringLiteral("rgb(0,64,128)"), QStringLiteral("rgb(0,206,206)"), QStringLiteral("rgb(0,64,128)"),
                                      QStringLiteral("rgb(0,47,94)")};
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1024, 768);
    setStyleSheet(QStringLiteral("QDialog { background: white; border: 1px solid gray; }"));
    const QString parte = receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    legenda(this, QStringLiteral("Número"), 20, 160, a.rotulos);
    edit_numero = filtro(this, QStringLiteral("edit_numero"), 20, 160);
    legenda(this, receber ? QStringLiteral("Por Cliente") : QStringLiteral("Por Fornecedor"), 200, 400, a.rotulos);
    edit_cliente = filtro(this, QStringLiteral("edit_cliente"), 200, 460);
    legenda(this, QStringLiteral("Vencimento"), 680, 200, a.rotulos);
    mask_data_ini = filtro(this, QStringLiteral("mask_data_ini"), 680, 130);
    mask_data_ini->setInputMask(QStringLiteral("99/99/9999"));
    auto *a_ = new QLabel(QStringLiteral("à"), this);
    a_->setGeometry(815, 44, 20, 30);
    a_->setAlignment(Qt::AlignCenter);
    mask_data_fim = filtro(this, QStringLiteral("mask_data_fim"), 840, 130);
    mask_data_fim->setInputMask(QStringLiteral("99/99/9999"));
    Digitar_Maiusculas(edit_numero);
    Digitar_Maiusculas(edit_cliente);

    std::vector<TModeloListaTitulos::Coluna> colunas{TModeloListaTitulos::Numero, TModeloListaTitulos::Parte,
                                                     TModeloListaTitulos::Vencimento, TModeloListaTitulos::Documento,
                                                     TModeloListaTitulos::Valor};
    // Settled receivables show the customer after the document instead of right after the number;
    // the model needs only this order to adapt.
    if (receber && pago == 1)
        colunas = {TModeloListaTitulos::Numero, TModeloListaTitulos::Vencimento, TModeloListaTitulos::Documento,
                   TModeloListaTitulos::Parte, TModeloListaTitulos::Valor};
    modelo_ = new TModeloListaTitulos(colunas, parte, this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setGeometry(10, 90, 1004, 610);
    grid->setModel(modelo_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(24);
    for (int i = 0; i < modelo_->columnCount(); ++i) grid->setColumnWidth(i, modelo_->largura(i));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { color: white; font: bold 10pt 'Liberation Sans'; "
                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
            .arg(a.faixaDe, a.faixaAte));
    lb_total = new QLabel(this);
    lb_total->setObjectName(QStringLiteral("lb_total"));
    lb_total->setGeometry(20, 710, 984, 40);
    lb_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_total->setStyleSheet(QStringLiteral("background: %1; color: white; font: bold 14pt 'Liberation Sans'; padding-right: 12px;").arg(a.total));

    // The name filters at each change of the text, while number and dates wait for Enter in
    // eventFilter.
    connect(edit_cliente, &QLineEdit::textChanged, this, [this] { Proteger([this] { Filtrar_Nome(); }); });
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { Proteger([this, i] { Escolher(i.row()); }); });
    // Has to come after all widgets are created: findChildren returns those that exist now,
    // including the grid's inner ones, and a widget added later would not pass its keys through
    // eventFilter.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}

void TTelaListaTitulos::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] {
        // Carregar empties and refills the rows the model points into, so the model lets go of
        // them first. Loading at each showing picks up titles saved or settled since.
        modelo_->definir(nullptr, nullptr);
        lista_.Carregar(tipo_, pago_);
        mostrar(lista_.Todas());
    });
    // Centred over a main window wider than the list.
    if (QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr; principal && principal->width() > width())
        move(principal->x() + (principal->width() - width()) / 2, principal->y() + (principal->height() - height()) / 2);
    // Starting in the name field lets the operator type a filter straight away.
    edit_cliente->setFocus();
}

void TTelaListaTitulos::mostrar(TResultadoLista r) {
    // The model points at resultado_.linhas, so it is detached before that list is replaced and
    // attached again afterwards. The total covers the listed rows, not the whole load.
    modelo_->definir(nullptr, nullptr);
    resultado_ = std::move(r);
    modelo_->definir(&lista_, &resultado_.linhas);
    lb_total->setText(QStringLiteral("TOTAL R$ ") + resultado_.total.formatQ(2));
}

// Each filter starts from the full load and replaces the listing, so filters do not combine: a
// number search drops an earlier name filter.
void TTelaListaTitulos::Filtrar_Nome() { mostrar(lista_.Por_Nome(edit_cliente->text())); }

void TTelaListaTitulos::Filtrar_Numero() {
    // A blank number keeps the present listing, although Por_Numero would list everything.
    if (edit_numero->text().trimmed().isEmpty()) return;
    mostrar(lista_.Por_Numero(edit_numero->text()));
}

void TTelaListaTitulos::Filtrar_Vencimento() {
    const std::optional<QDate> ini = Texto_Para_Data(mask_data_ini->text());
    const std::optional<QDate> fim = Texto_Para_Data(mask_data_fim->text());
    // Both dates must be readable; with only one filled in, the listing stays as it is.
    if (!ini || !fim) return;
    mostrar(lista_.Por_Vencimento(*ini, *fim));
}

// Double click and Enter on the grid both end here. A row without a title gives key 0 and is
// ignored.
void TTelaListaTitulos::Escolher(int linha) {
    const qint64 chave = modelo_->chave(linha);
    if (chave == 0) return;
    escolhido(chave);
}

void TTelaListaTitulos::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TTelaListaTitulos::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (alvo == grid) {
        // Other keys are left to the grid, so the arrows still move through its rows.
        if (!enter) return QDialog::eventFilter(alvo, evento);
        Proteger([this] { Escolher(grid->currentIndex().row()); });
        return true;
    }
    if (k->key() == Qt::Key_Down) {
        grid->setFocus();
        // Refilling the model clears the current index, so after a filter the first Down enters at
        // the top row. If a row is still current, the grid keeps it.
        if (!grid->currentIndex().isValid() && modelo_->rowCount() > 0) grid->selectRow(0);
        return true;
    }
    if (!enter) return QDialog::eventFilter(alvo, evento);
    // The number and the end date run their filter on Enter. Elsewhere it only moves the focus:
    // the name has already filtered while typing, and the start date leads on to the end date.
    if (alvo == edit_numero) Proteger([this] { Filtrar_Numero(); });
    else if (alvo == mask_data_fim) Proteger([this] { Filtrar_Vencimento(); });
    else focusNextChild();
    return true;
}

// ---- the four lists

Tform_abrir_contas_receber::Tform_abrir_contas_receber(QWidget *parent) : TTelaListaTitulos(TTipoTitulo::Receber, 0, parent) {
    setObjectName(QStringLiteral("form_abrir_contas_receber"));
}

void Tform_abrir_contas_receber::escolhido(qint64 chave) {
    // The list closes first, and the title then loads into the title screen already open. If Hint
    // is another text or no such screen exists, closing is all that happens.
    accept();
    Tform_contas_receber *tela = Tform_contas_receber::Atual();
    if (Hint != QLatin1String("CONTAS_RECEBER") || !tela) return;
    // The screen is put through its new-title step before the chosen key, passed as text, is
    // looked up.
    tela->bt_NovoClick();
    tela->procurar_titulo(QString::number(chave));
}

Tform_abrir_contas_pagar::Tform_abrir_contas_pagar(QWidget *parent) : TTelaListaTitulos(TTipoTitulo::Pagar, 0, parent) {
    setObjectName(QStringLiteral("form_abrir_contas_pagar"));
}

// Works as the receivable list does, but with the payables screen and its own Hint.
void Tform_abrir_contas_pagar::escolhido(qint64 chave) {
    accept();
    Tform_contas_pagar *tela = Tform_contas_pagar::Atual();
    if (Hint != QLatin1String("CONTAS_PAGAR") || !tela) return;
    tela->bt_NovoClick();
    tela->procurar_titulo(QString::number(chave));
}

namespace {

// A settled title shown in its title screen (the open one, or one made for the view).
template <class Tela> void verTitulo(QWidget *lista, qint64 chave, const QString &pedido) {
    // Owns the screen only when none was open; it then lives until this function returns, past
    // exec. A screen that was already open is used and not deleted.
    std::unique_ptr<Tela> propria;
    Tela *tela = Tela::Atual();
    if (!tela) {
        propria = std::make_unique<Tela>(lista);
        tela = propria.get();
    }
    // Set before the lookup, so the screen already carries the hint while the title loads.
    tela->Hint = pedido;
    tela->procurar_titulo(QString::number(chave));
    // The result may be null, hence the tests around show and hide. exec blocks until the title
    // screen closes, so the shadow stays up for just that time.
    Tform_sombra *s = Sombra(2);
    if (s) s->show();
    tela->exec();
    if (s) s->hide();
}

} // namespace

Tform_abrir_contas_recebidas::Tform_abrir_contas_recebidas(QWidget *parent) : TTelaListaTitulos(TTipoTitulo::Receber, 1, parent) {
    setObjectName(QStringLiteral("form_abrir_contas_recebidas"));
}

// Unlike the open lists, this one does not close on a choice, so the operator returns to it and
// can view another title.
void Tform_abrir_contas_recebidas::escolhido(qint64 chave) {
    if (Hint != QLatin1String("CONTAS_RECEBER")) return;
    verTitulo<Tform_contas_receber>(this, chave, QStringLiteral("CONTAS_RECEBIDAS"));
}

Tform_abrir_contas_pagas::Tform_abrir_contas_pagas(QWidget *parent) : TTelaListaTitulos(TTipoTitulo::Pagar, 1, parent) {
    setObjectName(QStringLiteral("form_abrir_contas_pagas"));
}

void Tform_abrir_contas_pagas::escolhido(qint64 chave) {
    if (Hint != QLatin1String("CONTAS_PGAR")) return;
    // The payables list also stays open; CONTAS_PAGAS becomes the Hint of the title screen.
    verTitulo<Tform_contas_pagar>(this, chave, QStringLiteral("CONTAS_PAGAS"));
}
