/*
 * Builds a frameless picker with a search row and two grids, the notes above and the selected
 * note's items below. Loading and searching both end in mostrar, which replaces notas_ and refills
 * the upper grid in the same order, so a grid row number is also an index into notas_.
 * mostrarItens and Escolher depend on that match. eventFilter turns keys into searches, focus
 * moves or the choice, and Escolher hands the chosen note over and closes the dialog.
 */
#include "fiscal_issuing/nfe_screen/unit_abrir_nota_eletronica.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "shell/principal/navegacao.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QTableWidget *grade(const QString &nome, const QStringList &titulos, QWidget *pai) {
    auto *g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(21);
    return g;
}

QTableWidgetItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *i = new QTableWidgetItem(texto);
    i->setTextAlignment(alinhamento);
    return i;
}

QLineEdit *caixa(const QString &nome, QWidget *pai) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

} // namespace

Tform_abrir_nota_eletronica::Tform_abrir_nota_eletronica(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_abrir_nota_eletronica"));
    setWindowTitle(QStringLiteral("NF-e salvas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(900, 600);
    setStyleSheet(QStringLiteral("Tform_abrir_nota_eletronica { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }"));
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("NF-e salvas"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(titulo);

    auto *busca = new QHBoxLayout;
    // Adds the label to the search row at once, so the order of the calls is the order on screen,
    // left to right. The label is returned so that the caller can name it.
    auto rotulo = [&](const QString &t) {
        auto *l = new QLabel(t, this);
        busca->addWidget(l);
        return l;
    };
    rotulo(QStringLiteral("Por Cliente"))->setObjectName(QStringLiteral("lb_cliente"));
    edit_cliente = caixa(QStringLiteral("edit_cliente"), this);
    busca->addWidget(edit_cliente, 3);
    rotulo(QStringLiteral("Por Número"))->setObjectName(QStringLiteral("lb_numero"));
    edit_numero = caixa(QStringLiteral("edit_numero"), this);
    busca->addWidget(edit_numero, 1);
    rotulo(QStringLiteral("Por Data"))->setObjectName(QStringLiteral("lb_data"));
    mask_data_ini = caixa(QStringLiteral("mask_data_ini"), this);
    mask_data_fim = caixa(QStringLiteral("mask_data_fim"), this);
    // Each 9 asks for a digit and "_" shows an empty place. The slashes belong to the text, so an
    // untouched box gives "//" and not an empty string.
    for (QLineEdit *m : {mask_data_ini, mask_data_fim}) m->setInputMask(QStringLiteral("99/99/9999;_"));
    busca->addWidget(mask_data_ini, 1);
    rotulo(QStringLiteral("à"));
    busca->addWidget(mask_data_fim, 1);
    v->addLayout(busca);

    DBGrid1 = grade(QStringLiteral("DBGrid1"), {QStringLiteral("Emissão"), QStringLiteral("Nº Nota"), QStringLiteral("Cliente"),
                                                QStringLiteral("Total R$")},
                    this);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    v->addWidget(DBGrid1, 3);
    DBGrid2 = grade(QStringLiteral("DBGrid2"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Informação adicional"), QStringLiteral("Quant."),
                     QStringLiteral("Unid."), QStringLiteral("Unitário R$"), QStringLiteral("Desc. R$"), QStringLiteral("Total R$")},
                    this);
    // The figures and the code as wide as their titles and values, so that the description
    // takes the room ("REFRIGERAN…" was all a 900-pixel window left it).
    for (int c : {0, 3, 4, 5, 6, 7}) DBGrid2->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    DBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Starts at 140 pixels, or at the width of the title where that is larger.
    DBGrid2->setColumnWidth(2, std::max(140, DBGrid2->horizontalHeader()->sectionSizeHint(2)));
    v->addWidget(DBGrid2, 2);
    auto *rodape = new QLabel(QStringLiteral("Seta para baixo e Enter na lista, ou duplo clique: abrir a nota   |   Esc: fechar"), this);
    v->addWidget(rodape);

    // textEdited follows the operator's typing and is not sent by setText, so filling the box from
    // code starts no search.
    connect(edit_cliente, &QLineEdit::textEdited, this, [this] { edit_clienteChange(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { mostrarItens(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Escolher(); });
    // The filter sees the keys of the list and of the four search boxes before they do. A new
    // search box needs to be in this list for Enter and the down arrow to work in it.
    for (QWidget *w : std::initializer_list<QWidget *>{edit_cliente, edit_numero, mask_data_ini, mask_data_fim, DBGrid1}) w->installEventFilter(this);
}

void Tform_abrir_nota_eletronica::showEvent(QShowEvent *e) {
    // Each showing starts from the full list again, whatever text is still in the search boxes.
    Reabrir();
    QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr;
    // Placed over the parent's window only when that window is wider than 1024 pixels. Otherwise
    // the position is left to the default.
    if (janela && janela->width() > 1024)
        move(janela->x() + left_centro(janela->width(), width()), janela->y() + top_centro(janela->height(), height()));
    QDialog::showEvent(e);
    edit_cliente->setFocus();
}

void Tform_abrir_nota_eletronica::Reabrir() { mostrar(Nfe_Salvas()); }

void Tform_abrir_nota_eletronica::mostrar(const std::vector<TNfeSalva> &notas) {
    notas_ = notas;
    // Signals stay blocked while the grid is refilled. Otherwise setCurrentCell would run
    // mostrarItens from inside the refill, and the call at the end would load the same items a
    // second time.
    DBGrid1->blockSignals(true);
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(notas_.size()));
    const Qt::Alignment centro = Qt::AlignCenter;
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    for (int l = 0; l < static_cast<int>(notas_.size()); ++l) {
        const TNfeSalva &n = notas_[static_cast<size_t>(l)];
        DBGrid1->setItem(l, 0, celula(n.data.isValid() ? n.data.toString(QStringLiteral("dd/MM/yyyy")) : QString(), centro));
        DBGrid1->setItem(l, 1, celula(n.numero, centro));
        DBGrid1->setItem(l, 2, celula(n.cliente));
        DBGrid1->setItem(l, 3, celula(n.total.formatQ(2), direita));
    }
    // The first note becomes the current one. With an empty list there is no current row, and
    // mostrarItens then just leaves the items grid empty.
    if (!notas_.empty()) DBGrid1->setCurrentCell(0, 0);
    DBGrid1->blockSignals(false);
    mostrarItens();
}

void Tform_abrir_nota_eletronica::mostrarItens() {
    DBGrid2->setRowCount(0);
    const int l = DBGrid1->currentRow();
    // The current row is -1 when nothing is selected, so the index is checked before notas_ is
    // read.
    if (l < 0 || l >= static_cast<int>(notas_.size())) return;
    const auto itens = Itens_Nfe_Salva(notas_[static_cast<size_t>(l)].cd_nota);
    DBGrid2->setRowCount(static_cast<int>(itens.size()));
    for (int i = 0; i < static_cast<int>(itens.size()); ++i)
        for (int c = 0; c < itens[static_cast<size_t>(i)].size() && c < DBGrid2->columnCount(); ++c)
            DBGrid2->setItem(i, c, celula(itens[static_cast<size_t>(i)][c], c >= 3 && c != 4 ? Qt::AlignRight | Qt::AlignVCenter
                                                                                                 : Qt::AlignLeft | Qt::AlignVCenter));
}

void Tform_abrir_nota_eletronica::edit_clienteChange() { mostrar(Nfe_Salvas_Por_Cliente(edit_cliente->text())); }

void Tform_abrir_nota_eletronica::edit_numeroEnter() {
    // No result leaves the list as it was. A result replaces the list, even when it holds no
    // notes.
    if (auto n = Nfe_Salvas_Por_Numero(edit_numero->text())) mostrar(*n);
}

void Tform_abrir_nota_eletronica::mask_data_fimEnter() {
    // Both dates are read here, on Enter in the second box. Enter in the first box starts no
    // search.
    if (auto n = Nfe_Salvas_Por_Data(mask_data_ini->text(), mask_data_fim->text())) mostrar(*n);
}

void Tform_abrir_nota_eletronica::Escolher() {
    const int l = DBGrid1->currentRow();
    if (l < 0 || l >= static_cast<int>(notas_.size())) return;
    // Taken as a copy, so it stays valid even if notas_ is refilled while the screen loads the
    // note.
    const TNfeSalva n = notas_[static_cast<size_t>(l)];
    // A row without a key can't be opened, and the dialog stays up.
    if (n.cd_nota == 0) return;
    // For a return note only the access key is handed over, and the NF-e screen is not touched.
    if (Hint == QLatin1String("DEVOLUCAO")) {
        Emissao().Texto_Retorno = n.chave.trimmed();
    } else if (Tform_nota_fiscal_eletronica *tela = Tform_nota_fiscal_eletronica::Instancia()) {
        // The screen is reset first and loaded after. The other way round, the reset would come on
        // top of the note just loaded.
        tela->bt_novoClick();
        tela->carregar_nota(n.cd_nota);
    }
    accept();
}

void Tform_abrir_nota_eletronica::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true keeps the key from the widget, and false from the base class lets it through.
// Escape matches no branch here, so it travels on to keyPressEvent, which closes the dialog.
bool Tform_abrir_nota_eletronica::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (objeto == DBGrid1) {
            // Only Enter is taken from the list. The arrows and the other keys still reach the
            // grid and move the selection.
            if (enter(k)) {
                Escolher();
                return true;
            }
        } else if (k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        } else if (enter(k)) {
            if (objeto == edit_numero) edit_numeroEnter();
            else if (objeto == mask_data_fim) mask_data_fimEnter();
            // Enter is swallowed in all four boxes, including the customer box, whose search has
            // already run while typing.
            return true;
        }
        // Only a single lower-case letter is handled here: "a" goes in as "A", at the cursor or
        // over the selected text. Digits, capitals and pasted text go the normal way. Returning
        // true keeps the box from adding the small letter as well.
        if (objeto == edit_cliente && k->text().size() == 1 && k->text().at(0).isLetter() && k->text().at(0).isLower()) {
            // Typed in upper case, as the operator sees the names stored.
            edit_cliente->insert(k->text().toUpper());
            edit_clienteChange();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
