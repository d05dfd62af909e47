/*
 * Builds two read-only order windows around one shared timeline panel. The status window is filled
 * once by its opener, before exec(). The customer window moves in steps: a searched text gives a
 * list of names, a chosen name gives that customer's orders, and the current order row gives the
 * items and the timeline. Its shared state is pedidos_, where grid row i stands for element i, so
 * vector and grid have to be replaced together. The openers put up the overlay and do their first
 * reads inside Proteger; when that reports failure, no window is shown.
 */
#include "order_board/unit_status_pedido.h"

#include "delivery/unit_delivery.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/nuvem_quadro.h"
#include "shell/banco/dm2.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/principal/politica_excecoes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPixmap bola(const QColor &cor) {
    QPixmap p(28, 28);
    // A new QPixmap holds undefined pixels, so it must be cleared before the disc is painted;
    // transparency lets the panel show around it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(cor);
    g.drawEllipse(2, 2, 24, 24);
    return p;
}

// A QColor can be built before the application object exists, which a QPixmap cannot, so the
// colours are globals and the balls are drawn on demand.
const QColor kCinza(190, 190, 190);
const QColor kVerde(40, 170, 60);

// The overlay behind a window, hidden again however the window ends.
struct TSombraAberta {
    // The overlay is borrowed, not owned: it is shown and hidden here but not deleted, and a null
    // one is skipped.
    Tform_sombra *s = Sombra(1);
    TSombraAberta() {
        if (s) s->show();
    }
    ~TSombraAberta() {
        if (s) s->hide();
    }
};

// The caller gives only the horizontal alignment. The item has no owner until setItem hands it to
// a table.
QTableWidgetItem *celula(const QString &texto, Qt::Alignment a) {
    auto *c = new QTableWidgetItem(texto);
    c->setTextAlignment(a | Qt::AlignVCenter);
    return c;
}

// Indexed by column and shared by both grids, so a change here moves the columns of orders and
// items alike.
const Qt::Alignment kAlinhamentos[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};

} // namespace

TPainelLinhaTempo::TPainelLinhaTempo(QWidget *pai) : QWidget(pai) {
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("DETALHES DO PEDIDO"), this);
    QFont f = titulo->font();
    f.setPixelSize(20);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    img_logo = new QLabel(this);
    img_logo->setObjectName(QStringLiteral("img_logo"));
    img_logo->setFixedHeight(90);
    img_logo->setAlignment(Qt::AlignCenter);
    lb_fantasia = new QPlainTextEdit(this);
    lb_fantasia->setReadOnly(true);
    // The trade name is for reading: it never holds the caret.
    lb_fantasia->setFocusPolicy(Qt::NoFocus);
    lb_fantasia->setTextInteractionFlags(Qt::NoTextInteraction);
    lb_fantasia->setMaximumHeight(50);
    v->addWidget(titulo);
    v->addWidget(img_logo);
    v->addWidget(lb_fantasia);
    auto *g = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        img_bola[i] = new QLabel(this);
        img_bola[i]->setPixmap(bola(kCinza));
        // The colour is also kept as a property, because Verde cannot ask a pixmap which colour it
        // was drawn in. Both must change together.
        img_bola[i]->setProperty("verde", false);
        lb_status[i] = new QLabel(this);
        lb_statushora[i] = new QLabel(this);
        QFont fs = lb_status[i]->font();
        fs.setPixelSize(18);
        lb_status[i]->setFont(fs);
        lb_statushora[i]->setFont(fs);
        g->addWidget(img_bola[i], i, 0);
        g->addWidget(lb_status[i], i, 1);
        g->addWidget(lb_statushora[i], i, 2);
    }
    v->addLayout(g);
    v->addStretch(1);
}

// Rewrites all four rows, so nothing of the order shown before survives. With l.verde = 2 only the
// third ball turns green and the earlier ones stay grey; a value outside 0 to 3 leaves all of them
// grey.
void TPainelLinhaTempo::Mostrar(const TLinhaTempo &l) {
    for (int i = 0; i < 4; ++i) {
        lb_status[i]->setText(l.textos[i]);
        lb_statushora[i]->setText(l.horas[i]);
        const bool verde = i == l.verde;
        img_bola[i]->setPixmap(bola(verde ? kVerde : kCinza));
        img_bola[i]->setProperty("verde", verde);
    }
}

// i must be 0 to 3; it indexes the array unchecked.
bool TPainelLinhaTempo::Verde(int i) const { return img_bola[i]->property("verde").toBool(); }

void TPainelLinhaTempo::Empresa(const TBlocoEmpresa &b) {
    // A null logo clears the label. Any other is fitted into 260 × 90 with its proportions kept:
    // 520 × 90 becomes 260 × 45, and a smaller picture is enlarged.
    img_logo->setPixmap(b.logo.isNull() ? QPixmap() : QPixmap::fromImage(b.logo).scaled(260, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lb_fantasia->setPlainText(b.fantasia);
}

Tform_status_pedido::Tform_status_pedido(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Status do pedido"));
    resize(420, 480);
    auto *v = new QVBoxLayout(this);
    painel = new TPainelLinhaTempo(this);
    v->addWidget(painel);
    auto *fechar = new QPushButton(QStringLiteral("Fechar (ESC)"), this);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(fechar);
}

void Tform_status_pedido::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) return reject();
    QDialog::keyPressEvent(e);
}

int Abrir_Status_Pedido(QWidget *pai) {
    // Declared before the dialog, so it is destroyed after it and the overlay stays up until the
    // window is gone.
    TSombraAberta sombra;
    Tform_status_pedido f(pai);
    const bool ok = Proteger([&] {
        f.painel->Empresa(Bloco_Empresa());
        // toLongLong gives 0 for a blank or non-numeric code, so the query then looks for order 0
        // instead of failing.
        auto q = Abrir_Consulta_Quadro(QStringLiteral("select * from pedidos where cd_entrega=?"), {Contexto_Pedido().Cd_Entrega_Atual.trimmed().toLongLong()});
        // When no order is found the window still opens, with the company block, empty texts and
        // grey balls.
        if (!q->IsEmpty()) f.painel->Mostrar(Linha_Tempo_Do_Pedido(*q));
    });
    return ok ? f.exec() : QDialog::Rejected;
}

Tform_pedidos_cliente::Tform_pedidos_cliente(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Pedidos do cliente"));
    resize(1000, 640);
    auto *raiz = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);
    auto *busca = new QHBoxLayout;
    ed_cliente = new QLineEdit(this);
    ed_cliente->setReadOnly(true);
    bt_cliente = new QPushButton(QStringLiteral("Buscar"), this);
    busca->addWidget(ed_cliente, 1);
    busca->addWidget(bt_cliente);
    esquerda->addLayout(busca);
    ListBox1 = new QListWidget(this);
    // Hidden at the start because its visibility is a state: keyPressEvent reads a visible list as
    // "a name is being chosen".
    ListBox1->hide();
    esquerda->addWidget(ListBox1);

    // Gives both grids the same behaviour: three columns, no rows yet, no editing, and whole
    // single rows selected. Only titles and widths differ.
    const auto grade = [this](const QStringList &titulos, const std::array<int, 3> &larguras) {
        auto *g = new QTableWidget(0, 3, this);
        g->setHorizontalHeaderLabels(titulos);
        for (int i = 0; i < 3; ++i) g->setColumnWidth(i, larguras[static_cast<size_t>(i)]);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setFixedHeight(30);
        g->setWordWrap(true);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        QFont f = g->font();
        f.setPixelSize(13);
        g->setFont(f);
        return g;
    };
    DBGrid_Pedidos = grade({QStringLiteral("Número"), QStringLiteral("Endereço"), QStringLiteral("Total R$")}, {90, 310, 100});
    DBGrid_Pedidos->verticalHeader()->setDefaultSectionSize(80);
    DBGrid1 = grade({QStringLiteral("Quant."), QStringLiteral("Item"), QStringLiteral("Total R$")}, {80, 270, 105});
    // Measured from the grid's own font, so it has to follow grade(), which sets that font.
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(DBGrid1->font()).height() + 60);
    esquerda->addWidget(DBGrid_Pedidos, 1);
    esquerda->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    botoes->addWidget(bt_imprimir);
    botoes->addWidget(bt_voltar);
    esquerda->addLayout(botoes);
    painel = new TPainelLinhaTempo(this);
    painel->setFixedWidth(380);
    raiz->addWidget(painel);

    // The keyboard leaves its text in Canais().Texto_Teclado, which is read after exec() returns,
    // however the keyboard was closed.
    Pedir_Texto = [this] {
        Tform_teclado_alfa teclado(this);
        teclado.Hint = QStringLiteral("ABC");
        teclado.exec();
        return Canais().Texto_Teclado;
    };
    connect(bt_cliente, &QPushButton::clicked, this, &Tform_pedidos_cliente::bt_clienteClick);
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem *i) { Escolher_Cliente(i->text()); });
    // Qt also emits this when only the column changes, so moving sideways within a row loads its
    // items again.
    connect(DBGrid_Pedidos, &QTableWidget::currentCellChanged, this, [this](int linha) { pedidoAtual(linha); });
}

void Tform_pedidos_cliente::bt_clienteClick() {
    QStringList nomes;
    {
        // The inner block ends the overlay before the list is shown and focused, and also on the
        // early return.
        TSombraAberta sombra;
        const QString texto = Pedir_Texto();
        // The names arrive in a local list, so a failed search leaves the old contents of ListBox1
        // alone.
        if (!Proteger([&] { nomes = Clientes_Historico(texto); })) return;
    }
    ListBox1->clear();
    ListBox1->addItems(nomes);
    ListBox1->show();
    ListBox1->setFocus();
    // The first name is made current so that Enter can pick it at once; an empty result has no
    // current item and Enter then picks nothing.
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

void Tform_pedidos_cliente::Escolher_Cliente(const QString &nome) {
    ed_cliente->setText(nome);
    ListBox1->hide();
    std::vector<TPedidoHistorico> pedidos;
    try {
        // Read into a local vector first: if this throws, pedidos_ still matches the rows on
        // screen.
        pedidos = Pedidos_Historico(nome);
    } catch (...) {
        // The grids stay as they were.
        return;
    }
    pedidos_ = std::move(pedidos);
    // Changing rows can move the current cell, which would run pedidoAtual on a half-filled grid.
    // Only the grid's own signals are blocked; its model still updates the view.
    DBGrid_Pedidos->blockSignals(true);
    DBGrid_Pedidos->setRowCount(static_cast<int>(pedidos_.size()));
    const QColor cinza(243, 242, 241);
    for (int i = 0; i < static_cast<int>(pedidos_.size()); ++i) {
        const TPedidoHistorico &p = pedidos_[static_cast<size_t>(i)];
        const QString textos[] = {p.numero, p.cliente, p.totais};
        for (int c = 0; c < 3; ++c) {
            // A carriage return in the text becomes a line feed, so "A\rB" shows as two lines in
            // the cell.
            QTableWidgetItem *cel = celula(QString(textos[c]).replace(QLatin1Char('\r'), QLatin1Char('\n')), kAlinhamentos[c]);
            // Row numbers count from 1: odd rows white, even rows light grey.
            cel->setBackground(i % 2 == 0 ? QColor(Qt::white) : cinza);
            cel->setForeground(Qt::black);
            // The table takes ownership of the new item and deletes the one it replaces.
            DBGrid_Pedidos->setItem(i, c, cel);
        }
    }
    DBGrid_Pedidos->blockSignals(false);
    DBGrid_Pedidos->setFocus();
    if (pedidos_.empty()) {
        // Row -1 clears the items and timeline of the previous customer.
        pedidoAtual(-1);
        return;
    }
    DBGrid_Pedidos->setCurrentCell(0, 0);
    // Called directly because setCurrentCell emits nothing when cell (0, 0) was already current,
    // and the previous customer's items would then remain.
    pedidoAtual(0);
}

// Clears timeline and items before anything else, so neither an invalid row nor a failed query
// leaves another order's data on screen. The timeline comes from pedidos_ in memory, the items
// from a query on each call; if that query fails, the timeline stays and the item grid is empty.
void Tform_pedidos_cliente::pedidoAtual(int linha) {
    painel->Mostrar(TLinhaTempo{});
    DBGrid1->setRowCount(0);
    if (linha < 0 || linha >= static_cast<int>(pedidos_.size())) return;
    const TPedidoHistorico &p = pedidos_[static_cast<size_t>(linha)];
    painel->Mostrar(p.linha_tempo);
    std::vector<TItemHistorico> itens;
    if (!Proteger([&] { itens = Itens_Historico(p.cd_entrega); })) return;
    DBGrid1->setRowCount(static_cast<int>(itens.size()));
    for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
        const TItemHistorico &it = itens[static_cast<size_t>(i)];
        const QString textos[] = {it.quantidade, QString(it.item).replace(QLatin1Char('\r'), QLatin1Char('\n')), it.total};
        for (int c = 0; c < 3; ++c) DBGrid1->setItem(i, c, celula(textos[c], kAlinhamentos[c]));
    }
}

void Tform_pedidos_cliente::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape works in two steps: the first closes an open name list, the next closes the
        // window.
        if (ListBox1->isVisible()) ListBox1->hide();
        else reject();
        return;
    }
    // Handled before QDialog sees it, since the base class would use Enter to press the default
    // button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ListBox1->isVisible() && ListBox1->currentItem()) {
        Escolher_Cliente(ListBox1->currentItem()->text());
        return;
    }
    QDialog::keyPressEvent(e);
}

int Abrir_Pedidos_Cliente(QWidget *pai, const QString &cliente) {
    TSombraAberta sombra;
    Tform_pedidos_cliente f(pai);
    if (!Proteger([&] { f.painel->Empresa(Bloco_Empresa()); })) return QDialog::Rejected;
    const QString nome = cliente.trimmed();
    // The box's prompt text counts as no name, and so does one made only of spaces.
    if (!nome.isEmpty() && nome != Tform_delivery::kPlaceholderCliente) {
        f.ListBox1->addItem(nome);
        f.ListBox1->setCurrentRow(0);
        // Runs before exec(), so the window appears with the orders already loaded.
        f.Escolher_Cliente(nome);
    }
    return f.exec();
}
