/*
 * Settles several open titles of one customer with a single payment. Procurar_Cliente puts the
 * chosen customer in the two read-only fields, and Carregar_Notas_01 then reads that customer's
 * titles by name into the grid. Each filled cell carries the title's key, raw amount and mark as
 * item data, and totals and selected keys are worked out from that data, not from the displayed
 * text. Baixar opens the payment dialog, which asks this screen for the marked total and keys and
 * passes the keys to Baixar_Anexacao. After a confirmed payment the grid is rebuilt from the
 * titles still open.
 */
#include "cash_finance/unit_anexacao.h"

#include "cash_finance/titulos.h"
#include "cash_finance/unit_controles_financeiro.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Set by the constructor and cleared by the destructor; null while no such screen exists.
Tform_anexacao *g_anexacao = nullptr;

const QColor kCinza(225, 225, 225);
// Item data roles above Qt::UserRole, so they do not clash with the text, colour and alignment
// roles. The code reads them from column 0 only, so an item in that column must carry the true
// values.
constexpr int kMarca = Qt::UserRole + 1;
constexpr int kChave = Qt::UserRole + 2;
constexpr int kValor = Qt::UserRole + 3;

} // namespace

// Builds the controls, then connects them, then installs the event filter, and builds the empty
// grid last, since montarGrade and totais write to widgets that must already exist.
Tform_anexacao::Tform_anexacao(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_anexacao"));
    setWindowTitle(QStringLiteral("Baixar Títulos"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1000, 680);
    setStyleSheet(QStringLiteral("QDialog { background: white; border: 1px solid gray; }"));
    auto *titulo = new QLabel(QStringLiteral("Baixar Títulos"), this);
    titulo->setGeometry(0, 0, 1000, 48);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background: rgb(0,85,0); color: white; font: bold 16pt 'Liberation Sans';"));
    auto *rc = new QLabel(QStringLiteral("Cliente:"), this);
    rc->setGeometry(20, 60, 200, 20);
    edit_Cliente = new QLineEdit(this);
    edit_Cliente->setObjectName(QStringLiteral("edit_Cliente"));
    edit_Cliente->setGeometry(20, 82, 700, 30);
    edit_Cliente->setReadOnly(true);
    auto *rd = new QLabel(QStringLiteral("Cód.:"), this);
    rd->setGeometry(740, 60, 100, 20);
    edit_codigo = new QLineEdit(this);
    edit_codigo->setObjectName(QStringLiteral("edit_codigo"));
    edit_codigo->setGeometry(740, 82, 240, 30);
    edit_codigo->setReadOnly(true);

    MFG = new QTableWidget(this);
    MFG->setObjectName(QStringLiteral("MFG"));
    MFG->setGeometry(20, 124, 960, 420);
    MFG->setSelectionBehavior(QAbstractItemView::SelectRows);
    MFG->setSelectionMode(QAbstractItemView::SingleSelection);
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MFG->verticalHeader()->hide();
    MFG->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    MFG->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(0,85,0); color: white; font: bold 10pt 'Liberation Sans'; }"));
    // The grey of a marked row must show through the selection highlight.
    MFG->setStyleSheet(QStringLiteral("QTableWidget::item:selected { color: black; background: transparent; border: 1px dotted gray; }"));

    lb_Total = new QLabel(this);
    lb_Total->setObjectName(QStringLiteral("lb_Total"));
    lb_Total->setGeometry(20, 554, 460, 30);
    lb_Total->setStyleSheet(QStringLiteral("color: rgb(0,85,0); font: bold 13pt 'Liberation Sans';"));
    lb_Anexo = new QLabel(this);
    lb_Anexo->setObjectName(QStringLiteral("lb_Anexo"));
    lb_Anexo->setGeometry(500, 554, 480, 30);
    lb_Anexo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_Anexo->setStyleSheet(QStringLiteral("color: red; font: bold 13pt 'Liberation Sans';"));

    bt_novo = Botao_Financeiro(this, QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), QRect(20, 610, 160, 44));
    bt_procurar = Botao_Financeiro(this, QStringLiteral("bt_procurar"), QStringLiteral("Procurar Cliente (F4)"), QRect(200, 610, 220, 44));
    bt_baixar = Botao_Financeiro(this, QStringLiteral("bt_baixar"), QStringLiteral("Baixar (F6)"), QRect(440, 610, 160, 44));
    bt_fechar = Botao_Financeiro(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar (ESC)"), QRect(820, 610, 160, 44));
    // Holds the focus so that the function keys act at once.
    foco_ = new QWidget(this);
    // One pixel is enough: the widget only has to accept focus, because the command buttons are
    // created without a focus policy.
    foco_->setGeometry(0, 0, 1, 1);
    foco_->setFocusPolicy(Qt::StrongFocus);

    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_NovoClick(); }); });
    connect(bt_procurar, &QPushButton::clicked, this, [this] { Proteger([this] { Procurar_Cliente(); }); });
    connect(bt_baixar, &QPushButton::clicked, this, [this] { Proteger([this] { Baixar(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(MFG, &QTableWidget::cellClicked, this, [this](int linha, int) { Proteger([this, linha] { MFGClick(linha); }); });
    // findChildren sees only the widgets that exist at this moment, including the grid's inner
    // ones. A control created below this line would miss the shortcut handling in eventFilter.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    g_anexacao = this;
    montarGrade();
    totais(Currency(), Currency());
}

Tform_anexacao::~Tform_anexacao() {
    // The comparison matters when a second screen was built before this one is destroyed: the
    // pointer then belongs to the newer screen and must stay.
    if (g_anexacao == this) g_anexacao = nullptr;
}

Tform_anexacao *Tform_anexacao::Atual() { return g_anexacao; }

// Showing the screen empties the grid, so titles have to be loaded after it is shown; rows filled
// earlier do not survive.
void Tform_anexacao::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    montarGrade();
    foco_->setFocus();
}

// Returns the grid to 19 blank rows, whatever the previous customer needed. clear() deletes the
// items, and with them keys, amounts and marks, and also the header labels, which is why those are
// set again here.
void Tform_anexacao::montarGrade() {
    MFG->clear();
    MFG->setColumnCount(kColunas);
    MFG->setRowCount(kLinhasIniciais);
    MFG->setHorizontalHeaderLabels({QStringLiteral("Nº Título"), QStringLiteral("Vencimento"), QStringLiteral("Documento"),
                                    QStringLiteral("Obs:"), QStringLiteral("Valor R$")});
    // Twips divided by 15 with the fraction dropped: 1200 gives 80 pixels, 1300 gives 86 and 5000
    // gives 333.
    const int larguras[] = {1200, 1300, 2300, 5000, 1120};
    for (int c = 0; c < 5; ++c) MFG->setColumnWidth(c, Twips_Para_Pixels(larguras[c]));
    // Column 5 holds the title's key as text and stays hidden, as do columns 6 to 9, which receive
    // no items.
    for (int c = 5; c < kColunas; ++c) MFG->setColumnHidden(c, true);
}

// Keeps the debt in debito_ so that a click on a row can refresh both labels without asking for
// the debt again. The tooltips hold the bare amounts, without the captions.
void Tform_anexacao::totais(Currency debito, Currency marcado) {
    debito_ = debito;
    lb_Total->setText(QStringLiteral("Total Débito R$ ") + debito.formatQ(2));
    lb_Total->setToolTip(debito.formatQ(2));
    lb_Anexo->setText(QStringLiteral("Total Selecionado R$ ") + marcado.formatQ(2));
    lb_Anexo->setToolTip(marcado.formatQ(2));
}

void Tform_anexacao::bt_NovoClick() {
    edit_Cliente->clear();
    edit_codigo->clear();
    montarGrade();
    totais(Currency(), Currency());
}

// Writes from row 0 and does not clear what lies below the last title, so montarGrade must run
// first, as both callers ensure. The row count only grows: 25 titles raise it from 19 to 25, while
// 3 titles leave 16 blank rows.
void Tform_anexacao::Carregar_Notas_01() {
    const QString nome = edit_Cliente->text().trimmed();
    const std::vector<TTitulo> titulos = Titulos_Abertos_Cliente(nome);
    // One row per title, held by its key, so that a title without a number keeps its row.
    if (static_cast<int>(titulos.size()) > MFG->rowCount()) MFG->setRowCount(static_cast<int>(titulos.size()));
    for (int i = 0; i < static_cast<int>(titulos.size()); ++i) {
        const TTitulo &t = titulos[i];
        const QString textos[] = {t.numero,
                                  t.vencimento.isValid() ? t.vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                  t.tipoDocumento,
                                  t.observacao,
                                  t.valor.formatQ(2),
                                  QString::number(t.chave)};
        // Covers columns 0 to kColunaChave, the same range that marcar repaints.
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            item->setData(kChave, t.chave);
            // The raw integer of the amount is stored, so the marked total needs no parsing of the
            // formatted text in column 4.
            item->setData(kValor, QVariant::fromValue(t.valor.raw()));
            item->setData(kMarca, false);
            item->setBackground(Qt::white);
            if (c == 1 || c == 2 || c == 3) item->setTextAlignment(Qt::AlignCenter);
            if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            MFG->setItem(i, c, item);
        }
    }
    // The debt comes from its own query, not from adding up the rows. The marked total is zero
    // here, since the loaded rows start unmarked.
    totais(Debito_Cliente(nome), Total_Marcado());
}

// Looks at column 0 alone, which is enough because marcar gives the whole row the same mark. A row
// that has no item yet counts as unmarked.
bool Tform_anexacao::Marcada(int linha) const {
    const QTableWidgetItem *item = MFG->item(linha, 0);
    return item && item->data(kMarca).toBool();
}

// Creates the items a blank row lacks, so such a row can turn grey too. Those items carry no key,
// and for that reason the row adds nothing to the total or to the keys.
void Tform_anexacao::marcar(int linha, bool marca) {
    for (int c = 0; c <= kColunaChave; ++c) {
        QTableWidgetItem *item = MFG->item(linha, c);
        if (!item) {
            item = new QTableWidgetItem;
            MFG->setItem(linha, c, item);
        }
        item->setData(kMarca, marca);
        item->setBackground(marca ? kCinza : QColor(Qt::white));
    }
}

// Flips the mark, so a second click undoes the first. The marked total is added up afresh from the
// grid, while the debt is the one kept from the last load.
void Tform_anexacao::MFGClick(int linha) {
    if (linha < 0 || linha >= MFG->rowCount()) return;
    marcar(linha, !Marcada(linha));
    totais(debito_, Total_Marcado());
}

std::vector<qint64> Tform_anexacao::Chaves_Marcadas() const {
    std::vector<qint64> r;
    for (int i = 0; i < MFG->rowCount(); ++i) {
        const QTableWidgetItem *item = MFG->item(i, 0);
        if (!item || !item->data(kMarca).toBool()) continue;
        // An item without a key yields 0 here, so 0 stands for a blank row. With marked rows
        // holding 41, 42 and no key, the result is 41 and 42.
        const qint64 chave = item->data(kChave).toLongLong();
        if (chave != 0) r.push_back(chave);
    }
    return r;
}

// Uses the same two conditions as Chaves_Marcadas, a mark and a nonzero key. Change them together,
// or the amount shown in the payment dialog will no longer match the titles it settles.
Currency Tform_anexacao::Total_Marcado() const {
    Currency total;
    for (int i = 0; i < MFG->rowCount(); ++i) {
        const QTableWidgetItem *item = MFG->item(i, 0);
        if (item && item->data(kMarca).toBool() && item->data(kChave).toLongLong() != 0)
            total += Currency::fromRaw(item->data(kValor).toLongLong());
    }
    return total;
}

void Tform_anexacao::Procurar_Cliente() {
    Tform_procurar_clientes busca(this);
    busca.Edit1->setText(edit_Cliente->text());
    busca.Hint = QStringLiteral("ANEXACAO");
    // A cancelled search, or one without a choice, leaves the current customer, rows and marks as
    // they were.
    if (busca.exec() != QDialog::Accepted || !busca.Escolhido()) return;
    // The order counts: bt_NovoClick wipes the customer fields, so they are filled after it, and
    // Carregar_Notas_01 reads the name from edit_Cliente, so it comes last.
    bt_NovoClick();
    edit_codigo->setText(busca.Escolhido()->codigo);
    edit_Cliente->setText(busca.Escolhido()->nome);
    Carregar_Notas_01();
}

// Runs the payment dialog over the shadow, which may be null and is hidden again whether the
// payment was confirmed or cancelled.
void Tform_anexacao::Baixar() {
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    // The dialog takes the marked total in its constructor, so the marks must be final by now.
    Tform_pagamento_anexacao pagamento(this, this);
    const bool ok = pagamento.exec() == QDialog::Accepted;
    if (s) s->hide();
    if (!ok) return;
    // Clearing first removes the settled rows and their marks; loading alone would leave old rows
    // standing below a shorter list.
    montarGrade();
    Carregar_Notas_01();
}

// Shortcuts go through click(), so a disabled button also ignores its key. Enter moves to the next
// field instead of closing the dialog.
void Tform_anexacao::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F2: bt_novo->click(); return;
    case Qt::Key_F4: bt_procurar->click(); return;
    case Qt::Key_F6: bt_baixar->click(); return;
    case Qt::Key_A:
        // Ctrl+A marks nothing: it takes the keyboard to the first cell of the grid. A plain A
        // goes on to the base class.
        if (e->modifiers() & Qt::ControlModifier) {
            MFG->setCurrentCell(0, 0);
            MFG->setFocus();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Child widgets receive keys before the dialog does, so the shortcuts are caught here and sent to
// keyPressEvent. Returning true keeps the child from acting on the same key and the event from
// reaching the dialog a second time.
bool Tform_anexacao::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    switch (k->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2:
    case Qt::Key_F4:
    case Qt::Key_F6:
    case Qt::Key_Return:
    case Qt::Key_Enter: keyPressEvent(k); return true;
    case Qt::Key_A:
        if (!(k->modifiers() & Qt::ControlModifier)) break;
        keyPressEvent(k);
        return true;
    default: break;
    }
    return QDialog::eventFilter(alvo, evento);
}

// ---- payment dialog

Tform_pagamento_anexacao::Tform_pagamento_anexacao(Tform_anexacao *anexacao, QWidget *parent)
    : QDialog(parent), anexacao_(anexacao) {
    setObjectName(QStringLiteral("form_pagamento_anexacao"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 220);
    setStyleSheet(QStringLiteral("QDialog { background: white; border: 1px solid gray; }"));
    // Read once, when the dialog is built; without a settlement screen the amount is zero.
    const Currency total = anexacao ? anexacao->Total_Marcado() : Currency();
    lb_valor = new QLabel(QStringLiteral("Pagamento R$ ") + total.formatQ(2), this);
    lb_valor->setObjectName(QStringLiteral("lb_valor"));
    lb_valor->setToolTip(total.formatQ(2));
    lb_valor->setGeometry(0, 0, 420, 56);
    lb_valor->setAlignment(Qt::AlignCenter);
    lb_valor->setStyleSheet(QStringLiteral("background: rgb(0,85,0); color: white; font: bold 16pt 'Liberation Sans';"));
    combo_administradora = new QComboBox(this);
    combo_administradora->setObjectName(QStringLiteral("combo_administradora"));
    combo_administradora->setGeometry(40, 80, 340, 34);
    combo_administradora->addItems(kFormasAnexacao);
    combo_administradora->setCurrentIndex(0);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F2)"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_confirmar->setGeometry(40, 140, 340, 50);
    // Keeps Enter from pressing the button, so a payment is not confirmed by a stray Enter.
    bt_confirmar->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { Proteger([this] { Confirmar(); }); });
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}

// Reads the marked keys at the moment of confirming. With none marked it shows a message and stays
// open. If Baixar_Anexacao throws, accept() is not reached, so the dialog stays open and Pagamento
// keeps its earlier value.
void Tform_pagamento_anexacao::Confirmar() {
    const std::vector<qint64> chaves = anexacao_ ? anexacao_->Chaves_Marcadas() : std::vector<qint64>{};
    if (chaves.empty()) {
        dialogos().informacao(QStringLiteral("Selecione os títulos a baixar."), QStringLiteral("ATENÇÃO"));
        return;
    }
    Pagamento = Baixar_Anexacao(chaves, combo_administradora->currentText());
    accept();
}

// Escape needs no case here, because QDialog rejects on it by itself.
void Tform_pagamento_anexacao::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F2) {
        bt_confirmar->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Handles F2 and Escape while a child has the focus; other keys pass through, so the arrows still
// change the payment form in the combo.
bool Tform_pagamento_anexacao::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_F2) {
            bt_confirmar->click();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}
