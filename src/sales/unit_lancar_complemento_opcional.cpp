/*
 * Lets the operator set a quantity for each optional complement of one product and hands the
 * chosen ones to the shared list in Salao(). The product code must be set through SetHint before
 * the first showing, because showEvent loads the rows then and only once. The buttons and the
 * clickable name change a row's quantity in linhas, and mostrar repaints the row from it, so the
 * widgets never hold the real value. Nothing outside the dialog changes until Confirmar; Escape
 * just rejects.
 */
#include "sales/unit_lancar_complemento_opcional.h"

#include "sales/mapa_mesas.h"
#include "sales/salao.h"
#include "shell/principal/navegacao.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Tform_lancar_complemento_opcional::Tform_lancar_complemento_opcional(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_lancar_complemento_opcional"));
    setWindowTitle(QStringLiteral("Complemento opcional"));
    resize(640, 600);
    auto *l = new QVBoxLayout(this);
    auto *cabecalho = new QLabel(QStringLiteral("Complemento opcional"), this);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background:#0a3d62;color:white;font-size:16pt;font-weight:bold;padding:8px;"));
    l->addWidget(cabecalho);
    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    lista_ = new QWidget(rolagem);
    lista_->setObjectName(QStringLiteral("lista"));
    // The selector limits the white to the container itself, so the rows keep the colours that
    // mostrar gives them.
    lista_->setStyleSheet(QStringLiteral("QWidget#lista{background:white;}"));
    auto *ll = new QVBoxLayout(lista_);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    // The stretch stays last in the layout and pushes the rows to the top when there are few of
    // them.
    ll->addStretch(1);
    rolagem->setWidget(lista_);
    l->addWidget(rolagem, 1);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_confirmar->setMinimumHeight(44);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_lancar_complemento_opcional::Confirmar);
    l->addWidget(bt_confirmar);
}

QColor Tform_lancar_complemento_opcional::Cor_Listra(int linha) { return linha % 2 == 0 ? QColor(0xDC, 0xDC, 0xDC) : QColor(Qt::white); }
QColor Tform_lancar_complemento_opcional::Cor_Escolhida() { return QColor(0xFF, 0x7F, 0x50); }

// Builds one row per complement, in the order received, so the index i is the same in linhas, in
// the layout and in the button handlers. The flag keeps a second showing from adding the rows
// again.
void Tform_lancar_complemento_opcional::carregar() {
    carregado_ = true;
    auto *ll = static_cast<QVBoxLayout *>(lista_->layout());
    const std::vector<TComplemento> complementos = Complementos_Do_Produto(Hint());
    for (int i = 0; i < static_cast<int>(complementos.size()); ++i) {
        Linha ln;
        ln.complemento = complementos[i];
        const QString c = ln.complemento.codigo;
        ln.tr = new QFrame(lista_);
        ln.tr->setObjectName(c + QStringLiteral("_tr"));
        // The row's colour is set through its palette, and a child widget paints its palette
        // background only with auto-fill on.
        ln.tr->setAutoFillBackground(true);
        auto *h = new QHBoxLayout(ln.tr);
        h->setContentsMargins(20, 12, 20, 12);
        ln.td = new QLabel(ln.tr);
        ln.td->setObjectName(c + QStringLiteral("_td"));
        ln.td->setTextFormat(Qt::RichText);
        // The name is escaped because the label reads rich text: "A & B <G>" would otherwise lose
        // its "<G>" as a tag. Both values go in one arg() call, so a "%2" inside a name is not
        // taken for the price's place.
        ln.td->setText(QStringLiteral("<span style='font-size:15pt'>%1</span><br><b><span style='font-family:arial;font-size:12pt;"
                                      "color:#8B0000'>R$ %2</span></b>")
                           .arg(ln.complemento.descricao.toHtmlEscaped(), Texto_Valor(ln.complemento.preco)));
        ln.td->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so eventFilter watches for the press.
        ln.td->installEventFilter(this);
        h->addWidget(ln.td, 3);
        auto *botoes = new QVBoxLayout;
        ln.btmais = new QPushButton(QStringLiteral("+"), ln.tr);
        ln.btmais->setObjectName(c + QStringLiteral("_btmais"));
        ln.btmais->setFixedSize(50, 25);
        ln.texto = new QLineEdit(QStringLiteral("0"), ln.tr);
        ln.texto->setObjectName(c + QStringLiteral("_texto"));
        ln.texto->setFixedSize(50, 20);
        ln.texto->setAlignment(Qt::AlignCenter);
        ln.texto->setEnabled(false);
        ln.btmenos = new QPushButton(QStringLiteral("−"), ln.tr);
        ln.btmenos->setObjectName(c + QStringLiteral("_btmenos"));
        ln.btmenos->setFixedSize(50, 25);
        for (QWidget *w : {static_cast<QWidget *>(ln.btmais), static_cast<QWidget *>(ln.texto), static_cast<QWidget *>(ln.btmenos)})
            botoes->addWidget(w, 0, Qt::AlignHCenter);
        h->addLayout(botoes, 1);
        // The index is captured rather than a reference to the row, because push_back may move the
        // elements of linhas.
        connect(ln.btmais, &QPushButton::clicked, this, [this, i] { Mais(i); });
        connect(ln.btmenos, &QPushButton::clicked, this, [this, i] { Menos(i); });
        // Inserts just before the stretch: with the stretch alone count() is 1 and the row goes to
        // 0, the next one to 1.
        ll->insertWidget(ll->count() - 1, ln.tr);
        linhas.push_back(ln);
        // Comes after push_back, since mostrar reads linhas[i].
        mostrar(i);
    }
}

void Tform_lancar_complemento_opcional::mostrar(int i) {
    Linha &ln = linhas[i];
    ln.texto->setText(QString::number(ln.quantidade));
    QPalette p = ln.tr->palette();
    p.setColor(QPalette::Window, ln.quantidade > 0 ? Cor_Escolhida() : Cor_Listra(i));
    ln.tr->setPalette(p);
}

void Tform_lancar_complemento_opcional::Mais(int i) {
    if (linhas[i].quantidade >= 9) return;
    ++linhas[i].quantidade;
    mostrar(i);
}

void Tform_lancar_complemento_opcional::Menos(int i) {
    if (linhas[i].quantidade <= 0) return;
    --linhas[i].quantidade;
    mostrar(i);
}

// Any quantity above 0 drops to 0: a row at 3 goes to 0, and the next click makes it 1.
void Tform_lancar_complemento_opcional::Alternar(int i) {
    linhas[i].quantidade = linhas[i].quantidade != 0 ? 0 : 1;
    mostrar(i);
}

// The list is emptied first, so confirming with all rows at 0 leaves no complements. Quantity and
// unit price are stored apart, not multiplied: 2 of a 3,50 item is kept as 2 and 3,50.
void Tform_lancar_complemento_opcional::Confirmar() {
    auto &lista = Salao().ClientDataSet_Opcionais;
    lista.clear();
    for (const Linha &ln : linhas) {
        if (ln.quantidade <= 0) continue;
        lista.push_back({ln.complemento.codigo, ln.complemento.descricao, Currency::fromUnits(ln.quantidade), ln.complemento.preco});
    }
    accept();
}

void Tform_lancar_complemento_opcional::showEvent(QShowEvent *e) {
    if (!carregado_) carregar();
    // The offsets are relative to the parent's window, so its screen position is added. With no
    // parent, or a window up to 1024 wide, Qt's own placement stands.
    if (QWidget *p = parentWidget() ? parentWidget()->window() : nullptr; p && p->width() > 1024)
        move(p->geometry().left() + left_centro(p->width(), width()), p->geometry().top() + top_centro(p->height(), height()));
    QDialog::showEvent(e);
    // With the focus here, Enter confirms straight away, even with nothing chosen.
    bt_confirmar->setFocus();
}

void Tform_lancar_complemento_opcional::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_lancar_complemento_opcional::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
            if (linhas[i].td == o) {
                Alternar(i);
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}
