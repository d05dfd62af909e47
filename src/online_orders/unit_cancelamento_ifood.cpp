/*
 * Offers a fixed table of iFood cancellation reasons as radio buttons and returns the code of the
 * one chosen. The constructor makes one button per table row and attaches the code to it;
 * `Confirmar` reads it back from the checked button. The answer goes both to `codigo_` and to the
 * shared `Codigo_Cancelamento_Ifood`, so callers may use either. Escape and `reject` do nothing,
 * which leaves `Confirmar` as the way to close it.
 */
#include "online_orders/unit_cancelamento_ifood.h"

#include "online_orders/api/estado_pedidos_online.h"
#include "shell/principal/navegacao.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Row order matters: the form preselects and focuses the row at index 1, so that row must exist
// and be visible.
const std::vector<TMotivoCancelamentoIfood> &Motivos_Cancelamento_Ifood() {
    static const std::vector<TMotivoCancelamentoIfood> motivos = {
        {"501", "501 - PROBLEMAS DE SISTEMA", false},
        {"502", "502 - PEDIDO EM DUPLICIDADE", true},
        {"503", "503 - ITEM INDISPONÍVEL", true},
        {"504", "504 - RESTAURANTE SEM MOTOBOY", true},
        {"505", "505 - CARDÁPIO DESATUALIZADO", true},
        {"506", "506 - PEDIDO FORA DA ÁREA DE ENTREGA", true},
        {"507", "507 - CLIENTE GOLPISTA / TROTE", true},
        {"508", "508 - FORA DO HORÁRIO DO DELIVERY", true},
        {"509", "509 - DIFICULDADES INTERNAS DO RESTAURANTE", true},
        {"511", "511 - ÁREA DE RISCO", true},
        {"512", "512 - RESTAURANTE ABRIRÁ MAIS TARDE", true},
        {"513", "513 - RESTAURANTE FECHOU MAIS CEDO", true},
    };
    return motivos;
}

Tform_cancelamento_ifood::Tform_cancelamento_ifood(QWidget *pai) : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("form_cancelamento_ifood"));
    setFixedSize(439, 549);
    setStyleSheet(QStringLiteral("#form_cancelamento_ifood { background: silver; } QRadioButton { font: bold 14px; min-height: 34px; }"));
    auto *v = new QVBoxLayout(this);
    auto *grupo = new QButtonGroup(this);
    for (const TMotivoCancelamentoIfood &m : Motivos_Cancelamento_Ifood()) {
        auto *r = new QRadioButton(QString::fromUtf8(m.legenda), this);
        // Hidden reasons get a button too, which keeps the indexes of `opcoes` equal to those of
        // the table. The code travels as a property, so the caption can change without affecting
        // it.
        r->setProperty("codigo", QString::fromLatin1(m.codigo));
        r->setVisible(m.visivel);
        grupo->addButton(r);
        v->addWidget(r);
        opcoes.push_back(r);
    }
    // Tab order follows the codes.
    for (size_t i = 1; i < opcoes.size(); ++i) setTabOrder(opcoes[i - 1], opcoes[i]);
    v->addStretch();
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setMinimumHeight(50);
    // Keeps `QDialog` from treating this as the Enter button; `keyPressEvent` handles Enter
    // itself.
    bt_confirmar->setAutoDefault(false);
    bt_confirmar->setStyleSheet(QStringLiteral("background: rgb(64,128,128); color: white; font: bold 18px;"));
    v->addWidget(bt_confirmar);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_cancelamento_ifood::Confirmar);
    // Index 1 is 502, the first visible reason, since 501 is hidden.
    opcoes[1]->setChecked(true);
}

void Tform_cancelamento_ifood::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only a starting value: `Confirmar` replaces it with the checked option's code, which is 502
    // if the operator changes nothing.
    codigo_ = QStringLiteral("501");
    Pedidos_Online_Vars().Codigo_Cancelamento_Ifood = codigo_;
    // Climbs to the outermost window, so the picker is centred on that one even when opened from a
    // nested dialog. At a width of 1024 or less the position is left as it is.
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    while (principal && principal->parentWidget()) principal = principal->parentWidget()->window();
    if (principal && principal->width() > 1024)
        move(principal->geometry().left() + left_centro(principal->width(), width()),
             principal->geometry().top() + top_centro(principal->height(), height()));
    opcoes[1]->setFocus();
}

void Tform_cancelamento_ifood::Confirmar() {
    for (QRadioButton *r : opcoes)
        if (r->isChecked()) codigo_ = r->property("codigo").toString();
    // Both copies are written before `accept`, so the code is final by the time `exec` returns to
    // the caller.
    Pedidos_Online_Vars().Codigo_Cancelamento_Ifood = codigo_;
    accept();
}

void Tform_cancelamento_ifood::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Confirmar();
        return;
    }
    // Swallowed here, because `QDialog` would turn Escape into a `reject`.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

// No way out without a reason.
void Tform_cancelamento_ifood::reject() {}

QString Escolher_Motivo_Cancelamento_Ifood(QWidget *pai) {
    Tform_cancelamento_ifood f(pai);
    f.exec();
    return f.Codigo();
}
