/*
 * Shows saved quotes or orders in a dialog with filter boxes, a grid of documents and, below it, a
 * grid with the lines of the selected one. Abrir_Lista fills the upper grid from listar and
 * mostrarItens the lower one from itens; the two derived dialogs supply these sources along with
 * their titles. Row i of the upper grid stands for linhas_[i], and both the line display and the
 * choice rely on that match. The chosen number leaves through Ao_Escolher, which the opener sets,
 * like Hint, before it runs the dialog.
 */
#include "sales_documents/unit_abrir_documento.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_botao_comando.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_grade_itens.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace {

// Builds a read-only grid without rows, where a click selects one whole row. Widths pair with
// titles by position. The parent owns the grid.
QTableWidget *grade(QWidget *pai, const QString &nome, const QStringList &titulos, const std::vector<int> &larguras) {
    auto *g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < static_cast<int>(larguras.size()); ++i) g->setColumnWidth(i, larguras[static_cast<size_t>(i)]);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    return g;
}

// The row must already exist. The grid takes ownership of the item and deletes the one it
// replaces, so refilling a grid needs no clean-up.
void celula(QTableWidget *g, int linha, int coluna, const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *item = new QTableWidgetItem(texto);
    item->setTextAlignment(alinhamento);
    g->setItem(linha, coluna, item);
}

// Places a label with its box below it at fixed heights; only the left edge and the width vary.
// Both belong to the parent.
QLineEdit *caixa(QWidget *pai, const QString &nome, const QString &rotulo, int x, int w) {
    auto *l = new QLabel(rotulo, pai);
    l->setGeometry(x, 8, w, 18);
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, 28, w, 26);
    return e;
}

} // namespace

TDialogoAbrirDocumento::TDialogoAbrirDocumento(QWidget *pai, const QString &objeto, const QString &titulo, const QString &tituloNumero)
    : QDialog(pai) {
    setObjectName(objeto);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1024, 640);
    // The object name doubles as the style selector, so the background and border apply to the
    // dialog itself and not to its child widgets.
    setStyleSheet(QStringLiteral("#%1 { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }").arg(objeto));
    edit_cliente = caixa(this, QStringLiteral("edit_cliente"), QStringLiteral("Por Cliente"), 8, 480);
    edit_numero = caixa(this, QStringLiteral("edit_numero"), QStringLiteral("Por Número"), 500, 150);
    mask_data_ini = caixa(this, QStringLiteral("mask_data_ini"), QStringLiteral("Por Período"), 662, 150);
    auto *a = new QLabel(QStringLiteral("à"), this);
    a->setGeometry(816, 28, 16, 26);
    a->setAlignment(Qt::AlignCenter);
    mask_data_fim = caixa(this, QStringLiteral("mask_data_fim"), QString(), 836, 150);
    for (QLineEdit *m : {mask_data_ini, mask_data_fim}) m->setInputMask(QStringLiteral("99/99/9999"));
    Digitar_Maiusculas(edit_cliente);
    Digitar_Maiusculas(edit_numero);

    DBGrid1 = grade(this, QStringLiteral("DBGrid1"),
                    {QStringLiteral("Emissão"), tituloNumero, QStringLiteral("Cliente"), QStringLiteral("Total R$"), QStringLiteral("Serviço")},
                    {90, 110, 620, 100, 60});
    DBGrid1->setGeometry(8, 62, 1008, 330);
    DBGrid2 = grade(this, QStringLiteral("DBGrid2"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Informação adicional"), QStringLiteral("Quant."),
                     QStringLiteral("Unid."), QStringLiteral("Unitário R$"), QStringLiteral("Desc. R$"), QStringLiteral("Total R$")},
                    {90, 300, 230, 60, 50, 90, 80, 90});
    DBGrid2->setGeometry(8, 400, 1008, 232);
    // A 13-digit code reads whole; the description gives the room.
    const int codigo = std::max(DBGrid2->columnWidth(0), Largura_Codigo_Barras(DBGrid2->fontMetrics()));
    // The description gives up what the code column gains: if the code needs 110 instead of 90,
    // the description goes from 300 to 280 and the sum stays the same. This line must run before
    // the next one, because it reads the code column's old width; afterwards the difference would
    // be zero.
    DBGrid2->setColumnWidth(1, DBGrid2->columnWidth(1) - (codigo - DBGrid2->columnWidth(0)));
    DBGrid2->setColumnWidth(0, codigo);
    // The lower grid is for viewing only; the keyboard stays with the filter boxes and the upper
    // grid.
    DBGrid2->setFocusPolicy(Qt::NoFocus);

    // The customer filter runs a new listing at each change of its text, while the number and the
    // period wait for Enter in eventFilter.
    connect(edit_cliente, &QLineEdit::textChanged, this, [this](const QString &t) {
        Proteger([&] { Abrir_Lista({TFiltroDocumento::Cliente, t, {}, {}}); });
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Proteger([this] { DBGrid1DblClick(); }); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { Proteger([this] { mostrarItens(); }); });
    // Keys pressed in these five widgets pass through eventFilter before the widgets see them.
    for (QWidget *w : std::initializer_list<QWidget *>{edit_cliente, edit_numero, mask_data_ini, mask_data_fim, DBGrid1})
        w->installEventFilter(this);
}

// Replaces the list and redraws the upper grid. listar runs before anything is changed, so if it
// throws, the old rows and linhas_ still match.
void TDialogoAbrirDocumento::Abrir_Lista(const TConsultaDocumentos &c) {
    linhas_ = listar(c);
    // Selecting the first row would otherwise trigger currentCellChanged and load the lines during
    // the refill. With signals blocked, the call to mostrarItens at the end is what loads them,
    // once.
    const QSignalBlocker b(DBGrid1);
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        const TLinhaDocumento &l = linhas_[static_cast<size_t>(i)];
        celula(DBGrid1, i, 0, l.data.isValid() ? l.data.toString(QStringLiteral("dd/MM/yyyy")) : QString(), Qt::AlignCenter);
        // The six digits are for display only, 15 showing as "000015"; the choice takes the number
        // from linhas_.
        celula(DBGrid1, i, 1, QStringLiteral("%1").arg(l.numero, 6, 10, QLatin1Char('0')), Qt::AlignCenter);
        celula(DBGrid1, i, 2, l.cliente);
        celula(DBGrid1, i, 3, l.total.formatQ(2), Qt::AlignRight | Qt::AlignVCenter);
        celula(DBGrid1, i, 4, QString());
    }
    if (!linhas_.empty()) DBGrid1->setCurrentCell(0, 0);
    mostrarItens();
}

// Reads the selected document's lines from the database each time the selection moves. With no
// valid row the vector stays empty, which clears the lines of the document shown before.
void TDialogoAbrirDocumento::mostrarItens() {
    const int linha = DBGrid1->currentRow();
    std::vector<TLinhaPedido> l;
    if (linha >= 0 && linha < static_cast<int>(linhas_.size())) l = itens(linhas_[static_cast<size_t>(linha)].numero);
    DBGrid2->setRowCount(static_cast<int>(l.size()));
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < static_cast<int>(l.size()); ++i) {
        const TLinhaPedido &x = l[static_cast<size_t>(i)];
        celula(DBGrid2, i, 0, x.codigo);
        celula(DBGrid2, i, 1, x.descricao);
        celula(DBGrid2, i, 2, x.inf_adicional);
        celula(DBGrid2, i, 3, x.quantidade, direita);
        celula(DBGrid2, i, 4, x.unidade);
        celula(DBGrid2, i, 5, x.unitario, direita);
        celula(DBGrid2, i, 6, x.desconto, direita);
        celula(DBGrid2, i, 7, x.total, direita);
    }
}

// Also reached by Enter on the grid, so the current row is checked here: the list may be empty. A
// zero number is treated as no document.
void TDialogoAbrirDocumento::DBGrid1DblClick() {
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
    const qint64 numero = linhas_[static_cast<size_t>(linha)].numero;
    if (numero == 0) return;
    // The result is already Accepted while Ao_Escolher loads the document, with the dialog still
    // open. If the loading throws, accept() is not reached and the dialog does not close.
    setResult(QDialog::Accepted);
    if (Ao_Escolher) Ao_Escolher(numero);
    accept();
}

// Each showing lists afresh, so Hint has to be set before then. The dialog is centred over the
// main window only when that is wider than the dialog's own 1024; otherwise its position is left
// alone. Focus goes to the customer box so that typing filters at once.
void TDialogoAbrirDocumento::showEvent(QShowEvent *e) {
    Proteger([this] { Abrir_Lista(); });
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    if (principal && principal->width() > 1024)
        move(principal->geometry().left() + left_centro(principal->width(), width()),
             principal->geometry().top() + top_centro(principal->height(), height()));
    QDialog::showEvent(e);
    edit_cliente->setFocus();
}

// Returning true keeps the key from the widget. Esc closes the dialog without a choice from any of
// the watched widgets.
bool TDialogoAbrirDocumento::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // The grid is handled before the Down test on purpose: its arrow keys must go through to move
    // the selection, and the test below would swallow them.
    if (objeto == DBGrid1) {
        if (!enter) return QDialog::eventFilter(objeto, evento);
        Proteger([this] { DBGrid1DblClick(); });
        return true;
    }
    // From any filter box, Down jumps to the list.
    if (k->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        return true;
    }
    if (!enter) return QDialog::eventFilter(objeto, evento);
    // Enter in the customer box or the start date is consumed without a new listing. A number that
    // is not numeric leaves the current list as it is.
    Proteger([&] {
        if (objeto == edit_numero) {
            const QString t = edit_numero->text().trimmed();
            if (E_Numero(t)) Abrir_Lista({TFiltroDocumento::Numero, t, {}, {}});
        } else if (objeto == mask_data_fim) {
            // An empty masked box still returns its slashes, so an emptiness test would not do.
            // Both dates must be valid before the period is listed, and the format matches the
            // mask.
            if (Data_Valida(mask_data_ini->text()) && Data_Valida(mask_data_fim->text()))
                Abrir_Lista({TFiltroDocumento::Periodo, {}, QDate::fromString(mask_data_ini->text(), QStringLiteral("dd/MM/yyyy")),
                             QDate::fromString(mask_data_fim->text(), QStringLiteral("dd/MM/yyyy"))});
        }
    });
    return true;
}

Tform_abrir_orcamento::Tform_abrir_orcamento(QWidget *pai)
    : TDialogoAbrirDocumento(pai, QStringLiteral("form_abrir_orcamento"), QStringLiteral("Orçamentos"), QStringLiteral("Nº Orçamento")) {}

// Applies only when the counter sale opened the dialog, which is when the opener sets Hint to
// "PDV". The setting is read at each listing, so a change takes effect at the next one.
bool Tform_abrir_orcamento::Oculta_Convertidos() const {
    return Hint == QLatin1String("PDV") && Ler_Ini(Ini_Configuracoes(), kIni_OCULTAR_ORCAMENTO).trimmed() == QLatin1String("1");
}

std::vector<TLinhaDocumento> Tform_abrir_orcamento::listar(const TConsultaDocumentos &c) const { return Listar_Orcamentos(c, Oculta_Convertidos()); }

// Reads the whole quote and keeps its lines. A quote deleted since the listing gives no lines, and
// the lower grid is simply empty.
std::vector<TLinhaPedido> Tform_abrir_orcamento::itens(qint64 numero) const {
    const auto o = Ler_Orcamento_Pedido(numero);
    return o ? o->linhas : std::vector<TLinhaPedido>{};
}

Tform_abrir_pedido::Tform_abrir_pedido(QWidget *pai)
    : TDialogoAbrirDocumento(pai, QStringLiteral("form_abrir_pedido"), QStringLiteral("Pedidos de Venda"), QStringLiteral("Nº Pedido")) {}

// Orders have no counterpart to Oculta_Convertidos: the query goes on as it came.
std::vector<TLinhaDocumento> Tform_abrir_pedido::listar(const TConsultaDocumentos &c) const { return Listar_Pedidos(c); }

// Goes through the full order reader, payments included, though only the lines are used. An order
// that no longer exists shows an empty lower grid.
std::vector<TLinhaPedido> Tform_abrir_pedido::itens(qint64 numero) const {
    const auto p = Ler_Pedido_Venda(numero);
    return p ? p->linhas : std::vector<TLinhaPedido>{};
}
