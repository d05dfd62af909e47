/*
 * Provides the common frame of the order review windows: a text area with the map button, a
 * four-column item grid and a row of buttons. Derived windows fill the grid and connect the map,
 * print, confirm and cancel buttons themselves; only the way back, by "Voltar" or Escape, is
 * handled here and ends in reject(). The text area depends on two stored strings, the summary and
 * the last route link, and is redrawn whenever either is set.
 */
#include "online_orders/unit_revisao_pedido.h"

#include "shell/comum/dialogos.h"
#include "shell/principal/navegacao.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

// Both heights must fit the fixed 768 px window. The callers pass 397 + 290 and 435 + 252, each
// 687; with 16 px of margins and the 53 px buttons that leaves 12 px for the layout's spacing.
TJanelaRevisao::TJanelaRevisao(QWidget *pai, const QString &fundo, int alturaMapa, int alturaGrade, const QString &imprimir)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(864, 768);
    // A class selector also matches derived classes, so the colour survives their own object names
    // and does not spread to the child widgets.
    setStyleSheet(QStringLiteral("TJanelaRevisao { background:%1; }").arg(fundo));
    setObjectName(QStringLiteral("TJanelaRevisao"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);

    WebBrowser1 = new QLabel(this);
    WebBrowser1->setFixedSize(848, alturaMapa);
    WebBrowser1->setAlignment(Qt::AlignCenter);
    WebBrowser1->setWordWrap(true);
    WebBrowser1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    WebBrowser1->setStyleSheet(QStringLiteral("background:#e8e8e8; color:#303030; font-size:15px; padding:12px;"));
    // Neither text is set yet, so this puts up the hint to click the map button. The label has to
    // exist before the call.
    mostrarArea();
    Image4 = new QPushButton(QStringLiteral("Mapa"), WebBrowser1);
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->setAutoDefault(false);
    // The button is a child of the label and outside the layout, so it is placed by hand: x is 752
    // and the width 90, which ends 6 px short of the 848 px edge.
    Image4->setGeometry(848 - 96, 6, 90, 40);
    Image4->setStyleSheet(QStringLiteral("background:#2d7d2d; color:white; font:bold 16px;"));
    v->addWidget(WebBrowser1);

    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setFixedSize(848, alturaGrade);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Quant."), QStringLiteral("Total R$ ")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(80);
    DBGrid1->horizontalHeader()->setFixedHeight(30);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background:rgb(91,91,91); color:white; font-weight:bold; }"));
    // The widths add up to 820 of the 848 px, leaving 28 px for the frame and a vertical scroll
    // bar. They must match the four headers above.
    const int larguras[] = {100, 520, 100, 100};
    for (int c = 0; c < 4; ++c) DBGrid1->setColumnWidth(c, larguras[c]);
    v->addWidget(DBGrid1);
    v->addStretch();

    auto *h = new QHBoxLayout;
    bt_imprimir = new QPushButton(imprimir, this);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Button3 = new QPushButton(QStringLiteral("Voltar"), this);
    for (QPushButton *b : {bt_imprimir, bt_confirmar, bt_cancelar, Button3}) {
        b->setFixedSize(122, 53);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("font-size:21px;"));
    }
    h->addWidget(bt_imprimir);
    h->addWidget(bt_confirmar);
    h->addWidget(bt_cancelar);
    h->addStretch();
    h->addWidget(Button3);
    v->addLayout(h);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void TJanelaRevisao::Adicionar_Linha(const QString &codigo, const QString &produto, const QString &quantidade, const QString &total) {
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    QString texto = produto;
    // The pair has to be replaced before the lone CR. The other way round, "Pizza\r\nOBS: x" would
    // get two line breaks instead of one.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto *c0 = new QTableWidgetItem(codigo);
    c0->setTextAlignment(Qt::AlignCenter);
    QFont negrito = c0->font();
    negrito.setBold(true);
    negrito.setPixelSize(21);
    c0->setFont(negrito);
    auto *c1 = new QTableWidgetItem(texto);
    QFont f = c1->font();
    f.setPixelSize(16);
    c1->setFont(f);
    // Keeps the text as it was passed in, with its original line breaks, beside the normalised one
    // on display.
    c1->setData(Qt::UserRole, produto);
    auto *c2 = new QTableWidgetItem(quantidade);
    c2->setTextAlignment(Qt::AlignCenter);
    auto *c3 = new QTableWidgetItem(total);
    c3->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBGrid1->setItem(r, 0, c0);
    DBGrid1->setItem(r, 1, c1);
    DBGrid1->setItem(r, 2, c2);
    DBGrid1->setItem(r, 3, c3);
}

// The link is stored and shown before it is checked, so it can still be read and copied when no
// browser opens. Only a strictly valid https address with a host is passed to the desktop;
// anything else ends with a notice.
void TJanelaRevisao::Abrir_Mapa(const QString &link) {
    link_ = link;
    mostrarArea();
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        dialogos().aviso(QStringLiteral("Endereço do mapa inválido."));
        return;
    }
    if (!QDesktopServices::openUrl(url)) dialogos().aviso(QStringLiteral("Não foi possível abrir o navegador para mostrar o mapa."));
}

// An empty summary is allowed and brings the area back to the map text alone.
void TJanelaRevisao::Definir_Resumo(const QString &resumo) {
    resumo_ = resumo;
    mostrarArea();
}

void TJanelaRevisao::mostrarArea() {
    // The map line is always present: the hint until a link has been set, then the link itself. A
    // summary goes above it after a blank line and switches the text from centred to left-aligned.
    const QString mapa = link_.isEmpty() ? QStringLiteral("Clique em \"Mapa\" para ver a rota da entrega.")
                                         : QStringLiteral("Rota aberta no navegador:\n") + link_;
    WebBrowser1->setAlignment(resumo_.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    WebBrowser1->setText(resumo_.isEmpty() ? mapa : resumo_ + QStringLiteral("\n\n") + mapa);
}

void TJanelaRevisao::Centralizar() {
    // The maximized state is cleared before the move, so that the window takes its own size and
    // position. The offsets are relative to the parent's top-level window, hence its left and top
    // are added; without a parent the window is not moved.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    if (QWidget *p = parentWidget() ? parentWidget()->window() : nullptr)
        move(p->geometry().left() + left_centro(p->width(), width()), p->geometry().top() + top_centro(p->height(), height()));
}

void TJanelaRevisao::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
