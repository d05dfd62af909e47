/*
 * Lays out three rows, one for each moment of payment, and writes the chosen word into the shared
 * delivery block reached through Entrega(). Showing the dialog reads the word already there and
 * highlights its row; a click stores and highlights, while Enter, F9 or a double click also
 * closes. One index ties caption, picture, word, panel and button together. The highlight by
 * itself stores nothing: the block changes in Escolher and in the Enter branch of eventFilter.
 */
#include "delivery/unit_selecionar_fpagto_delivery.h"

#include "delivery/entrega.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Same order as kFiguras and kPalavras, since one index picks from all three: index 1 shows "02 -
// Pagamento na ENTREGA (Motoboy)" and stores "02 - MOTOBOY".
const char *const kLegendas[] = {"01 - Pagamento IMEDIATO (Caixa)", "02 - Pagamento na ENTREGA (Motoboy)",
                                 "03 - Pagamento na RETIRADA (Aguardando Cliente)"};
const QStyle::StandardPixmap kFiguras[] = {QStyle::SP_DialogApplyButton, QStyle::SP_ArrowForward, QStyle::SP_DirHomeIcon};
} // namespace

Tform_selecionar_fpagto_delivery::Tform_selecionar_fpagto_delivery(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_selecionar_fpagto_delivery"));
    setWindowTitle(QStringLiteral("Forma de pagamento"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(620, 330);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Quando o pedido será pago?"), this);
    titulo->setStyleSheet(QStringLiteral("font-size:15pt;font-weight:bold;"));
    v->addWidget(titulo);
    for (int i = 0; i < 3; ++i) {
        auto *p = new QWidget(this);
        // Desabilitar and destacar put this name in a QWidget#panel_01 selector, so the background
        // stays on the panel and does not spread to the widgets inside it.
        p->setObjectName(QStringLiteral("panel_0%1").arg(i + 1));
        p->setAttribute(Qt::WA_StyledBackground);
        p->setFocusPolicy(Qt::StrongFocus);
        p->setMinimumHeight(76);
        auto *h = new QHBoxLayout(p);
        op[i] = new QRadioButton(p);
        // Each sits on its own panel: the chooser keeps one checked itself.
        op[i]->setAutoExclusive(false);
        img[i] = new QLabel(p);
        img[i]->setPixmap(style()->standardIcon(kFiguras[i]).pixmap(40, 40));
        label[i] = new QLabel(QString::fromUtf8(kLegendas[i]), p);
        label[i]->setStyleSheet(QStringLiteral("font-size:14pt;"));
        h->addWidget(op[i]);
        h->addWidget(img[i]);
        h->addWidget(label[i], 1);
        panel[i] = p;
        v->addWidget(p);
        for (QWidget *w : std::initializer_list<QWidget *>{p, op[i], img[i], label[i]}) w->installEventFilter(this);
        // With auto exclusion off, a click on the checked button unchecks it; Escolher then runs
        // and checks it again, so a click cannot leave its row unmarked.
        connect(op[i], &QRadioButton::clicked, this, [this, i] { Escolher(i); });
    }
}

void Tform_selecionar_fpagto_delivery::Desabilitar() {
    for (int i = 0; i < 3; ++i) {
        panel[i]->setStyleSheet(QStringLiteral("QWidget#%1{background:white;}").arg(panel[i]->objectName()));
        label[i]->setStyleSheet(QStringLiteral("font-size:14pt;color:black;"));
        op[i]->setChecked(false);
    }
    destacada_ = -1;
}

void Tform_selecionar_fpagto_delivery::destacar(int opcao) {
    Desabilitar();
    op[opcao]->setChecked(true);
    panel[opcao]->setStyleSheet(QStringLiteral("QWidget#%1{background:green;}").arg(panel[opcao]->objectName()));
    label[opcao]->setStyleSheet(QStringLiteral("font-size:14pt;color:white;"));
    destacada_ = opcao;
}

void Tform_selecionar_fpagto_delivery::Escolher(int opcao) {
    Entrega().Modalidade_Pagamento = kPalavras[opcao];
    destacar(opcao);
}

void Tform_selecionar_fpagto_delivery::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Desabilitar();
    const QString atual = Entrega().Modalidade_Pagamento.trimmed();
    // A new order is paid on delivery unless the operator says otherwise.
    if (atual.isEmpty()) destacar(1);
    // Only the first two characters count, so a stored "02 - anything" still lights the second
    // row. A word that matches no row leaves destacada_ at -1, and then no button is given the
    // focus.
    for (int i = 0; i < 3; ++i)
        if (atual.left(2) == kPalavras[i].left(2)) destacar(i);
    if (destacada_ >= 0) op[destacada_]->setFocus();
}

void Tform_selecionar_fpagto_delivery::keyPressEvent(QKeyEvent *e) {
    // F4 is swallowed (Alt+F4 must not close it), and there is no cancel key.
    if (e->key() == Qt::Key_F4 || e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

bool Tform_selecionar_fpagto_delivery::eventFilter(QObject *alvo, QEvent *e) {
    for (int i = 0; i < 3; ++i) {
        const bool daOpcao = alvo == panel[i] || alvo == op[i] || alvo == img[i] || alvo == label[i];
        if (!daOpcao) continue;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // The radio button is left out because its own clicked signal already leads to
            // Escolher.
            if (alvo != op[i]) Escolher(i);
            break;
        case QEvent::MouseButtonDblClick:
            if (alvo == op[i]) break;
            Escolher(i);
            accept();
            return true;
        case QEvent::FocusIn:
            // The focus moves on to the button because Enter and F9 are only acted on there.
            if (alvo == panel[i]) op[i]->setFocus();
            break;
        case QEvent::KeyPress: {
            if (alvo != op[i]) break;
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F9) {
                // The row with the focus wins, even if another one is highlighted; its word is
                // stored directly because the dialog closes at once.
                Entrega().Modalidade_Pagamento = kPalavras[i];
                accept();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return QDialog::eventFilter(alvo, e);
}
